// The guided tours on the real screens, the page language and the breakpoints, in Chromium through the
// web shell against the real backend. Each journey starts on its own data folder, so the welcome and the
// stored settings are the journey's own.
import assert from "node:assert/strict";
import path from "node:path";
import { describe, it } from "node:test";
import { pulse, writeWav } from "./audio_fixtures.mjs";
import { journeySession, screenshotDir } from "./session.mjs";
import { RUSSIAN_VIEW_LATIN, hook, runInvoke, skipWelcome } from "./support.mjs";

// Names the Russian screens keep beyond the shared list: the Ear Lab, the EQ skill, the tools' own names
// (BPM Tap, Delay и Reverb, stems), key caps, the language option that names itself, the brand's
// syllables and the Start check card's picture labels.
const NAMES = new Set([
  "Ear", "Lab", "EAR", "LAB", "EQ", "Tap", "Delay", "Reverb", "stems", "Space", "Enter", "Esc", "English", "SON", "VI", "RA", "KEY", "TP",
]);

const OVERVIEW = [
  ["home", "start-actions"],
  ["analyzer", "nav-analyzer"],
  ["analyzer", "check-file"],
  ["reference", "nav-reference"],
  ["reference", "compare-files"],
  ["projects", "nav-projects"],
  ["projects", "projects-start"],
  ["projects", "projects-start"],
  ["training", "nav-training"],
  ["training", "training-demo"],
  ["bpm", "nav-tools"],
  ["bpm", "tools-tabs"],
  ["settings", "nav-settings"],
  ["settings", "settings-preferences"],
];

describe("guided tours, page language and breakpoints", { timeout: 2_400_000 }, () => {
  const session = journeySession({ name: "tours", shell: false, files: true });
  const { problems, file } = session;

  /** A web shell on a new data folder whose stored settings carry `patch`; resolves to { shell, page }. */
  async function launch(patch, viewport = { width: 1120, height: 720 }) {
    const { shell } = await session.startShell({
      async prepare(data) {
        const [loaded] = await runInvoke([{ cmd: "load_settings", args: {} }], data);
        await runInvoke([{ cmd: "save_settings", args: { settings: { ...loaded.ok, ...patch } } }], data);
      },
    });
    const page = await session.openPage({ shell, viewport, language: null, welcome: "keep" });
    // The frame is marked once the stored settings are in and the welcome is decided.
    await page.locator("main.app-shell[data-started]").waitFor({ timeout: 120_000 });
    return { shell, page };
  }

  const coach = (page) => page.locator(".onboarding-coachmark");

  /** Waits for step `number` of the open tour. */
  async function atStep(page, number, total) {
    await coach(page).locator(".onboarding-coachmark-heading > span", { hasText: `Step ${number} of ${total}` }).waitFor();
  }

  /** Waits until the step's anchor is marked and the coachmark points at it; the anchor exists once. */
  async function onAnchor(page, section, anchor) {
    await page.locator(`.app-shell[data-section="${section}"]`).waitFor();
    await page.locator(`[data-tour="${anchor}"][data-tour-active="true"]`).waitFor();
    await page.locator(".onboarding-coachmark:not([data-centered])").waitFor();
    assert.equal(await page.locator(`[data-tour="${anchor}"]`).count(), 1, `one element carries ${anchor}`);
    assert.equal(await page.locator("[data-tour-active]").count(), 1);
  }

  /** Waits for step `number` on its section with its anchor marked. */
  async function shows(page, number, total, section, anchor) {
    await atStep(page, number, total);
    await onAnchor(page, section, anchor);
  }

  const next = (page) => coach(page).getByRole("button", { name: /^(Next|Finish)$/ }).click();

  /** Waits until the ring sits 5 px outside the anchor on every side (it moves over 0.18 s). */
  async function ringFollows(page, anchor) {
    await page.waitForFunction((name) => {
      const target = document.querySelector(`[data-tour="${name}"]`)?.getBoundingClientRect();
      const ring = document.querySelector(".onboarding-target-ring")?.getBoundingClientRect();
      if (!target || !ring) return false;
      const near = (a, b) => Math.abs(a - b) < 1;
      return near(ring.top, target.top - 5) && near(ring.left, target.left - 5) && near(ring.width, target.width + 10) && near(ring.height, target.height + 10);
    }, anchor);
  }

  /** Plays the tour's listening round, answers it and finishes it with its button. */
  async function finishDemo(page) {
    await page.getByRole("button", { name: "Play A then B" }).click();
    await page.getByRole("radio", { name: /Far right/ }).click();
    await page.getByRole("button", { name: "Check answer" }).click();
    await page.locator('.ear-feedback[data-correct="true"]').waitFor();
    await page.getByRole("button", { name: "See result" }).click();
  }

  const storedSettings = async (page) => (await page.evaluate(() => window.__SONVIRA_HOST__.invoke("load_settings", {}))).ok;

  it("first track: waits for the file and the check, skips to Compare, finishes the round, stores 5 and shows Start", async () => {
    const wav = file("first track.wav");
    writeWav(wav, { sampleRate: 48000, seconds: 4, channels: 2, bitDepth: 24, generator: pulse({ bpm: 120 }) });
    const { shell, page } = await launch({ language: "en", onboardingVersion: 0 });
    await page.getByRole("button", { name: "Check my first track" }).click();
    await shows(page, 1, 12, "home", "start-check");
    await next(page);

    await shows(page, 2, 12, "analyzer", "check-file");
    assert.equal(await coach(page).getByRole("button", { name: "Next" }).count(), 0);
    assert.equal(await coach(page).locator(".onboarding-action-hint").textContent(), "Choose or drop a file to continue.");
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: wav });
    await page.locator(".drop-zone").click();

    await shows(page, 3, 12, "analyzer", "check-purpose");
    await next(page);
    await shows(page, 4, 12, "analyzer", "check-analyze");
    assert.equal(await coach(page).getByRole("button", { name: "Next" }).count(), 0);
    await page.getByRole("button", { name: "Check Track" }).click();

    await shows(page, 5, 12, "analyzer", "check-result");
    assert.equal(await coach(page).getByRole("button", { name: "Back" }).count(), 0);
    await next(page);
    await shows(page, 6, 12, "analyzer", "check-next");
    await next(page);
    await shows(page, 7, 12, "reference", "compare-files");
    assert.equal(await coach(page).getByRole("button", { name: "Back" }).count(), 0);
    for (const [number, section, anchor] of [[8, "projects", "projects-start"], [9, "projects", "projects-start"]]) {
      await next(page);
      await shows(page, number, 12, section, anchor);
    }
    await next(page);
    await shows(page, 10, 12, "training", "training-demo");
    await finishDemo(page);
    await shows(page, 11, 12, "bpm", "tools-tabs");
    await next(page);
    await shows(page, 12, 12, "settings", "settings-preferences");
    assert.equal(await coach(page).getByRole("button", { name: "Finish" }).count(), 1);
    await next(page);
    await coach(page).waitFor({ state: "detached" });
    assert.equal(await page.locator("#workspace-title").textContent(), "Start");
    assert.equal(await page.locator("[data-tour-active]").count(), 0);
    assert.equal((await storedSettings(page)).onboardingVersion, 5);

    // Repeated from Settings: Skip section on the file step goes on to Compare.
    await page.locator(".section-button[data-section='settings']").click();
    await page.getByRole("button", { name: "Repeat introduction" }).click();
    await page.getByRole("button", { name: "Check my first track" }).click();
    await atStep(page, 1, 12);
    // The check card is a small target: its ring's halo pulses.
    await stepsAndStands(page);
    await next(page);
    await atStep(page, 2, 12);
    await coach(page).getByRole("button", { name: "Skip section" }).click();
    await shows(page, 7, 12, "reference", "compare-files");
    await page.keyboard.press("Escape");
    await coach(page).waitFor({ state: "detached" });
    await page.close();
    assert.deepEqual(problems, []);
  });

  // The ring's halo and the check card's scan band step from the page's timer: over two seconds (the band holds
  // for up to one, past the picture's right edge) each takes several poses; under the system's reduced motion both stand at their still frame, with no pose set.
  async function stepsAndStands(page) {
    const poses = () =>
      page.evaluate(() =>
        [".onboarding-target-halo", ".start-check-scan"].map((selector) => {
          const style = document.querySelector(selector).style;
          return `${style.opacity} ${style.transform}${style.borderColor}`;
        }),
      );
    const seen = [new Set(), new Set()];
    for (let sample = 0; sample < 20; sample += 1) {
      (await poses()).forEach((pose, which) => seen[which].add(pose));
      await page.waitForTimeout(100);
    }
    assert.ok(seen[0].size >= 3 && seen[1].size >= 3, `poses seen: ${seen.map((set) => set.size)}`);
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.waitForFunction(() => document.querySelector(".start-check-scan").style.transform === "");
    assert.deepEqual(await poses(), [" ", " "]);
    // Still, the halo shows at the style sheet's full strength.
    await page.waitForFunction(() => getComputedStyle(document.querySelector(".onboarding-target-halo")).borderTopColor === "rgba(244, 247, 246, 0.2)");
    await page.emulateMedia({ reducedMotion: "no-preference" });
  }

  it("overview: all fourteen steps point at their real anchors on the sections they show", async () => {
    const { page } = await launch({ language: "en", onboardingVersion: 0 });
    await page.getByRole("button", { name: "Tour the whole app" }).click();
    for (const [index, [section, anchor]] of OVERVIEW.entries()) {
      await atStep(page, index + 1, 14);
      await onAnchor(page, section, anchor);
      // The question and the five tasks fill the window: the ring marks them with its halo standing.
      if (index === 0) {
        await page.waitForTimeout(600);
        assert.equal(await page.evaluate(() => document.querySelector(".onboarding-target-halo").style.borderColor), "");
      }
      await page.screenshot({ path: path.join(screenshotDir, `tours-overview-step${index + 1}-en-1120x720.png`) });
      assert.equal(await coach(page).locator(".onboarding-route li[aria-current='step']").getAttribute("title"), await page.locator(`.section-button[data-section="${section}"] .section-button-label`).textContent());
      if (index === 6) {
        // The empty state gives way to the name field: the ring moves to it and the field keeps the focus.
        await page.locator(".project-empty-state .project-new-button").click();
        const name = page.locator('.project-create-row[data-tour="projects-start"] input');
        await page.locator('.project-create-row[data-tour-active="true"]').waitFor();
        await ringFollows(page, "projects-start");
        // Once the coachmark has come to rest beside the field, nothing it does on the move takes the focus.
        await session.settled(page);
        assert.equal(await name.evaluate((element) => element === document.activeElement), true);
      }
      if (anchor === "training-demo") {
        assert.equal(await coach(page).getByRole("button", { name: "Next" }).count(), 0);
        await finishDemo(page);
      } else {
        await next(page);
      }
    }
    await coach(page).waitFor({ state: "detached" });
    assert.equal(await page.locator("#workspace-title").textContent(), "Start");
    await page.close();
    assert.deepEqual(problems, []);
  });

  /** The coachmark's, the anchor's and the anchor's outside heading's rectangles (null when it has none). */
  const placement = (page, anchor) =>
    page.evaluate((name) => {
      const box = (element) => {
        if (!element) return null;
        const r = element.getBoundingClientRect();
        return { top: r.top, left: r.left, bottom: r.bottom, right: r.right };
      };
      const target = document.querySelector(`[data-tour="${name}"]`);
      const heading = document.getElementById(target?.getAttribute("aria-labelledby") ?? "");
      return { card: box(document.querySelector(".onboarding-coachmark")), anchor: box(target), heading: heading && !target.contains(heading) ? box(heading) : null };
    }, anchor);
  const meets = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

  it("overview in Russian at 1120x720: no card covers its target, and the listening round's heading stays in view", async () => {
    const { page } = await launch({ language: "ru", onboardingVersion: 0 });
    await page.getByRole("button", { name: "Обзор всего приложения" }).click();
    for (const [index, [section, anchor]] of OVERVIEW.entries()) {
      await coach(page).locator(".onboarding-coachmark-heading > span", { hasText: `Шаг ${index + 1} из 14` }).waitFor();
      await onAnchor(page, section, anchor);
      await ringFollows(page, anchor);
      await session.settled(page);
      const where = await placement(page, anchor);
      assert.equal(meets(where.card, where.anchor), false, `step ${index + 1}: the card is clear of ${anchor}: ${JSON.stringify(where)}`);
      if (anchor === "training-demo") {
        assert.ok(where.heading, "the listening round is named by the heading above it");
        assert.equal(meets(where.card, where.heading), false, `step ${index + 1}: the card is clear of the round's heading: ${JSON.stringify(where)}`);
        assert.ok(where.heading.top >= 0 && where.heading.bottom <= 720, "the round's heading is in the window");
      }
      if (anchor === "settings-preferences") {
        // The card reaches left past the narrow settings card; it does not cut into the density buttons there.
        const compact = await page.getByRole("button", { name: "Компактная", exact: true }).evaluate((element) => {
          const r = element.getBoundingClientRect();
          return { top: r.top, left: r.left, bottom: r.bottom, right: r.right };
        });
        assert.equal(meets(where.card, compact), false, `step 14 clear of the density button: ${JSON.stringify({ card: where.card, compact })}`);
      }
      await page.screenshot({ path: path.join(screenshotDir, `tours-overview-step${index + 1}-ru-1120x720.png`) });
      if (anchor === "training-demo") {
        await page.locator('.ear-transport-button[data-target="pair"]').click();
        await page.getByRole("radio", { name: /Крайне справа/ }).click();
        await page.getByRole("button", { name: "Проверить ответ" }).click();
        await page.getByRole("button", { name: "К результату" }).click();
      } else {
        await coach(page).locator("[data-onboarding-primary]").click();
      }
    }
    await coach(page).waitFor({ state: "detached" });
    await page.close();
    assert.deepEqual(problems, []);
  });

  it("focus: a step that drops the pressed Next keeps the focus in the card until its anchor takes it", async () => {
    const { page } = await launch({ language: "en", onboardingVersion: 0 });
    // The Ear Lab's module is held back, so the listening step waits without its anchor.
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.route(/EarTrainingWorkspace[^/]*\.js$/, async (route) => {
      await held;
      await route.continue();
    });
    await page.getByRole("button", { name: "Tour the whole app" }).click();
    for (let number = 1; number < 10; number += 1) {
      await atStep(page, number, 14);
      await coach(page).locator("[data-onboarding-primary]").press("Enter");
    }
    await atStep(page, 10, 14);
    await page.locator('.onboarding-coachmark[data-centered="true"]').waitFor();
    const inCard = () => page.evaluate(() => document.querySelector(".onboarding-coachmark")?.contains(document.activeElement) && document.activeElement.matches(":focus-visible"));
    assert.equal(await inCard(), true, "the focus stays in the card, with its ring");
    release();
    await onAnchor(page, "training", "training-demo");
    await page.waitForFunction(() => document.querySelector('[data-tour="training-demo"]')?.contains(document.activeElement));
    await page.keyboard.press("Escape");
    await page.close();
    assert.deepEqual(problems, []);
  });

  it("moving anchors: the round rendered after its module loads is found, and the ring follows resize and scroll", async () => {
    const { page } = await launch({ language: "en", onboardingVersion: 0 }, { width: 900, height: 600 });
    // The Ear Lab's module is held back until the step is shown without its anchor.
    let release;
    const held = new Promise((resolve) => (release = resolve));
    await page.route(/EarTrainingWorkspace[^/]*\.js$/, async (route) => {
      await held;
      await route.continue();
    });
    await page.getByRole("button", { name: "Check my first track" }).click();
    await atStep(page, 1, 12);
    await next(page);
    await atStep(page, 2, 12);
    await coach(page).getByRole("button", { name: "Skip section" }).click();
    for (const number of [8, 9, 10]) {
      await atStep(page, number - 1, 12);
      await next(page);
    }
    await atStep(page, 10, 12);
    await page.locator('.onboarding-coachmark[data-centered="true"]').waitFor();
    assert.equal(await page.locator('[data-tour="training-demo"]').count(), 0);
    release();
    await onAnchor(page, "training", "training-demo");
    await ringFollows(page, "training-demo");

    await page.setViewportSize({ width: 1200, height: 700 });
    await ringFollows(page, "training-demo");
    const before = await page.locator('[data-tour="training-demo"]').evaluate((element) => element.getBoundingClientRect().top);
    await page.setViewportSize({ width: 900, height: 600 });
    await ringFollows(page, "training-demo");
    const scrolled = await page.locator(".workspace-body").evaluate((body) => {
      body.scrollTop += 160;
      return body.scrollTop;
    });
    assert.ok(scrolled > 0, "the Ear Lab scrolls at 900x600");
    await ringFollows(page, "training-demo");
    const after = await page.locator('[data-tour="training-demo"]').evaluate((element) => element.getBoundingClientRect().top);
    assert.notEqual(after, before);
    await page.keyboard.press("Escape");
    await page.close();
    assert.deepEqual(problems, []);
  });

  it("language: Settings switches every screen's texts, locale numbers and the page language, and back", async () => {
    const { page } = await launch({ onboardingVersion: 5 });
    const lang = () => page.evaluate(() => document.documentElement.lang);
    assert.equal(await lang(), "ru");
    const sections = {
      home: ".start-workspace",
      analyzer: ".analyzer-panel",
      reference: ".reference-player",
      projects: ".track-projects",
      training: ".ear-training-workspace",
      bpm: ".tools-workspace",
      settings: ".settings-panel",
    };

    /** The visible text of every section and the delay table, in the shown language. */
    async function readScreens() {
      const texts = {};
      for (const [id, root] of Object.entries(sections)) {
        await page.locator(`.section-button[data-section="${id}"]`).click();
        await page.locator(`.app-shell[data-section="${id}"] ${root}`).waitFor();
        texts[id] = await page.locator(".app-shell").innerText();
      }
      await page.locator(".section-button[data-section='bpm']").click();
      await page.locator("#tool-tab-delay").click();
      texts.delay = await page.locator(".delay-table").innerText();
      return texts;
    }

    const russian = await readScreens();
    // The production policy forbids injected styles; the interface has none.
    assert.equal(await page.locator("style").count(), 0);
    assert.match(russian.delay, /333,3 ms/);
    for (const [id, text] of Object.entries(russian)) {
      const latin = [...new Set(text.match(/[A-Za-z][A-Za-z0-9]*/g) ?? [])].filter((word) => !RUSSIAN_VIEW_LATIN.has(word.toLowerCase()) && !NAMES.has(word));
      assert.deepEqual(latin, [], `Latin words on the Russian ${id} screen`);
    }

    await page.locator(".section-button[data-section='settings']").click();
    await page.getByRole("button", { name: "English", exact: true }).click();
    await page.locator("#workspace-title", { hasText: "Settings" }).waitFor();
    assert.equal(await lang(), "en");
    const english = await readScreens();
    assert.match(english.delay, /333\.3 ms/);
    for (const [id, text] of Object.entries(english)) {
      assert.doesNotMatch(text, /[А-Яа-яЁё]+/, `Cyrillic on the English ${id} screen`);
      assert.notEqual(text, russian[id]);
    }

    await page.locator(".section-button[data-section='settings']").click();
    await page.getByRole("button", { name: "Russian", exact: true }).click();
    await page.locator("#workspace-title", { hasText: "Настройки" }).waitFor();
    assert.equal(await lang(), "ru");
    assert.equal((await storedSettings(page)).language, "ru");
    await page.close();
    assert.deepEqual(problems, []);
  });

  it("breakpoints: collapsed at 760 px, wide with the narrow rules at 761 and 980 px, accents coral only in the Ear Lab", async () => {
    const wav = file("breakpoints.wav");
    writeWav(wav, { sampleRate: 48000, seconds: 3, channels: 2, bitDepth: 16, generator: pulse({ bpm: 100 }) });
    const { shell, page } = await launch({ language: "en", onboardingVersion: 5 });
    await skipWelcome(page);
    const columns = (selector) =>
      page.locator(selector).first().evaluate((element) => getComputedStyle(element).gridTemplateColumns.split(" ").filter(Boolean).length);
    const style = (selector, property) => page.locator(selector).first().evaluate((element, name) => getComputedStyle(element)[name], property);

    const expected = [
      // width, frame columns, sidebar columns, settings grid, check controls, metric map
      [760, 1, 2, 1, 1, 2],
      [761, 2, 1, 1, 2, 2],
      [980, 2, 1, 1, 2, 2],
      [981, 2, 1, 3, 3, 4],
      [1180, 2, 1, 3, 3, 4],
    ];
    const at = async (width, section, root) => {
      await page.setViewportSize({ width, height: 720 });
      await page.locator(`.section-button[data-section="${section}"]`).click();
      await page.locator(root).first().waitFor();
      const pageWidth = await page.evaluate(() => document.documentElement.scrollWidth);
      assert.ok(pageWidth <= width, `no sideways scrolling at ${width} on ${section} (${pageWidth})`);
    };

    for (const [width, frame, sidebar, settings] of expected) {
      await at(width, "settings", ".settings-grid");
      assert.equal(await columns(".app-shell"), frame, `frame at ${width}`);
      assert.equal((await style(".sidebar", "display")) === "grid" ? await columns(".sidebar") : 1, sidebar, `sidebar at ${width}`);
      assert.equal(await style(".workspace-header", "minHeight"), width <= 760 ? "58px" : "64px");
      assert.equal(await columns(".settings-grid"), settings, `settings at ${width}`);
    }

    await page.locator(".section-button[data-section='analyzer']").click();
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: wav });
    await page.locator(".drop-zone").click();
    await page.locator(".intake-details").waitFor();
    for (const [width, , , , controls] of expected) {
      await at(width, "analyzer", ".check-controls");
      assert.equal(await columns(".check-controls"), controls, `check controls at ${width}`);
    }
    await page.getByRole("button", { name: "Check Track" }).click();
    await page.locator(".check-metric-map-grid").waitFor();
    for (const [width, , , , , metrics] of expected) {
      await at(width, "analyzer", ".check-metric-map-grid");
      assert.equal(await columns(".check-metric-map-grid"), metrics, `metric map at ${width}`);
      await page.screenshot({ path: path.join(screenshotDir, `tours-breakpoint-${width}.png`), fullPage: true });
    }

    // The production plan of a project: the wide plan from 1180 px on.
    await page.evaluate(() => window.__SONVIRA_HOST__.invoke("create_track_project", { name: "Wide plan" }));
    await page.locator(".section-button[data-section='home']").click();
    await page.locator(".section-button[data-section='projects']").click();
    await page.getByRole("tab", { name: "Track plan" }).click();
    const button = (name) => page.getByRole("button", { name, exact: true });
    const radio = (name) => page.getByRole("radio", { name: new RegExp(`^${name}`) }).check({ force: true });
    await button("Get my plan").click();
    for (const answer of ["Beat", "Arrangement", "FL Studio"]) {
      await radio(answer);
      await button("Continue").click();
    }
    for (const answer of ["With explanations", "Stems", "Free plugins allowed"]) await radio(answer);
    await button("Show my plan").click();
    await button("Save profile").click();
    await button("Build production plan").click();
    await page.locator(".production-plan-step").first().waitFor();
    for (const [width, padding, visual] of [[1179, "12px", "40px"], [1180, "14px", "42px"]]) {
      await page.setViewportSize({ width, height: 720 });
      assert.equal(await columns(".production-plan-next-grid"), 3, `plan columns at ${width}`);
      assert.equal(await style(".production-plan-step", "paddingTop"), padding, `plan step padding at ${width}`);
      assert.equal(await style(".production-plan-step-visual", "width"), visual, `plan step visual at ${width}`);
    }

    await at(1120, "settings", ".settings-grid");
    const settingsAccent = await style(".segmented-control > button[data-active='true'], .ui-segmented-control__item[data-active='true']", "borderColor");
    assert.equal(settingsAccent, "rgb(46, 169, 159)");
    await page.locator(".section-button[data-section='training']").click();
    const option = page.locator('.ear-course-option[data-selected="true"]').first();
    await option.waitFor();
    assert.equal(await option.evaluate((element) => getComputedStyle(element).borderColor), "rgb(189, 64, 80)");
    assert.equal(await option.locator(".ear-course-icon").evaluate((element) => getComputedStyle(element).backgroundColor), "rgb(255, 92, 104)");
    assert.equal((await page.locator(".ear-training-workspace").evaluate((element) => getComputedStyle(element).getPropertyValue("--color-accent"))).trim(), "#ff5c68");
    await page.close();
    assert.deepEqual(problems, []);
  });
});
