import { describe, expect, it } from "vitest";
import { LICENCE_NOTICES, load_licence_notice } from "./licenceNotices";

describe("load_licence_notice", () => {
  const [notice] = LICENCE_NOTICES;
  // Each case: how the request goes, and the text or the refusal.
  it.each<[string, () => Promise<Response>, string | RegExp]>([
    ["a success gives the text as served", () => Promise.resolve(new Response("Package: react\n", { status: 200 })), "Package: react\n"],
    ["a missing file is refused", () => Promise.resolve(new Response("index", { status: 404 })), /answered 404/],
    ["a failed request is refused", () => Promise.reject(new TypeError("Failed to fetch")), /Failed to fetch/],
  ])("%s", async (_what, answer, expected) => {
    const asked: string[] = [];
    const fetchFn = ((url: string) => {
      asked.push(url);
      return answer();
    }) as unknown as typeof fetch;
    const loading = load_licence_notice(notice, fetchFn);
    if (typeof expected === "string") await expect(loading).resolves.toBe(expected);
    else await expect(loading).rejects.toThrow(expected);
    expect(asked).toEqual(["/licenses/interface-notices.txt"]);
  });
});
