import { readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { describe, expect, it } from "vitest";

const IMPORT = /@import\s+"([^"]+)"\s*;/g;

/** The text of a sheet with its @import lines replaced by the sheets they name, as the build inlines them. */
function inlined(path: string, seen: string[] = []): string {
  if (seen.includes(path)) throw new Error(`${path} imports itself`);
  const text = readFileSync(path, "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
  return text.replace(IMPORT, (_, name: string) => inlined(join(dirname(path), name), [...seen, path]));
}

// Reads the one style sheet as text: these are facts of the sheet that no component test sees
// (an animation naming keyframes that do not exist simply does nothing in the browser).
const sheet = inlined(join(__dirname, "styles.css"));

const KEYFRAMES = [
  "sonvira-mark-arrival",
  "sonvira-beat-arrival",
  "sonvira-resonance-arrival",
  "sonvira-syllable-arrival",
  "sonvira-spin",
  "workspace-section-enter",
  "start-action-enter",
  "tool-result-enter",
  "analysis-result-reveal",
  "problem-waveform-rise",
  "problem-marker-pop",
  "problem-detail-reveal",
  "musical-result-reveal",
  "musical-motion-rise",
  "assessment-score-draw",
  "metric-marker-reveal",
  "spectrum-spin",
  "spectrum-result-enter",
  "spectrum-line-reveal",
  "spectrum-band-grow",
  "production-content-enter",
  "production-task-enter",
  "production-map-enter",
  "creative-content-enter",
  "stem-row-finish",
  "onboarding-enter",
  "onboarding-step-enter",
  "ear-feedback-enter",
  "ui-toast-enter",
];

/** The rules outside @keyframes blocks, as selector and body. */
function rules(): { selector: string; body: string }[] {
  const found: { selector: string; body: string }[] = [];
  const withoutKeyframes = sheet.replace(/@keyframes[^{]*\{(?:[^{}]*\{[^{}]*\})*[^{}]*\}/g, "");
  for (const match of withoutKeyframes.matchAll(/([^{}]+)\{([^{}]*)\}/g)) {
    found.push({ selector: match[1].replace(/^[\s\S]*@media[^{]*$/, "").trim(), body: match[2] });
  }
  return found;
}

function declared(property: RegExp): string[] {
  return rules().flatMap(({ body }) => [...body.matchAll(property)].map((match) => match[1].trim()));
}

describe("style sheet", () => {
  it("declares exactly the interface's keyframes, each once", () => {
    const names = [...sheet.matchAll(/@keyframes\s+([\w-]+)/g)].map((match) => match[1]);
    expect([...names].sort()).toEqual([...KEYFRAMES].sort());
    expect(new Set(names).size).toBe(names.length);
  });

  it("plays every keyframes block from some rule, and names no keyframes it lacks", () => {
    const played = new Set<string>();
    for (const value of [...declared(/(?:^|;)\s*animation\s*:([^;]+)/g), ...declared(/animation-name\s*:([^;]+)/g)]) {
      for (const token of value.split(/[\s,]+/)) {
        if (/^[a-z]+(-[a-z0-9]+)+$/.test(token) && !token.startsWith("ease-") && !token.startsWith("step")) {
          played.add(token);
        }
      }
    }
    const named = [...played].filter((token) => !["ease-in-out", "ease-out", "ease-in"].includes(token));
    expect(named.filter((name) => !KEYFRAMES.includes(name))).toEqual([]);
    expect(KEYFRAMES.filter((name) => !played.has(name))).toEqual([]);
  });

  it("stacks the menu, the toast, the palette and the onboarding layers in their order", () => {
    const levels = rules()
      .filter(({ body }) => /z-index\s*:/.test(body))
      .map(({ selector, body }) => [selector, Number(/z-index\s*:\s*(-?\d+)/.exec(body)![1])] as const);
    const level = (selector: string) => {
      const found = levels.filter(([owner]) => owner.split(/\s*,\s*/).includes(selector)).map(([, value]) => value);
      expect(found, selector).toHaveLength(1);
      return found[0];
    };
    // Bottom to top; the welcome and the tour share one layer, as only one of them is ever open.
    const order = [
      [".project-actions-menu-list"],
      [".ui-toast"],
      [".command-overlay"],
      [".onboarding-welcome-overlay", ".onboarding-tour-layer"],
      [".onboarding-target-ring"],
      [".onboarding-coachmark"],
    ].map((layer) => layer.map(level));
    for (const layer of order) expect(new Set(layer).size, JSON.stringify(layer)).toBe(1);
    for (let i = 1; i < order.length; i += 1) expect(order[i][0]).toBeGreaterThan(order[i - 1][0]);
    // No other rule sets a level of its own, which could slip between these.
    expect(new Set(levels.map(([, value]) => value))).toEqual(new Set(order.map((layer) => layer[0])));
  });

  it("isolates the kit's name element, bdi and dir=auto entries from the text around them", () => {
    const isolating = rules().filter(({ body }) => /unicode-bidi\s*:\s*isolate\s*(;|$)/.test(body));
    const selectors = isolating.flatMap(({ selector }) => selector.split(/\s*,\s*/));
    for (const selector of ["bdi", ".ui-name", '[dir="auto"]']) expect(selectors).toContain(selector);
    // No later rule may undo it for a name.
    const undoing = rules().filter(({ body }) => /unicode-bidi\s*:\s*(normal|embed|bidi-override|plaintext)/.test(body));
    expect(undoing).toEqual([]);
  });

  it("cuts every transition and animation to 0.01 ms under both forms of reduced motion", () => {
    const reduced = rules().filter(({ selector }) =>
      selector.split(/\s*,\s*/).some((one) => one === '.app-shell[data-reduce-motion="true"] *' || one === ".app-shell *"),
    );
    expect(reduced).toHaveLength(2);
    for (const { body } of reduced) {
      expect(body).toMatch(/transition-duration:\s*0\.01ms !important/);
      expect(body).toMatch(/animation-duration:\s*0\.01ms !important/);
      expect(body).toMatch(/animation-iteration-count:\s*1 !important/);
      expect(body).not.toMatch(/animation-delay/);
    }
    expect(sheet).toMatch(/@media \(prefers-reduced-motion: reduce\)\s*\{\s*\.app-shell \*,/);
  });
});

describe("endless animations", () => {
  /** The properties each keyframes block sets, by name. */
  function keyframeProperties(): Map<string, Set<string>> {
    const found = new Map<string, Set<string>>();
    for (const match of sheet.matchAll(/@keyframes\s+([\w-]+)\s*\{((?:[^{}]*\{[^{}]*\})*)[^{}]*\}/g)) {
      const properties = new Set([...match[2].matchAll(/([\w-]+)\s*:/g)].map((property) => property[1]));
      found.set(match[1], properties);
    }
    return found;
  }

  const endless = () =>
    new Set(
      declared(/(?:^|;)\s*animation\s*:([^;]+)/g)
        .filter((value) => /\binfinite\b/.test(value))
        .map((value) => value.split(/\s+/).find((token) => KEYFRAMES.includes(token))),
    );

  // An endless animation runs on every frame of a window at rest: a property that needs a layout or a
  // repaint of its box (left, width, box-shadow) keeps the page's process busy the whole time.
  it("move by transform and opacity only", () => {
    const properties = keyframeProperties();
    const names = [...endless()];
    expect(names).toEqual(expect.arrayContaining(["sonvira-spin"]));
    for (const name of names) {
      expect([...(properties.get(name ?? "") ?? [])].filter((property) => property !== "transform" && property !== "opacity"), name).toEqual([]);
    }
  });

  // The Ear Lab's rings and orbits, the check card's band, the tour's halo and the plan wizard's step mark are
  // moved by the page's own timers
  // (useSteppedMotion.ts): an animation of the sheet on them would move them a second time.
  it("leave the elements that the page moves in steps to the page", () => {
    const moved = [".ear-listening-ring", ".ear-orbit", ".ear-orbit-inner", ".ear-orbit-outer", ".ear-orbit-dot", ".ear-safety-ring", ".start-check-scan", ".onboarding-target-halo", ".production-step-progress"];
    for (const name of moved) {
      const naming = rules().filter((rule) => new RegExp(`${name.replace(".", "\\.")}(?![\\w-])`).test(rule.selector));
      expect(naming.length, name).toBeGreaterThan(0);
      expect(naming.filter((rule) => /(?:^|;)\s*animation(?:-name)?\s*:/.test(rule.body)), name).toEqual([]);
    }
  });

  it("hold still under a hidden page's root", () => {
    const paused = rules().filter(({ body }) => /animation-play-state:\s*paused !important/.test(body));
    expect(paused.flatMap(({ selector }) => selector.split(/\s*,\s*/))).toEqual([
      ':root[data-page-hidden="true"] *',
      ':root[data-page-hidden="true"] *::before',
      ':root[data-page-hidden="true"] *::after',
    ]);
  });
});

describe("style sheets", () => {
  // A sheet in the folder that styles.css does not import never reaches the page, and one imported
  // twice repeats its rules after the sheets between, which changes the cascade.
  it("imports every sheet of the styles folder from styles.css once, and nothing else", () => {
    const imported = [...readFileSync(join(__dirname, "styles.css"), "utf8").matchAll(IMPORT)].map((match) => match[1]);
    const folder = join(__dirname, "styles");
    const present = readdirSync(folder)
      .filter((name) => name.endsWith(".css"))
      .map((name) => `./${relative(__dirname, join(folder, name))}`);
    expect([...imported].sort()).toEqual([...present].sort());
    expect(new Set(imported).size).toBe(imported.length);
    for (const name of present) expect(readFileSync(join(__dirname, name), "utf8")).not.toMatch(IMPORT);
  });
});

describe("components", () => {
  // The production policy allows no style attributes; values reach the sheet as custom properties.
  it("write no inline style", () => {
    const offenders: string[] = [];
    const visit = (folder: string) => {
      for (const name of readdirSync(folder)) {
        const path = join(folder, name);
        if (statSync(path).isDirectory()) {
          visit(path);
        } else if (/\.tsx$/.test(name) && !/\.test\.tsx$/.test(name) && /\bstyle=\{/.test(readFileSync(path, "utf8"))) {
          offenders.push(path.slice(__dirname.length + 1));
        }
      }
    };
    visit(__dirname);
    expect(offenders).toEqual([]);
  });
});
