// Keyboard focus through every view that changes in place, in Chromium through the web shell against the
// real backend: by keyboard alone, in both languages, at the two smallest window sizes. After each change
// the focus is on an element of the new view (not the page), shown in the window with its ring. Dialogs
// come through the shell's test hooks; playback goes to the null sink of scripts/with-audio-sink.sh.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import path from "node:path";
import { describe, it } from "node:test";
import { pulse, writeSilentWav, writeWav } from "./audio_fixtures.mjs";
import { journeySession } from "./session.mjs";
import { hook } from "./support.mjs";

const SIZES = [
  { name: "1024x640", width: 1024, height: 640 },
  { name: "900x600", width: 900, height: 600 },
];

const writeShortWav = (filePath, bpm = 120) =>
  writeWav(filePath, { sampleRate: 48000, seconds: 4, channels: 2, bitDepth: 24, generator: pulse({ bpm, gain: 0.5 }) });

describe("keyboard focus when a view changes in place", { timeout: 2_400_000 }, () => {
  const session = journeySession({ name: "focus", page: false, files: true });
  const { file, problems } = session;

  const queueOpen = (answer) => hook(session.shell, "POST", "/__test/dialog", { kind: "open", answer });

  /**
   * Where the focus is once the page has come to rest: an element (not the page) inside `view`, inside the
   * visible part of `area` (the workspace below the frame's header unless given), drawn with its focus
   * ring. Fails with what it found otherwise; answers the element's tag and text.
   */
  async function focusShown(page, view, label, area = ".workspace-body") {
    await session.settled(page);
    const found = await page.evaluate(
      ([selector, areaSelector]) => {
        const element = document.activeElement;
        if (!element || element === document.body || element === document.documentElement) return { element: "the page" };
        const box = element.getBoundingClientRect();
        const frame = document.querySelector(areaSelector)?.getBoundingClientRect() ?? { top: 0, left: 0, bottom: innerHeight, right: innerWidth };
        const style = getComputedStyle(element);
        return {
          element: `${element.tagName.toLowerCase()} ${element.textContent.trim().replace(/\s+/g, " ").slice(0, 60)}`,
          inside: [...document.querySelectorAll(selector)].some((view) => view.contains(element)),
          shown:
            box.width > 0 &&
            box.height > 0 &&
            box.top >= Math.max(frame.top, 0) - 1 &&
            box.bottom <= Math.min(frame.bottom, innerHeight) + 1 &&
            box.left >= Math.max(frame.left, 0) - 1 &&
            box.right <= Math.min(frame.right, innerWidth) + 1,
          ring: element.matches(":focus-visible") && style.outlineStyle !== "none" && Number.parseFloat(style.outlineWidth) > 0,
        };
      },
      [view, area],
    );
    assert.deepEqual({ inside: found.inside, shown: found.shown, ring: found.ring }, { inside: true, shown: true, ring: true }, `${label}: focus on ${found.element}`);
    return found.element;
  }

  /**
   * Presses `key` on `control` once it can act: a control of a screen that is still busy (loading what
   * it shows on entry) is disabled or busy, and a press then would do nothing.
   */
  async function press(control, key = "Enter") {
    await control.waitFor();
    await control.evaluate(
      (element) =>
        new Promise((done) => {
          const ready = () => !element.disabled && element.getAttribute("aria-disabled") !== "true";
          if (ready()) return done();
          const observer = new MutationObserver(() => {
            if (!ready()) return;
            observer.disconnect();
            done();
          });
          observer.observe(element, { attributes: true, attributeFilter: ["disabled", "aria-disabled"] });
        }),
    );
    await control.press(key);
  }

  /** Opens a section from the sidebar by keyboard. */
  async function openSection(page, id) {
    await press(page.locator(`.section-button[data-section="${id}"]`), "Enter");
    await page.locator(`.workspace-body[data-section="${id}"]`).waitFor();
  }

  const shoot = (page, name, language, size) => session.shot(`focus-${name}-${language}-${size.name}`, { page, fullPage: false });

  async function trackCheck(page, language, size, at) {
    const wav = writeShortWav(file(`mix ${at}.wav`));
    // Hours of silence: a check that runs long enough to be cancelled from the keyboard also on a fast machine.
    const long = writeSilentWav(file(`long take ${at}.wav`), { hours: 6 });
    const doomed = writeShortWav(file(`gone ${at}.wav`), 100);
    await openSection(page, "analyzer");

    // Enter on the drop zone: the file is read, the intake turns compact, the drop zone keeps the focus.
    await queueOpen(wav);
    await press(page.locator(".drop-zone"), "Enter");
    await page.locator(".intake-details .ui-disclosure__title", { hasText: path.basename(wav) }).waitFor();
    assert.match(await focusShown(page, ".audio-intake", `drop zone ${at}`), /^button /);

    // Enter on Check Track: busy, it keeps the focus; the results then take the setup's place.
    await press(page.locator(".analyze-button"), "Enter");
    await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
    await page.locator(".check-setup").waitFor({ state: "detached" });
    assert.match(await focusShown(page, ".check-results-panel", `results ${at}`), /^h3 /);
    await shoot(page, "check-results", language, size);

    // Check again from the results: the results go, the setup comes back with Check Track in focus.
    await press(page.locator(".check-more-actions > summary"), "Enter");
    await press(page.locator(".check-next-buttons .ui-button").first(), "Enter");
    await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
    await page.locator(".check-setup").waitFor({ state: "detached" });
    await focusShown(page, ".check-results-panel", `results again ${at}`);

    // Enter on Cancel during a check: Cancel goes, and the focus returns to Check Track.
    await queueOpen(long);
    await press(page.locator(".drop-zone"), "Enter");
    await page.locator(".intake-details .ui-disclosure__title", { hasText: path.basename(long) }).waitFor();
    await press(page.locator(".analyze-button"), "Enter");
    const cancel = page.locator(".check-setup .ui-button--secondary");
    await cancel.waitFor();
    assert.equal(await page.locator(".analyze-button").getAttribute("aria-busy"), "true");
    await shoot(page, "check-busy", language, size);
    // Check Track kept the focus: Tab reaches Cancel beside it.
    await page.keyboard.press("Tab");
    assert.equal(await cancel.evaluate((element) => element === document.activeElement), true);
    await page.keyboard.press("Enter");
    await cancel.waitFor({ state: "detached", timeout: 120_000 });
    assert.match(await focusShown(page, ".check-setup", `after cancel ${at}`), /^button /);
    assert.equal(await page.evaluate(() => document.activeElement?.classList.contains("analyze-button")), true);

    // A check of a file deleted after it was chosen fails; Check Track keeps the focus.
    await queueOpen(doomed);
    await press(page.locator(".drop-zone"), "Enter");
    await page.locator(".intake-details .ui-disclosure__title", { hasText: path.basename(doomed) }).waitFor();
    rmSync(doomed);
    await press(page.locator(".analyze-button"), "Enter");
    await page.locator(".check-results-panel .tool-message, .check-results-panel [role='status']").first().waitFor();
    await page.locator(".analyze-button:not([aria-busy='true'])").waitFor();
    await focusShown(page, ".check-setup", `failed check ${at}`);

    // Batch Check: Choose Folder keeps the focus while the folder is read; Check Selected hands it to Cancel
    // while the batch runs, and Cancel back to Check Selected when it ends.
    const folder = file(`batch ${at}`);
    writeShortWav(path.join(folder, "one.wav"));
    writeShortWav(path.join(folder, "two.wav"), 90);
    const batch = page.locator("details.batch-analysis");
    if (!(await batch.evaluate((element) => element.open))) await press(batch.locator(":scope > summary"), "Enter");
    await queueOpen(folder);
    await press(batch.locator(".batch-toolbar .secondary-button"), "Enter");
    await batch.locator(".batch-file-row").nth(1).waitFor();
    await focusShown(page, ".batch-toolbar", `batch folder ${at}`);
    await press(batch.locator(".batch-actions .primary-button"), "Enter");
    await batch.locator(".batch-actions .primary-button").waitFor({ state: "detached" }).catch(() => undefined);
    await batch.locator(".batch-actions .primary-button").waitFor({ timeout: 240_000 });
    assert.match(await focusShown(page, ".batch-actions", `batch done ${at}`), /^button /);
  }

  async function tools(page, language, size, at) {
    const folder = file(`stems ${at}`);
    writeShortWav(path.join(folder, "1 drums.wav"));
    writeShortWav(path.join(folder, "2 bass.wav"), 90);
    await openSection(page, "bpm");
    await press(page.locator("#tool-tab-stems"), "Enter");
    await page.locator('#active-tool-panel[aria-labelledby="tool-tab-stems"]').waitFor();
    await queueOpen(folder);
    await press(page.locator(".stem-set-toolbar button").first(), "Enter");
    await page.locator(".stem-table").waitFor();
    await focusShown(page, ".stem-set-toolbar", `stem folder ${at}`);
    await press(page.locator(".stem-actions .primary-button"), "Enter");
    await page.locator(".stem-result-summary").waitFor({ timeout: 240_000 });
    await page.locator(".stem-actions .primary-button").waitFor();
    assert.match(await focusShown(page, ".stem-actions", `stem check done ${at}`), /^button /);
  }

  async function production(page, language, size, at) {
    await openSection(page, "home");
    await press(page.locator('.start-action[data-action="production"]'), "Enter");
    await page.locator(".start-production-view").waitFor();
    await press(page.locator(".production-intro-action"), "Enter");
    for (let step = 0; step < 8 && (await page.locator(".production-plan").count()) === 0; step += 1) {
      await page.locator(".production-step-title").waitFor();
      // Each new step's question takes the focus: from the intro's button, which goes, and from Continue,
      // which stays at the foot of a step that may be longer than the window.
      assert.match(await focusShown(page, ".production-profile", `wizard step ${step + 1} ${at}`), /^h\d /);
      // Each question without an answer gets its first choice, by keyboard.
      const unanswered = await page.evaluate(() => {
        const groups = new Map();
        for (const radio of document.querySelectorAll(".production-profile input[type=radio]")) groups.set(radio.name, [...(groups.get(radio.name) ?? []), radio]);
        return [...groups].filter(([, radios]) => !radios.some((radio) => radio.checked)).map(([name]) => name);
      });
      for (const name of unanswered) await press(page.locator(`.production-profile input[type=radio][name="${name}"]`).first(), "Space");
      await press(page.locator(".production-profile-footer .ui-button--primary"), "Enter");
      await session.settled(page);
    }
    await page.locator(".production-plan").waitFor();
    await focusShown(page, ".production-plan, .production-profile", `plan ${at}`);
    await press(page.locator(".start-subview-header .ui-button"), "Enter");
    await page.locator(".start-action-grid").waitFor();
  }

  async function compare(page, language, size, at) {
    const a = writeShortWav(file(`track a ${at}.wav`));
    const b = writeShortWav(file(`reference b ${at}.wav`), 128);
    await openSection(page, "reference");
    const pickerA = page.locator(".reference-file-picker[data-slot='a'] .ui-button");
    const pickerB = page.locator(".reference-file-picker[data-slot='b'] .ui-button");

    // Coming back with both loaded, the workspace shows; Change files turns it into the setup, heading first.
    // The screen asks the player for its slots on entry: what it shows is known once the answer is in.
    await session.idle(page);
    const loadedBefore = (await page.locator(".compare-pair-header").count()) > 0;
    if (loadedBefore) {
      await press(page.locator(".compare-pair-header .ui-button"), "Enter");
      await page.locator(".compare-setup").waitFor();
      assert.match(await focusShown(page, ".compare-setup", `change files ${at}`), /^h2 /);
    }

    // A loaded: its button keeps the focus in the setup (or, with B still loaded, the workspace comes back).
    await queueOpen(a);
    await press(pickerA, "Enter");
    await page.locator(".reference-file-picker[data-slot='a'][data-ready='true'], .compare-pair-header").first().waitFor();
    if (!loadedBefore) {
      await page.locator(".reference-file-picker[data-slot='a'][data-ready='true']").waitFor();
      assert.match(await focusShown(page, ".reference-file-picker[data-slot='a']", `A loaded ${at}`), /^button /);
      // B loaded with Choose Reference: the setup turns into the A/B workspace, whose first control takes the focus.
      await queueOpen(b);
      await press(pickerB, "Enter");
    }
    await page.locator(".compare-pair-header").waitFor();
    await focusShown(page, ".compare-pair-header", `A/B workspace ${at}`);
    await shoot(page, "compare-workspace", language, size);

    // Play: busy while the command runs, the button keeps the focus and becomes Pause.
    const play = page.locator(".compare-play-button");
    await press(play, "Enter");
    await page.locator(".compare-play-button", { hasText: "" }).and(page.getByRole("button", { name: language === "ru" ? "Пауза" : "Pause", exact: true })).waitFor();
    await focusShown(page, ".compare-transport", `playing ${at}`);
    await press(play, "Enter");
    await page.getByRole("button", { name: language === "ru" ? "Воспроизвести" : "Play", exact: true }).waitFor();
    await focusShown(page, ".compare-transport", `paused ${at}`);

    // Change files: the setup comes back with its heading in focus; Return to listening goes back.
    await press(page.locator(".compare-pair-header .ui-button"), "Enter");
    await page.locator(".compare-setup").waitFor();
    assert.match(await focusShown(page, ".compare-setup", `change files ${at}`), /^h2 /);
    await press(page.locator(".compare-setup-footer .ui-button"), "Enter");
    await page.locator(".compare-pair-header").waitFor();
    await focusShown(page, ".compare-pair-header", `back to listening ${at}`);

    // The spectrum tab: the chart replaces the prompt, Compare Spectrum keeps the focus.
    await press(page.locator("#compare-view-tab-spectrum"), "Enter");
    await press(page.locator(".spectrum-analyze-button"), "Enter");
    await page.locator(".spectrum-analyze-button:not([aria-busy='true'])").waitFor({ timeout: 240_000 });
    await page.locator(".spectrum-comparison svg").first().waitFor({ timeout: 240_000 });
    await focusShown(page, ".spectrum-comparison", `spectrum ${at}`);
    await press(page.locator("#compare-view-tab-listen"), "Enter");
  }

  async function projects(page, language, size, at) {
    await openSection(page, "projects");
    // New project, a name and Enter: the row closes and the new project shows with its heading in focus.
    await press(page.locator(".project-new-button"), "Enter");
    const name = page.locator(".project-create-row input");
    assert.equal(await name.evaluate((element) => element === document.activeElement), true);
    await page.keyboard.type(`Night demo ${at}`);
    await page.keyboard.press("Enter");
    await page.locator(".project-create-row").waitFor({ state: "detached" });
    assert.match(await focusShown(page, ".project-active-header", `project created ${at}`), new RegExp(`^h3 Night demo ${at}`));
    await shoot(page, "project-created", language, size);

    // A new direction in the project: the random path, a taste, Another idea. The new direction's name shows.
    await press(page.locator("#project-tab-direction"), "Enter");
    // The first time the random path asks for a taste; later it draws at once.
    await press(page.locator(".creative-random-button"), "Enter");
    await page.locator(".creative-preferences, .creative-results").first().waitFor({ timeout: 60_000 });
    if (await page.locator(".creative-preferences").count()) {
      assert.match(await focusShown(page, ".creative-preferences", `preferences ${at}`), /^h3 /);
      await press(page.locator(".creative-preference-option input").first(), "Space");
      await press(page.locator(".creative-preferences-actions .ui-button--primary"), "Enter");
      await page.locator(".creative-results").waitFor({ timeout: 60_000 });
    }
    assert.match(await focusShown(page, ".creative-results", `idea ${at}`), /^h3 /);
    const firstIdea = await page.locator(".creative-foundation-result h4").textContent();
    await press(page.locator(".creative-reroll-button"), "Enter");
    // The whole name must change: a name may hold the last one ("Pop" in "Indie & Bedroom Pop").
    await page.waitForFunction(
      (previous) => {
        const name = document.querySelector(".creative-foundation-result h4");
        return name !== null && name.textContent !== previous;
      },
      firstIdea,
      { timeout: 60_000 },
    );
    await focusShown(page, ".creative-results", `another idea ${at}`);
    await focusShownOf(page, ".creative-foundation-result h4", `another idea's name ${at}`);
    await shoot(page, "another-idea", language, size);
  }

  /** Fails unless the element `selector` names lies wholly in the workspace's visible part. */
  async function focusShownOf(page, selector, label) {
    const shown = await page.locator(selector).evaluate((element) => {
      const box = element.getBoundingClientRect();
      const frame = document.querySelector(".workspace-body").getBoundingClientRect();
      return box.top >= Math.max(frame.top, 0) - 1 && box.bottom <= Math.min(frame.bottom, innerHeight) + 1;
    });
    assert.equal(shown, true, `${label} is in view`);
  }

  async function start(page, language, size, at) {
    await openSection(page, "home");
    // The direction card opens the flow (its Back button takes the focus); a random idea; Save to project.
    await press(page.locator('.start-action[data-action="direction"]'), "Enter");
    await page.locator(".start-direction-view").waitFor();
    await focusShown(page, ".start-direction-view", `direction flow ${at}`);
    // The taste saved in the project's flow is remembered: the random path draws at once.
    await press(page.locator(".creative-random-button"), "Enter");
    await page.locator(".creative-results").waitFor({ timeout: 60_000 });
    await focusShown(page, ".creative-results", `start idea ${at}`);
    await press(page.locator(".creative-results-actions .ui-button--primary"), "Enter");
    // The project made above is offered; Save saves into it, the panel goes and the way into the project
    // takes the focus.
    await page.locator(".start-save-panel").waitFor();
    await press(page.locator(".start-save-panel button[type='submit']"), "Enter");
    await page.locator(".start-save-success").waitFor();
    assert.match(await focusShown(page, ".start-save-success", `direction saved ${at}`), /^button /);
    await shoot(page, "start-saved", language, size);
    // Back to Start: the card that opened the flow takes the focus again.
    await press(page.locator(".start-subview-header .ui-button"), "Enter");
    await page.locator(".start-action-grid").waitFor();
    await focusShown(page, ".start-action-grid", `back to start ${at}`);
  }

  async function earLab(page, language, size, at) {
    await openSection(page, "home");
    await openSection(page, "training");
    await page.locator('.ear-progress-overview[aria-busy="false"]').waitFor();
    await press(page.getByRole("button", { name: language === "ru" ? "Начать сессию" : "Start session" }), "Enter");
    await page.locator(".ear-safety-workspace").waitFor();
    assert.match(await focusShown(page, ".ear-safety-workspace", `safety ${at}`), /^h2 /);
    await press(page.getByRole("checkbox"), "Space");
    await press(page.getByRole("button", { name: language === "ru" ? "Перейти к сессии" : "Continue to session" }), "Enter");
    await page.locator('.ear-round-shell[data-round*="-1-"]').waitFor();
    assert.match(await focusShown(page, ".ear-round-shell", `round ${at}`), /^h2 /);
  }

  async function tourFinish(page, language, size, at) {
    await openSection(page, "settings");
    await press(page.locator(".settings-onboarding-button"), "Enter");
    await page.locator(".onboarding-welcome").waitFor();
    await press(page.locator(".onboarding-welcome-actions .ui-button--secondary"), "Enter");
    const primary = page.locator("[data-onboarding-primary]");
    const demo = page.locator('[data-tour="training-demo"]');
    for (let step = 0; step < 40 && (await page.locator(".onboarding-tour-layer").count()) > 0; step += 1) {
      await page.locator("[data-onboarding-primary], .onboarding-coachmark .onboarding-action-hint").first().waitFor();
      if ((await primary.count()) > 0) {
        await press(primary);
      } else {
        // The listening round goes on by itself once it is played, answered and finished, by keyboard here.
        await press(demo.locator('.ear-transport-button[data-target="pair"]'), "Enter");
        await press(demo.locator(".ear-answer-option").nth(2), "Space");
        await press(demo.locator(".ear-round-submit .ui-button"), "Enter");
        await demo.locator(".ear-feedback").waitFor();
        await press(demo.locator(".ear-next-button"), "Enter");
        await demo.waitFor({ state: "detached" });
      }
      await session.settled(page);
    }
    await page.locator(".onboarding-tour-layer").waitFor({ state: "detached" });
    await focusShown(page, ".workspace", `tour finished ${at}`, ".workspace");
  }

  for (const language of ["en", "ru"]) {
    it(`${language}: every in-place change of every section lands the focus, with its ring, in the new view`, async () => {
      const page = await session.openPage({ language, viewport: SIZES[0] });
      for (const size of SIZES) {
        await page.setViewportSize({ width: size.width, height: size.height });
        const at = `${language} ${size.name}`;
        for (const walk of [trackCheck, compare, projects, start, production, tools, earLab, tourFinish]) {
          try {
            await walk(page, language, size, at);
          } catch (failure) {
            // The page as the failing step left it, for the log's reader.
            await page.screenshot({ path: path.join(session.screenshotDir, `focus-failed-${walk.name}-${language}-${size.name}.png`) }).catch(() => undefined);
            throw failure;
          }
        }
      }
      assert.deepEqual(problems, []);
      await page.close();
    });
  }
});
