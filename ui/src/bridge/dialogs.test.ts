import { afterEach, describe, expect, it } from "vitest";
import { freeze_dialog_options, open_file_dialog, pick_any_file, pick_audio_file, pick_folder, save_file_dialog, with_extension } from "./dialogs";
import { FakeHost, install_host } from "./test_host";

afterEach(() => install_host(null));

describe("dialogs", () => {
  it("the audio picker asks for one audio file with the one filter, and gives the path", async () => {
    const host = new FakeHost();
    host.answers.set("dialog:open", () => ({ ok: "/music/a.flac" }));
    install_host(host);
    expect(await pick_audio_file()).toBe("/music/a.flac");
    const options = host.shellCalls("dialog:open")[0];
    expect(options).toEqual({
      multiple: false,
      directory: false,
      canCreateDirectories: false,
      fileAccessMode: "scoped",
      filters: [{ name: "Audio", extensions: ["wav", "wave", "aif", "aiff", "flac", "mp3"] }],
    });
    expect(Object.isFrozen(options)).toBe(true);
  });

  it("pickers give null when cancelled or when the dialog answers a list", async () => {
    const host = new FakeHost();
    install_host(host);
    host.answers.set("dialog:open", () => ({ ok: null }));
    expect(await pick_folder()).toBeNull();
    host.answers.set("dialog:open", () => ({ ok: ["/a", "/b"] }));
    expect(await pick_any_file()).toBeNull();
    expect(await open_file_dialog({ multiple: true })).toEqual(["/a", "/b"]);
    expect(host.shellCalls("dialog:open")[0]).toMatchObject({ directory: true, multiple: false });
    expect(host.shellCalls("dialog:open")[1]).not.toHaveProperty("filters");
  });

  it("a save dialog gives the path or null, and its rejection reaches the caller", async () => {
    const host = new FakeHost();
    install_host(host);
    host.answers.set("dialog:save", () => ({ ok: "/out/report" }));
    expect(await save_file_dialog({ defaultPath: "report.html" })).toBe("/out/report");
    host.answers.set("dialog:save", () => ({ err: "File dialog is unavailable in the web shell." }));
    await expect(save_file_dialog()).rejects.toBe("File dialog is unavailable in the web shell.");
  });

  it("freezes a copy of the options, filters included, leaving the caller's object alone", () => {
    const filters = [{ name: "HTML", extensions: ["html"] }];
    const options = { title: "Save", filters };
    const frozen = freeze_dialog_options(options);
    expect(Object.isFrozen(frozen)).toBe(true);
    expect(Object.isFrozen(frozen.filters)).toBe(true);
    expect(Object.isFrozen(frozen.filters![0].extensions)).toBe(true);
    expect(Object.isFrozen(options)).toBe(false);
    expect(frozen).toEqual(options);
  });

  it("appends the expected extension only when the path lacks it", () => {
    expect(with_extension("/out/report", "html")).toBe("/out/report.html");
    expect(with_extension("/out/REPORT.HTML", "html")).toBe("/out/REPORT.HTML");
    expect(with_extension("/out/report.htm", "html")).toBe("/out/report.htm.html");
    expect(with_extension("/out/reporthtml", "html")).toBe("/out/reporthtml.html");
  });
});
