import { afterEach, describe, expect, it } from "vitest";
import { freeze_dialog_options, open_file_dialog, pick_any_file, pick_audio_file, pick_folder, save_file_dialog, with_extension } from "./dialogs";
import { FakeHost, flush, install_host } from "./test_host";

afterEach(() => install_host(null));

describe("dialogs", () => {
  it("the audio picker asks for one audio file with the one filter, and gives the path", async () => {
    const host = new FakeHost();
    host.answers.set("dialog:open", () => ({ ok: "/music/a.flac" }));
    install_host(host);
    expect(await pick_audio_file("Open Track to Check")).toBe("/music/a.flac");
    const options = host.shellCalls("dialog:open")[0];
    expect(options).toEqual({
      title: "Open Track to Check",
      multiple: false,
      directory: false,
      canCreateDirectories: false,
      fileAccessMode: "scoped",
      filters: [{ name: "Audio", extensions: ["wav", "wave", "aif", "aiff", "flac", "mp3"] }],
    });
    expect(Object.isFrozen(options)).toBe(true);
  });

  it("a dialog is asked for in the page's language, and in none while the page names none", async () => {
    const host = new FakeHost();
    host.answers.set("dialog:save", () => ({ ok: "/out/report.pdf" }));
    host.answers.set("dialog:open", () => ({ ok: null }));
    install_host(host);
    try {
      document.documentElement.lang = "ru";
      await save_file_dialog({ title: "Сохранить отчёт" });
      await pick_folder("Папка стемов");
      document.documentElement.lang = "";
      await pick_folder("Stems");
    } finally {
      document.documentElement.lang = "";
    }
    expect(host.shellCalls("dialog:save")[0]).toEqual({ title: "Сохранить отчёт", language: "ru" });
    expect(host.shellCalls("dialog:open")[0]).toMatchObject({ title: "Папка стемов", language: "ru" });
    expect(host.shellCalls("dialog:open")[1]).not.toHaveProperty("language");
  });

  it("pickers give null when cancelled or when the dialog answers a list", async () => {
    const host = new FakeHost();
    install_host(host);
    host.answers.set("dialog:open", () => ({ ok: null }));
    expect(await pick_folder("Choose Stem Folder")).toBeNull();
    host.answers.set("dialog:open", () => ({ ok: ["/a", "/b"] }));
    expect(await pick_any_file("Link File to Project")).toBeNull();
    expect(await open_file_dialog({ multiple: true })).toEqual(["/a", "/b"]);
    expect(host.shellCalls("dialog:open")[0]).toMatchObject({ title: "Choose Stem Folder", directory: true, multiple: false });
    expect(host.shellCalls("dialog:open")[1]).toMatchObject({ title: "Link File to Project", directory: false });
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

  describe("gives the focus back when the dialog closes", () => {
    afterEach(() => document.body.replaceChildren());

    // The page loses the window's focus while a native dialog is up; the host's answer comes after it.
    const answers = [
      ["a chosen path", { ok: "/out/report.html" }],
      ["a cancel", { ok: null }],
      ["a failure", { err: "File dialog is unavailable." }],
    ] as const;

    it.each(answers)("to the control that opened it, after %s", async (_, envelope) => {
      document.body.innerHTML = `<button id="opener">Export</button><button id="other">Other</button>`;
      const opener = document.getElementById("opener")!;
      opener.focus();
      const host = new FakeHost();
      host.answers.set("dialog:save", () => {
        opener.blur();
        return envelope;
      });
      install_host(host);
      await save_file_dialog({ title: "Save" }).catch(() => null);
      expect(document.activeElement).toBe(opener);
    });

    it("to the summary of the menu that shut over the control, when the control is no longer shown", async () => {
      document.body.innerHTML = `
        <details id="entry" open><summary>Entry</summary>
          <details id="menu" open><summary id="menu-summary">Export</summary><button id="html">HTML Report</button></details>
        </details>`;
      const html = document.getElementById("html")!;
      html.focus();
      // The menu shuts as its button is pressed, before the dialog opens: the focus has left the button.
      (document.getElementById("menu") as HTMLDetailsElement).open = false;
      html.blur();
      const host = new FakeHost();
      host.answers.set("dialog:open", () => ({ ok: null }));
      install_host(host);
      await open_file_dialog({ title: "Open" });
      expect(document.activeElement?.id).toBe("menu-summary");
    });

    it.each([
      ["removed", (opener: HTMLElement) => opener.remove()],
      ["disabled", (opener: HTMLElement) => opener.setAttribute("disabled", "")],
    ])("nowhere when the control was %s meanwhile", async (_, change) => {
      document.body.innerHTML = `<button id="opener">Choose</button><input id="elsewhere" />`;
      const opener = document.getElementById("opener")!;
      opener.focus();
      const host = new FakeHost();
      host.answers.set("dialog:open", () => {
        change(opener);
        document.getElementById("elsewhere")!.focus();
        return { ok: "/music" };
      });
      install_host(host);
      await open_file_dialog({ directory: true });
      expect(document.activeElement?.id).toBe("elsewhere");
    });
  });

  it("to a control disabled while its command runs, once it is enabled again and the focus has not moved on", async () => {
    document.body.innerHTML = `<button id="export">Export Report</button><button id="other">Other</button>`;
    const opener = document.getElementById("export")!;
    opener.focus();
    const host = new FakeHost();
    // The write after the dialog disables the button, which drops its focus.
    host.answers.set("dialog:save", () => {
      opener.blur();
      opener.setAttribute("disabled", "");
      return { ok: "/out/report.html" };
    });
    install_host(host);
    await save_file_dialog({ title: "Save" });
    expect(document.activeElement).toBe(document.body);
    opener.removeAttribute("disabled");
    await flush();
    expect(document.activeElement).toBe(opener);
    // When the user has gone on elsewhere before the control is usable, the focus stays there.
    await save_file_dialog({ title: "Save" });
    document.getElementById("other")!.focus();
    opener.removeAttribute("disabled");
    await flush();
    expect(document.activeElement?.id).toBe("other");
  });

  it("appends the expected extension only when the path lacks it", () => {
    expect(with_extension("/out/report", "html")).toBe("/out/report.html");
    expect(with_extension("/out/REPORT.HTML", "html")).toBe("/out/REPORT.HTML");
    expect(with_extension("/out/report.htm", "html")).toBe("/out/report.htm.html");
    expect(with_extension("/out/reporthtml", "html")).toBe("/out/reporthtml.html");
  });
});
