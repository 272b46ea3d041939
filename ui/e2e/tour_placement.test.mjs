// Where the guided tours' card lies, on every step of both tours, at the window sizes from the minimum up and
// in both languages, in Chromium through the web shell against the real backend: the step's target is in view,
// the card keeps clear of it and of the heading that names it, and a click at the target's centre reaches the
// target, not the card. The clicks the tours ask for (the drop zone, Check Track, the listening round) are
// real mouse clicks at the controls' centres.
import assert from "node:assert/strict";
import path from "node:path";
import { describe, it } from "node:test";
import { pulse, writeWav } from "./audio_fixtures.mjs";
import { journeySession, screenshotDir } from "./session.mjs";
import { hook, runInvoke } from "./support.mjs";

const TEXTS = {
  en: { firstTrack: "Check my first track", overview: "Tour the whole app", step: (n, total) => `Step ${n} of ${total}`, farRight: /Far right/ },
  ru: { firstTrack: "Проверить мой первый трек", overview: "Обзор всего приложения", step: (n, total) => `Шаг ${n} из ${total}`, farRight: /Крайне справа/ },
};

// Each tour's anchors, step by step, and what the step waits for.
const TOURS = {
  "first-track": [
    "start-check",
    ["check-file", "file"],
    "check-purpose",
    ["check-analyze", "analysis"],
    "check-result",
    "check-next",
    "compare-files",
    "projects-start",
    "projects-start",
    ["training-demo", "round"],
    "tools-tabs",
    "settings-preferences",
  ],
  overview: [
    "start-actions",
    "nav-analyzer",
    "check-file",
    "nav-reference",
    "compare-files",
    "nav-projects",
    "projects-start",
    "projects-start",
    "nav-training",
    ["training-demo", "round"],
    "nav-tools",
    "tools-tabs",
    "nav-settings",
    "settings-preferences",
  ],
};

// Window sizes, languages and tours walked. The smallest window the frame allows and a short laptop screen
// get every step of both tours; the default window the result step whose conclusion must stay in view; a
// large screen the whole of both again.
const RUNS = [
  ...[[1024, 640], [900, 600], [1920, 1080]].flatMap(([width, height]) =>
    ["en", "ru"].flatMap((language) => ["first-track", "overview"].map((tour) => ({ width, height, language, tour }))),
  ),
  ...["en", "ru"].map((language) => ({ width: 1120, height: 720, language, tour: "first-track", last: 5 })),
];

describe("the tour card beside its target", { timeout: 3_600_000 }, () => {
  const session = journeySession({ name: "tour-placement", shell: false, files: true });
  const { problems, file } = session;

  /** Rests once the target, the card and every scroll position have stayed the same for a few frames. */
  const atRest = (page, anchor) =>
    page.waitForFunction(
      (name) => {
        const state = window.__tourRest ?? (window.__tourRest = { last: "", same: 0 });
        const box = (element) => {
          const r = element?.getBoundingClientRect();
          return r ? [r.top, r.left, r.width, r.height].map(Math.round).join() : "none";
        };
        const target = document.querySelector(`[data-tour="${name}"]`);
        const ring = document.querySelector(".onboarding-target-ring");
        const scroll = [...document.querySelectorAll(".workspace-body, .onboarding-coachmark")].map((e) => e.scrollTop).join();
        const now = [box(target), box(document.querySelector(".onboarding-coachmark")), box(ring), scroll].join("|");
        state.same = now === state.last ? state.same + 1 : 0;
        state.last = now;
        const r = target?.getBoundingClientRect();
        const g = ring?.getBoundingClientRect();
        const ringOn = r && g && Math.abs(g.top - (r.top - 5)) < 1 && Math.abs(g.left - (r.left - 5)) < 1 && Math.abs(g.height - (r.height + 10)) < 1;
        return ringOn && state.same >= 8;
      },
      anchor,
      { polling: "raf" },
    );

  /**
   * The step's geometry: the card, the target and the heading that names it from outside, the part of the
   * window in which the target can be seen (the window cut by every scrolling box around it), and what a
   * click at the centre of the target's shown part reaches.
   */
  const geometry = (page, anchor) =>
    page.evaluate((name) => {
      const box = (element) => {
        const r = element.getBoundingClientRect();
        return { top: r.top, left: r.left, bottom: r.bottom, right: r.right };
      };
      const target = document.querySelector(`[data-tour="${name}"]`);
      const id = target.getAttribute("aria-labelledby")?.split(/\s+/)[0];
      const labelling = id ? document.getElementById(id) : null;
      const view = { top: 0, left: 0, bottom: window.innerHeight, right: window.innerWidth };
      for (let parent = target.parentElement; parent; parent = parent.parentElement) {
        const style = getComputedStyle(parent);
        if (/(auto|scroll|hidden)/.test(style.overflowY + style.overflowX)) {
          const r = parent.getBoundingClientRect();
          view.top = Math.max(view.top, r.top + parent.clientTop);
          view.left = Math.max(view.left, r.left + parent.clientLeft);
          view.bottom = Math.min(view.bottom, r.top + parent.clientTop + parent.clientHeight);
          view.right = Math.min(view.right, r.left + parent.clientLeft + parent.clientWidth);
        }
      }
      const t = box(target);
      const shown = { top: Math.max(t.top, view.top), left: Math.max(t.left, view.left), bottom: Math.min(t.bottom, view.bottom), right: Math.min(t.right, view.right) };
      const x = (shown.left + shown.right) / 2;
      const y = (shown.top + shown.bottom) / 2;
      const hit = document.elementFromPoint(x, y);
      return {
        card: box(document.querySelector(".onboarding-coachmark")),
        target: t,
        heading: labelling && !target.contains(labelling) ? box(labelling) : null,
        view,
        reached: Boolean(hit && target.contains(hit)),
        hit: hit ? `${hit.tagName.toLowerCase()}.${hit.className}` : "nothing",
        window: { width: window.innerWidth, height: window.innerHeight },
      };
    }, anchor);

  const meets = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;

  /**
   * Fails unless the step's target is clear of the card and takes a click at its centre, and, unless the
   * user has worked in it since the step began (`moved`), is in view.
   */
  function assertPlaced(where, label, { moved = false } = {}) {
    const { card, target, heading, view } = where;
    const detail = `${label}: ${JSON.stringify(where)}`;
    assert.equal(meets(card, target), false, `the card lies clear of the target, ${detail}`);
    if (heading) assert.equal(meets(card, heading), false, `the card lies clear of the target's heading, ${detail}`);
    assert.ok(card.top >= -0.5 && card.left >= -0.5 && card.bottom <= where.window.height + 0.5 && card.right <= where.window.width + 0.5, `the card is inside the window, ${detail}`);
    assert.ok(where.reached, `a click at the target's centre reaches it (not ${where.hit}), ${detail}`);
    if (moved) return;
    // All of the target is in view when it fits; else its top is, and it fills the view below that.
    const fits = target.bottom - target.top <= view.bottom - view.top;
    assert.ok(target.top >= view.top - 1, `the target's top is in view, ${detail}`);
    assert.ok(fits ? target.bottom <= view.bottom + 1 : target.bottom >= view.bottom, `the target is in view, ${detail}`);
    if (heading) assert.ok(heading.top >= view.top - 1 && heading.bottom <= view.bottom + 1, `the target's heading is in view, ${detail}`);
  }

  /** A real mouse click at the centre of `locator`, after checking that the element there is its own. */
  async function clickAtCentre(page, locator, label) {
    await locator.scrollIntoViewIfNeeded();
    const reached = await locator.evaluate((element) => {
      const r = element.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return { own: Boolean(hit && element.contains(hit)), x: r.left + r.width / 2, y: r.top + r.height / 2, hit: hit ? `${hit.tagName.toLowerCase()}.${hit.className}` : "nothing" };
    });
    assert.ok(reached.own, `${label}: the click lands on the control, not on ${reached.hit}`);
    await page.mouse.click(reached.x, reached.y);
  }

  for (const { width, height, language, tour, last } of RUNS) {
    const steps = TOURS[tour];
    const count = last ?? steps.length;
    it(`${tour} tour at ${width}x${height} in ${language}: steps 1 to ${count}`, async () => {
      const texts = TEXTS[language];
      const wav = file(`tour ${tour} ${width} ${language}.wav`);
      writeWav(wav, { sampleRate: 48000, seconds: 4, channels: 2, bitDepth: 24, generator: pulse({ bpm: 120 }) });
      const { shell } = await session.startShell({
        async prepare(data) {
          const [loaded] = await runInvoke([{ cmd: "load_settings", args: {} }], data);
          await runInvoke([{ cmd: "save_settings", args: { settings: { ...loaded.ok, language, onboardingVersion: 0 } } }], data);
        },
      });
      const page = await session.openPage({ shell, viewport: { width, height }, language: null, welcome: "keep" });
      await page.locator("main.app-shell[data-started]").waitFor({ timeout: 120_000 });
      await page.getByRole("button", { name: tour === "overview" ? texts.overview : texts.firstTrack }).click();
      const card = page.locator(".onboarding-coachmark");

      for (let index = 0; index < count; index += 1) {
        const [anchor, awaits] = Array.isArray(steps[index]) ? steps[index] : [steps[index], null];
        const label = `${tour} step ${index + 1} (${anchor}) at ${width}x${height} in ${language}`;
        await card.locator(".onboarding-coachmark-heading > span", { hasText: texts.step(index + 1, steps.length) }).waitFor();
        await page.locator(`[data-tour="${anchor}"][data-tour-active="true"]`).waitFor();
        await page.locator(".onboarding-coachmark:not([data-centered])").waitFor();
        await atRest(page, anchor);
        assertPlaced(await geometry(page, anchor), label);
        await page.screenshot({ path: path.join(screenshotDir, `tour-${tour}-${width}x${height}-${language}-step${String(index + 1).padStart(2, "0")}.png`) });
        if (index + 1 === count && last) break;

        if (awaits === "file") {
          await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: wav });
          await clickAtCentre(page, page.locator('[data-tour="check-file"]'), label);
        } else if (awaits === "analysis") {
          await clickAtCentre(page, page.locator('[data-tour="check-analyze"]'), label);
        } else if (awaits === "round") {
          await clickAtCentre(page, page.locator('.ear-transport-button[data-target="pair"]'), label);
          await clickAtCentre(page, page.getByRole("radio", { name: texts.farRight }), label);
          await clickAtCentre(page, page.locator(".ear-round-submit .ui-button--primary"), label);
          await page.locator('.ear-feedback[data-correct="true"]').waitFor();
          await atRest(page, anchor);
          // The round has grown under its explanation, and the screen has shown its finishing button.
          assertPlaced(await geometry(page, anchor), `${label}, with the answer explained`, { moved: true });
          await page.screenshot({ path: path.join(screenshotDir, `tour-${tour}-${width}x${height}-${language}-step${String(index + 1).padStart(2, "0")}b.png`) });
          await clickAtCentre(page, page.locator(".ear-next-button"), label);
        } else {
          await clickAtCentre(page, card.locator("[data-onboarding-primary]"), label);
        }
      }
      if (!last) await card.waitFor({ state: "detached" });
      await page.close();
      assert.deepEqual(problems, []);
    });
  }
});
