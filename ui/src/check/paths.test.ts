import { describe, expect, it } from "vitest";
import { clean_file_stem } from "./paths";

describe("clean_file_stem", () => {
  it.each([
    { name: "Debut single (v2)", limit: undefined, stem: "Debut-single-v2" },
    { name: "Новый сингл: ёлка & Ёж", limit: undefined, stem: "Новый-сингл-ёлка-Ёж" },
    { name: "Café №5 / mix\\final", limit: undefined, stem: "Caf-5-mix-final" },
    { name: "__a--b__", limit: undefined, stem: "__a--b__" },
    { name: "--edge!!", limit: undefined, stem: "edge" },
    { name: "?!*", limit: undefined, stem: "fallback" },
    { name: "", limit: undefined, stem: "fallback" },
    // The cut counts the cleaned stem: the run of marks is one "-" before the limit is applied.
    { name: "ab!!!!!!cd", limit: 4, stem: "ab-c" },
    { name: "!!abcdef", limit: 3, stem: "abc" },
    { name: "abc", limit: 3, stem: "abc" },
  ])("$name (limit $limit) gives $stem", ({ name, limit, stem }) => {
    expect(clean_file_stem(name, "fallback", limit)).toBe(stem);
  });
});
