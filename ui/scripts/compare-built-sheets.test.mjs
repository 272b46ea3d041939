import { describe, expect, it } from "vitest";
import { compare_sheets, flat_rules, property_family, specificity } from "./compare-built-sheets.mjs";

describe("compare-built-sheets", () => {
  it.each([
    ["a", [0, 0, 1]],
    [".a .b > c", [0, 2, 1]],
    ["#x.a[data-on=\"true\"]", [1, 2, 0]],
    [".a::before", [0, 1, 1]],
    [".a:before", [0, 1, 1]],
    [".a:hover:focus-visible", [0, 3, 0]],
    [".a :is(.b, #c > d)", [1, 1, 1]],
    [".a:where(.b, #c)", [0, 1, 0]],
    [".a:not(.b):has(> img)", [0, 2, 1]],
    [".a:nth-child(2n + 1)", [0, 2, 0]],
    ["*", [0, 0, 0]],
  ])("gives %s the specificity %j", (selector, expected) => {
    expect(specificity(selector)).toEqual(expected);
  });

  it.each([
    ["padding-top", "padding"],
    ["-webkit-margin-start", "margin"],
    ["top", "inset"],
    ["inset-inline", "inset"],
    ["line-height", "font"],
    ["column-gap", "gap"],
    ["justify-items", "align"],
    ["--color-x", "--color-x"],
  ])("puts %s in the family %s", (property, family) => {
    expect(property_family(property)).toBe(family);
  });

  it("reads media, keyframes and strings with braces as flat rules", () => {
    const rules = flat_rules(
      '@font-face{src:url("a{b}.ttf")}.a{color:red}@media (max-width:5px){.a{color:blue}.b::after{content:"}"}}@keyframes k{0%{opacity:0}to{opacity:1}}',
    );
    expect(rules.map(({ context, prelude }) => [context, prelude])).toEqual([
      ["", "@font-face"],
      ["", ".a"],
      ["@media (max-width:5px)", ".a"],
      ["@media (max-width:5px)", ".b::after"],
      ["", "@keyframes k"],
    ]);
  });

  it.each([
    { name: "the same sheet", after: ".a{color:red}.b{color:blue}", same: true, missing: 0, meeting: 0 },
    { name: "a rule lost", after: ".a{color:red}", same: false, missing: 1, meeting: 0 },
    { name: "a flip of equal weight on one property", after: ".b{color:blue}.a{color:red}", same: false, missing: 0, meeting: 1 },
    { name: "a flip of unequal weight", before: ".a{color:red}.x .b{color:blue}", after: ".x .b{color:blue}.a{color:red}", same: false, missing: 0, meeting: 0 },
    { name: "a flip of unrelated properties", before: ".a{color:red}.b{margin:0}", after: ".b{margin:0}.a{color:red}", same: false, missing: 0, meeting: 0 },
    { name: "a flip of a shorthand over its longhand", before: ".a{padding:0}.b{padding-top:1px}", after: ".b{padding-top:1px}.a{padding:0}", same: false, missing: 0, meeting: 1 },
    { name: "a duplicate rule dropped", before: ".a{color:red}.a{color:red}", after: ".a{color:red}", same: false, missing: 1, meeting: 0 },
  ])("tells $name", ({ before = ".a{color:red}.b{color:blue}", after, same, missing, meeting }) => {
    const result = compare_sheets(before, after);
    expect(result.sameOrder).toBe(same);
    expect(result.onlyBefore).toHaveLength(missing);
    expect(result.meeting).toHaveLength(meeting);
  });
});
