import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { FakeHost, install_host } from "../bridge/test_host";
import { save_through_dialog, type SaveDialogRequest } from "./saveDialog";

describe("save_through_dialog", () => {
  let host: FakeHost;
  let written: string[];
  const write = async (path: string) => {
    written.push(path);
    return `saved:${path}`;
  };

  beforeEach(() => {
    host = new FakeHost();
    written = [];
    install_host(host);
  });

  afterEach(() => install_host(null));

  it.each([
    ["en", "checkHtml", "html", "Save Sonvira Report", "HTML"],
    ["ru", "checkHtml", "html", "Сохранить отчёт Sonvira", "HTML"],
    ["en", "checkJson", "json", "Save Sonvira JSON Backup", "JSON"],
    ["ru", "checkJson", "json", "Сохранить JSON-копию Sonvira", "JSON"],
    ["en", "projectHtml", "html", "Save Project Report", "HTML"],
    ["ru", "projectHtml", "html", "Сохранить отчёт проекта", "HTML"],
    ["de", "projectPdf", "pdf", "Save Project PDF Report", "PDF"],
    ["ru", "projectPdf", "pdf", "Сохранить PDF-отчёт проекта", "PDF"],
  ] as const)("%s %s: the titled dialog with the format's one filter", async (language, title, format, shown, filter) => {
    host.answers.set("dialog:save", () => ({ ok: "/out/report" }));
    const request: SaveDialogRequest = { title, defaultPath: `name.${format}`, format };
    await expect(save_through_dialog(language, request, write)).resolves.toBe(`saved:/out/report.${format}`);
    expect(host.shellCalls("dialog:save")).toEqual([{ title: shown, defaultPath: `name.${format}`, filters: [{ name: filter, extensions: [format] }] }]);
  });

  it.each([
    ["/out/a", "/out/a.pdf"],
    ["/out/a.pdf", "/out/a.pdf"],
    ["/out/A.PDF", "/out/A.PDF"],
    ["/out/a.html", "/out/a.html.pdf"],
  ])("the chosen %j is written as %j", async (chosen, path) => {
    host.answers.set("dialog:save", () => ({ ok: chosen }));
    await save_through_dialog("en", { title: "projectPdf", defaultPath: "a.pdf", format: "pdf" }, write);
    expect(written).toEqual([path]);
  });

  it.each([null, ""])("a dialog closed without a choice (%j) answers null and writes nothing", async (answer) => {
    host.answers.set("dialog:save", () => ({ ok: answer }));
    await expect(save_through_dialog("en", { title: "checkJson", defaultPath: "a.json", format: "json" }, write)).resolves.toBeNull();
    expect(written).toEqual([]);
  });

  it("a failed write reaches the caller", async () => {
    host.answers.set("dialog:save", () => ({ ok: "/out/a.json" }));
    const refused = save_through_dialog("en", { title: "checkJson", defaultPath: "a.json", format: "json" }, () =>
      Promise.reject(new Error("Permission denied")),
    );
    await expect(refused).rejects.toThrow("Permission denied");
  });
});
