import { afterEach, describe, expect, it } from "vitest";
import { FakeHost, install_host } from "../bridge/test_host";
import { failure_with_reason, remember_opened_file, run_follow_up_saves } from "./storeSaves";

const STORE_DOWN = "Storage I/O error: Read-only file system (os error 30)";

describe("run_follow_up_saves", () => {
  // Each case: what the saves answer in order (null: saved), what the run ends with and how many saves ran.
  it.each<[string, Array<string | null>, "kept" | "not kept" | "thrown", number]>([
    ["every save kept", [null, null], "kept", 2],
    ["the first save meets a store that cannot be written", [STORE_DOWN, null], "not kept", 1],
    ["the second one does", [null, "Storage JSON error: unexpected end of input"], "not kept", 2],
    ["the file went away meanwhile: the work's own refusal", ["Recent file is unavailable or was moved: /mix/a.wav", null], "thrown", 1],
    ["an empty rejection is not the store's", [null, ""], "thrown", 2],
  ])("%s", async (_what, answers, outcome, ran) => {
    let calls = 0;
    const saves = answers.map((answer) => () => {
      calls += 1;
      return answer === null ? Promise.resolve([]) : Promise.reject(new Error(answer));
    });
    const run = run_follow_up_saves(saves);
    if (outcome === "thrown") {
      await expect(run).rejects.toThrow();
    } else {
      const ended = await run;
      expect(ended.kept).toBe(outcome === "kept");
      if (!ended.kept) expect(String(ended.failure)).toContain("Storage");
    }
    expect(calls).toBe(ran);
  });
});

describe("remember_opened_file", () => {
  afterEach(() => install_host(null));

  // Each case: which saves are asked for, what the store answers (null: saved), the commands sent, whether kept.
  it.each<[string, { listed: boolean; current: boolean }, Record<string, string | null>, string[], boolean]>([
    ["listed and current, in that order", { listed: true, current: true }, {}, ["add_recent_file", "open_recent_file"], true],
    ["current only (opened from the recent list)", { listed: false, current: true }, {}, ["open_recent_file"], true],
    ["listed only (a file that is not the session's)", { listed: true, current: false }, {}, ["add_recent_file"], true],
    ["a store that cannot be written stops before the session's file", { listed: true, current: true }, { add_recent_file: STORE_DOWN }, ["add_recent_file"], false],
  ])("%s", async (_what, asked, failing, sent, kept) => {
    const host = new FakeHost();
    for (const name of ["add_recent_file", "open_recent_file"]) {
      host.answers.set(name, () => (failing[name] ? { err: failing[name] } : { ok: [] }));
    }
    install_host(host);
    expect((await remember_opened_file("/mix/a.wav", asked)).kept).toBe(kept);
    expect(host.calls.map((call) => [call.name, call.payload])).toEqual(sent.map((name) => [name, { path: "/mix/a.wav" }]));
  });
});

describe("failure_with_reason", () => {
  it.each([
    ["en", "Could not export the report", "Could not save report: Permission denied (os error 13)", "Could not export the report. No permission to write to this folder."],
    ["ru", "Не удалось экспортировать отчёт", "Could not save report: Read-only file system (os error 30)", "Не удалось экспортировать отчёт. Диск доступен только для чтения."],
    ["en", "Could not export the project PDF", "", "Could not export the project PDF. Something went wrong."],
  ])("%s: %j with %j", (language, failed, failure, shown) => {
    expect(failure_with_reason(language, failed, new Error(failure))).toBe(shown);
  });
});
