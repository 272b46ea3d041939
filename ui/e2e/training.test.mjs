// The Ear Lab in Chromium through the web shell, against the real backend: a first session by keyboard,
// repeating and clearing, leaving a session, the tour's demonstration round, and the sound it plays
// rendered through an offline audio context. Screenshots of every view go to the screenshot folder.
import assert from "node:assert/strict";
import path from "node:path";
import { describe, it } from "node:test";
import { journeySession, screenshotDir } from "./session.mjs";

/** The computed transforms of the Ear Lab landing's ring and of its inner and outer orbits' dots. */
const landingPoses = (page) =>
  page.evaluate(() =>
    [".ear-listening-ring", ".ear-orbit-inner .ear-orbit-dot", ".ear-orbit-outer .ear-orbit-dot"].map((selector) => getComputedStyle(document.querySelector(selector)).transform),
  );

const SIZES = [
  { name: "1120x720", width: 1120, height: 720 },
  { name: "760x720", width: 760, height: 720 },
  { name: "900x600", width: 900, height: 600 },
];

describe("Ear Lab through the web shell", { timeout: 1_200_000 }, () => {
  const session = journeySession({ name: "training", shell: false });
  const { problems, noSidewaysScroll } = session;

  /** A new web shell with its own data folder and a page on it, in the language, the welcome already seen. */
  async function openTraining({ language = "ru", welcome = false, viewport = SIZES[0], initScript, reduceMotion = false } = {}) {
    const { shell } = await session.startShell();
    const page = await session.openPage({
      shell,
      viewport: { width: viewport.width, height: viewport.height },
      initScript,
      settings: { language, reduceMotion, onboardingVersion: welcome ? 0 : 5 },
    });
    if (!welcome) {
      await page.locator('.section-button[data-section="training"]').click();
      await page.locator(".ear-training-workspace").first().waitFor();
      await page.locator('.ear-progress-overview[aria-busy="false"]').waitFor();
    }
    return page;
  }

  /** Screenshots of the current view at every size (and back to the first), each without sideways scrolling. */
  async function shoot(page, view, language) {
    for (const size of SIZES) {
      await page.setViewportSize({ width: size.width, height: size.height });
      await session.settled(page);
      await noSidewaysScroll(`${view} ${language} ${size.name}`, page);
      await page.screenshot({ path: path.join(screenshotDir, `ear-${view}-${language}-${size.name}.png`), fullPage: size.width === 760 });
    }
    await page.setViewportSize({ width: SIZES[0].width, height: SIZES[0].height });
  }

  const roundId = (page) => page.locator(".ear-round-shell").getAttribute("data-round");
  const progress = (page) => session.invoke("load_ear_training_progress", {}, page);

  /** Answers the shown round by keyboard: option `choice`, Enter to check, Enter to go on. */
  async function answerByKeyboard(page, choice = 1) {
    const before = await roundId(page);
    await page.keyboard.press(String(choice));
    await page.locator(`.ear-answer-option[data-selected="true"]`).waitFor();
    await page.keyboard.press("Enter");
    await page.locator(".ear-feedback").waitFor();
    await page.keyboard.press("Enter");
    return before;
  }

  for (const language of ["ru", "en"]) {
    it(`first session (${language}): the safety view once, a whole session by keyboard, the result saved`, async () => {
      const page = await openTraining({ language });
      const t = language === "ru"
        ? { empty: "Пройдите сессию, чтобы начать историю точности.", start: "Начать сессию", confirm: "Тестовый звук тихий", cont: "Перейти к сессии", result: /^Верно: \d из 6$/, saved: "Последний результат сохранён", another: "Выбрать другой уровень", focus: /^Следующий фокус: (EQ|Уровень|Панорама)$/, playing: "Звучит" }
        : { empty: "Complete a session to start the accuracy history.", start: "Start session", confirm: "The test sound is quiet", cont: "Continue to session", result: /^\d of 6 correct$/, saved: "Latest result saved", another: "Choose another level", focus: /^Next focus: (EQ|Level|Pan)$/, playing: "Playing" };
      await page.getByText(t.empty).waitFor();
      assert.equal(await page.locator(".ear-clear-button").count(), 0);
      assert.equal(await page.locator('.ear-course-option[data-selected="true"] .ear-badge').count(), 1);
      assert.deepEqual(await page.locator(".ear-session-chips .ear-chip").allTextContents(), language === "ru" ? ["Раундов: 6", "Около 4 мин"] : ["6 rounds", "About 4 min"]);
      await shoot(page, "landing", language);

      await page.getByRole("button", { name: t.start }).click();
      await page.locator(".ear-safety-workspace").waitFor();
      const proceed = page.getByRole("button", { name: t.cont });
      assert.equal(await proceed.isDisabled(), true);
      await shoot(page, "safety", language);
      await page.getByRole("checkbox", { name: new RegExp(t.confirm) }).press("Space");
      await proceed.press("Enter");
      await page.locator(".ear-round-shell").waitFor();
      const firstRound = await roundId(page);
      assert.match(firstRound, /^27072026-starter-1-(eq|gain|pan)$/);

      // Space plays the pair and, while it plays, stops it.
      const pair = page.locator('.ear-transport-button[data-target="pair"]');
      await page.keyboard.press(" ");
      assert.equal(await pair.getAttribute("aria-pressed"), "true");
      assert.match(await pair.textContent(), new RegExp(t.playing));
      await page.keyboard.press(" ");
      assert.equal(await pair.getAttribute("aria-pressed"), "false");
      await page.keyboard.press("a");
      assert.equal(await page.locator('.ear-transport-button[data-target="a"]').getAttribute("aria-pressed"), "true");
      // A number beyond the options does nothing.
      await page.keyboard.press("6");
      assert.equal(await page.locator('.ear-answer-option[data-selected="true"]').count(), 0);
      await shoot(page, "round", language);
      await page.keyboard.press("2");
      await page.keyboard.press("Enter");
      await page.locator(".ear-feedback").waitFor();
      // After checking a number changes nothing.
      await page.keyboard.press("1");
      assert.equal(await page.locator('.ear-answer-option[data-selected="true"]').getAttribute("data-selected"), "true");
      assert.equal(await page.locator(".ear-answer-option").nth(1).getAttribute("data-selected"), "true");
      assert.equal(await page.locator(".ear-answer-option:disabled").count(), await page.locator(".ear-answer-option").count());
      assert.equal(await page.locator('.ear-answer-option[data-correct="true"]').count(), 1);
      await shoot(page, "feedback", language);
      await page.keyboard.press("Enter");
      for (let round = 2; round <= 6; round += 1) {
        await page.locator(`.ear-round-shell[data-round^="27072026-starter-${round}-"]`).waitFor();
        await answerByKeyboard(page, 1 + (round % 2));
      }
      await page.locator(".ear-result-workspace").waitFor();
      const heading = await page.locator(".ear-result-workspace h2").textContent();
      assert.match(heading, t.result);
      await page.getByText(t.saved).waitFor();
      assert.equal(await page.locator(".ear-result-skill").count(), 3);
      await shoot(page, "result", language);

      const stored = await progress(page);
      assert.equal(stored.sessions.length, 1);
      assert.deepEqual([stored.sessions[0].course, stored.sessions[0].difficulty, stored.sessions[0].total], ["fundamentals", "starter", 6]);
      assert.equal(String(stored.sessions[0].correct), heading.match(/\d/)[0]);

      await page.getByRole("button", { name: t.another }).click();
      await page.locator(".ear-progress-figures").waitFor();
      const accuracy = Math.round((stored.sessions[0].correct / 6) * 100);
      assert.match(await page.locator(".ear-progress-figures").textContent(), new RegExp(`${accuracy}%`));
      assert.match(await page.locator(".ear-progress-overview .ear-progress-line").textContent(), t.focus);
      // With fundamentals played, dynamics & effects is the suggested course; the seed is unchanged.
      assert.equal(await page.locator(".ear-course-option").nth(1).locator(".ear-badge").count(), 1);
      // The level was confirmed in this lifetime: Start goes straight to a round.
      await page.getByRole("button", { name: t.start }).click();
      await page.locator(".ear-round-shell").waitFor();
      assert.equal(await page.locator(".ear-safety-workspace").count(), 0);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }

  for (const language of ["en", "ru"]) {
    it(`Enter (${language}): checks after a click on an answer and after Play plus a number; a focused button keeps Enter without a choice`, async () => {
      const page = await openTraining({ language });
      const t = language === "ru"
        ? { start: "Начать сессию", cont: "Перейти к сессии", next: "Следующий раунд" }
        : { start: "Start session", cont: "Continue to session", next: "Next round" };
      await page.getByRole("button", { name: t.start }).click();
      await page.getByRole("checkbox").check();
      await page.getByRole("button", { name: t.cont }).click();
      await page.locator('.ear-round-shell[data-round*="-1-"]').waitFor();
      const focused = () => page.evaluate(() => document.activeElement?.className ?? "");

      // A mouse click on an answer leaves the focus on it; Enter checks instead of clicking it again.
      await page.locator(".ear-answer-option").nth(1).click();
      assert.match(await focused(), /ear-answer-option/);
      await page.keyboard.press("Enter");
      await page.locator(".ear-feedback").waitFor();
      assert.equal(await page.locator(".ear-answer-option").nth(1).getAttribute("data-selected"), "true");
      await shoot(page, "enter-after-click", language);
      await page.getByRole("button", { name: t.next }).click();
      await page.locator('.ear-round-shell[data-round*="-2-"]').waitFor();

      // Play A then B by mouse, 1 on the keyboard, Enter: checked, and the pair goes on playing.
      const pair = page.locator('.ear-transport-button[data-target="pair"]');
      await pair.click();
      assert.equal(await pair.getAttribute("aria-pressed"), "true");
      assert.match(await focused(), /ear-transport-button/);
      await page.keyboard.press("1");
      await page.keyboard.press("Enter");
      await page.locator(".ear-feedback").waitFor();
      assert.equal(await pair.getAttribute("aria-pressed"), "true", "checking does not stop the sound");
      assert.equal(await page.locator(".ear-answer-option").first().getAttribute("data-selected"), "true");
      await shoot(page, "enter-after-play", language);
      await page.getByRole("button", { name: t.next }).click();
      await page.locator('.ear-round-shell[data-round*="-3-"]').waitFor();

      // Without a choice Enter on a focused button is the button's own: it stops the pair it plays.
      await pair.click();
      assert.equal(await pair.getAttribute("aria-pressed"), "true");
      await page.keyboard.press("Enter");
      assert.equal(await pair.getAttribute("aria-pressed"), "false");
      assert.equal(await page.locator(".ear-feedback").count(), 0);
      assert.deepEqual(problems, []);
      await page.close();
    });
  }

  /**
   * Where the focus is: on an element inside `view`, inside the workspace's visible part (the window
   * below the frame's header), drawn with its focus ring. Fails with what it found otherwise. The
   * geometry is read once the entrance animations have ended: a view that slides in is a few pixels off
   * its place until then, and a busy machine can read it mid-way.
   */
  async function focusShown(page, view, label) {
    await session.settled(page);
    const found = await page.evaluate((selector) => {
      const element = document.activeElement;
      if (!element || element === document.body) return { element: "the page" };
      const box = element.getBoundingClientRect();
      const area = document.querySelector(".workspace-body")?.getBoundingClientRect() ?? { top: 0, left: 0, bottom: innerHeight, right: innerWidth };
      const style = getComputedStyle(element);
      return {
        element: `${element.tagName.toLowerCase()} ${element.textContent.trim().slice(0, 48)}`,
        inside: document.querySelector(selector)?.contains(element) ?? false,
        shown: box.width > 0 && box.height > 0 && box.top >= area.top && box.bottom <= Math.min(area.bottom, innerHeight) && box.left >= area.left && box.right <= Math.min(area.right, innerWidth),
        ring: element.matches(":focus-visible") && style.outlineStyle !== "none" && Number.parseFloat(style.outlineWidth) > 0,
      };
    }, view);
    assert.deepEqual({ inside: found.inside, shown: found.shown, ring: found.ring }, { inside: true, shown: true, ring: true }, `${label}: focus on ${found.element}`);
    return found.element;
  }

  for (const language of ["en", "ru"]) {
    it(`focus (${language}): by keyboard alone every view change lands the focus, with its ring, in the new view at every size`, async () => {
      const page = await openTraining({ language });
      const t = language === "ru"
        ? { start: "Начать сессию", cont: "Перейти к сессии", back: "Назад", heading: "Установите тихий комфортный уровень" }
        : { start: "Start session", cont: "Continue to session", back: "Back", heading: "Set a quiet, comfortable level" };
      for (const size of SIZES) {
        await page.setViewportSize({ width: size.width, height: size.height });
        const at = `${language} ${size.name}`;
        // Leaving the section and coming back starts a new screen lifetime: the safety view again.
        await page.locator('.section-button[data-section="home"]').click();
        await page.locator('.section-button[data-section="training"]').click();
        await page.locator('.ear-progress-overview[aria-busy="false"]').waitFor();

        await page.getByRole("button", { name: t.start }).press("Enter");
        await page.locator(".ear-safety-workspace").waitFor();
        assert.equal(await focusShown(page, ".ear-safety-workspace", `safety ${at}`), `h2 ${t.heading}`);
        await page.screenshot({ path: path.join(screenshotDir, `ear-focus-safety-${language}-${size.name}.png`) });
        await page.getByRole("checkbox").press("Space");
        await page.getByRole("button", { name: t.cont }).press("Enter");
        await page.locator('.ear-round-shell[data-round*="-1-"]').waitFor();
        assert.match(await focusShown(page, ".ear-round-shell", `round 1 ${at}`), /^h2 /);
        await page.screenshot({ path: path.join(screenshotDir, `ear-focus-round-${language}-${size.name}.png`) });

        // The check button goes when the answer is checked; the button that goes on takes its place.
        await page.keyboard.press("1");
        await page.locator(".ear-round-submit .ui-button").press("Enter");
        await page.locator(".ear-feedback").waitFor();
        assert.match(await focusShown(page, ".ear-feedback", `checked ${at}`), /^button /);
        assert.equal(await page.locator(".ear-next-button").evaluate((element) => element === document.activeElement), true);
        await page.screenshot({ path: path.join(screenshotDir, `ear-focus-checked-${language}-${size.name}.png`) });
        await page.keyboard.press("Enter");
        await page.locator('.ear-round-shell[data-round*="-2-"]').waitFor();
        assert.match(await focusShown(page, ".ear-round-shell", `round 2 ${at}`), /^h2 /);
        await page.locator(".ear-back-button").press("Enter");
        await page.locator(".ear-landing-header").waitFor();
        await focusShown(page, ".ear-training-workspace", `landing ${at}`);
        await page.screenshot({ path: path.join(screenshotDir, `ear-focus-landing-${language}-${size.name}.png`) });
      }
      assert.deepEqual(problems, []);
      await page.close();
    });
  }

  it("again and clear: a repeated session and a changed difficulty give new plans; the history clears in two steps", async () => {
    const page = await openTraining({ language: "en" });
    // The landing's ring and orbits move, a step every 0.1 s; under the system's reduced motion they stand
    // untransformed.
    const first = await landingPoses(page);
    await page.waitForTimeout(350);
    assert.notDeepEqual(await landingPoses(page), first);
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.waitForFunction(() => getComputedStyle(document.querySelector(".ear-orbit-inner .ear-orbit-dot")).transform === "none");
    assert.deepEqual(await landingPoses(page), ["none", "none", "none"]);
    await page.emulateMedia({ reducedMotion: "no-preference" });
    await page.getByRole("button", { name: "Start session" }).click();
    await page.getByRole("checkbox").check();
    await page.getByRole("button", { name: "Continue to session" }).click();
    for (let round = 1; round <= 6; round += 1) {
      await page.locator(`.ear-round-shell[data-round^="27072026-starter-${round}-"]`).waitFor();
      await answerByKeyboard(page, 1);
    }
    await page.getByText("Latest result saved").waitFor();
    await page.getByRole("button", { name: "Repeat session" }).click();
    assert.match(await roundId(page), /^27072027-starter-1-/);
    await page.getByRole("button", { name: "Back" }).click();

    // Choosing a difficulty, even the selected one, moves the seed on; the arrow keys choose too.
    const standard = page.getByRole("radio", { name: /^Standard/ });
    const starter = page.getByRole("radio", { name: /^Starter/ });
    await starter.focus();
    await page.keyboard.press("ArrowRight");
    assert.equal(await standard.getAttribute("aria-checked"), "true");
    assert.equal(await standard.evaluate((element) => element === document.activeElement), true);
    assert.equal(await starter.getAttribute("tabindex"), "-1");
    await page.keyboard.press("ArrowLeft");
    assert.equal(await starter.getAttribute("aria-checked"), "true");
    await standard.click();
    assert.equal(await standard.getAttribute("aria-checked"), "true");
    assert.deepEqual(await page.locator(".ear-session-chips .ear-chip").allTextContents(), ["8 rounds", "About 5 min"]);
    await page.getByRole("button", { name: "Start session" }).click();
    assert.match(await roundId(page), /^27072030-standard-1-/);
    await page.getByRole("button", { name: "Back" }).click();
    await standard.click();
    await page.getByRole("button", { name: "Start session" }).click();
    assert.match(await roundId(page), /^27072031-standard-1-/);
    await page.getByRole("button", { name: "Back" }).click();
    // The course choice does the same, and the dynamics course lists its seven skills.
    await page.getByRole("radio", { name: /^Dynamics & effects/ }).click();
    assert.equal(await page.locator(".ear-skill-card").count(), 7);
    await page.getByRole("button", { name: "Start session" }).click();
    assert.match(await roundId(page), /^27072032-standard-1-(filter|compression|distortion|delay|reverb)/);
    await page.getByRole("button", { name: "Back" }).click();
    // Only fundamentals has sessions: the clear control shows, the strip is empty for this course.
    await page.getByText("Complete a session to start the accuracy history.").waitFor();
    const clear = page.getByRole("button", { name: "Clear history" });
    await clear.click();
    await page.getByText("Clear the last 24 Ear Lab sessions?").waitFor();
    await shoot(page, "clear", "en");
    await page.getByRole("button", { name: "Cancel" }).click();
    assert.equal((await progress(page)).sessions.length, 1);
    await clear.click();
    await page.locator(".ear-clear-confirm-button").click();
    await page.locator(".ui-toast").filter({ hasText: "Ear Lab history cleared." }).waitFor();
    assert.deepEqual(await progress(page), { progressVersion: 1, sessions: [] });
    assert.equal(await page.locator(".ear-clear-button").count(), 0);
    assert.deepEqual(problems, []);
    await page.close();
  });

  it("back: leaving a session records nothing, and the next Start replays the same plan", async () => {
    const page = await openTraining({ language: "ru", reduceMotion: true });
    // With reduced motion the listening ring and the orbits stand still, untransformed.
    assert.deepEqual(await landingPoses(page), ["none", "none", "none"]);
    await page.waitForTimeout(350);
    assert.deepEqual(await landingPoses(page), ["none", "none", "none"]);
    await page.getByRole("button", { name: "Начать сессию" }).click();
    await page.getByRole("checkbox").check();
    await page.getByRole("button", { name: "Перейти к сессии" }).click();
    const first = await answerByKeyboard(page, 1);
    const second = await answerByKeyboard(page, 2);
    assert.match(second, /^27072026-starter-2-/);
    await page.getByRole("button", { name: "Назад" }).click();
    await page.locator(".ear-landing-header").waitFor();
    assert.deepEqual(await progress(page), { progressVersion: 1, sessions: [] });
    await page.getByRole("button", { name: "Начать сессию" }).click();
    assert.equal(await roundId(page), first);
    assert.equal(await page.locator(".ear-round-count").textContent(), "Раунд 1 из 6");
    await page.close();
  });

  /** Opens the overview tour and steps on to its listening round. */
  async function reachDemo(page, language) {
    const t = language === "ru" ? { tour: "Обзор всего приложения", next: "Далее", step: "Пройдите один тихий раунд" } : { tour: "Tour the whole app", next: "Next", step: "Complete one quiet listening round" };
    await page.getByRole("button", { name: t.tour }).click();
    const coach = page.locator(".onboarding-coachmark");
    for (let step = 0; step < 12; step += 1) {
      if ((await coach.locator("h2").textContent()) === t.step) break;
      await coach.getByRole("button", { name: t.next }).click();
    }
    assert.equal(await coach.locator("h2").textContent(), t.step);
    await page.locator('.ear-onboarding-demo [data-tour="training-demo"]').waitFor();
  }

  for (const language of ["ru", "en"]) {
    it(`demo (${language}): the tour's round is played, answered and finished with its button`, async () => {
      const page = await openTraining({ language, welcome: true });
      await reachDemo(page, language);
      const t = language === "ru"
        ? { pair: "A, затем B", right: "Крайне справа", check: "Проверить ответ", finish: "К результату", next: "Пользуйтесь точечными утилитами", correct: "Верно" }
        : { pair: "Play A then B", right: "Far right", check: "Check answer", finish: "See result", next: "Use focused utilities", correct: "Correct" };
      assert.equal(await page.locator(".ear-onboarding-demo .ear-back-button").count(), 0);
      assert.equal(await page.locator(".ear-onboarding-demo .ear-round-count").textContent(), language === "ru" ? "Раунд 1 из 1" : "Round 1 of 1");
      await shoot(page, "demo", language);
      await page.getByRole("button", { name: t.pair }).click();
      await page.getByRole("radio", { name: new RegExp(t.right) }).click();
      // Checked from the keyboard: the focused check button goes, and the finishing button takes the focus.
      await page.getByRole("button", { name: t.check }).press("Enter");
      await page.locator('.ear-feedback[data-correct="true"]').getByText(t.correct, { exact: true }).waitFor();
      assert.equal(await focusShown(page, '[data-tour="training-demo"]', `demo ${language}`), `button ${t.finish}`);
      // Checking alone does not move the tour on.
      assert.equal(await page.locator(".onboarding-coachmark h2").textContent(), language === "ru" ? "Пройдите один тихий раунд" : "Complete one quiet listening round");
      await shoot(page, "demo-feedback", language);
      await page.getByRole("button", { name: t.finish }).click();
      await page.locator(".onboarding-coachmark h2").filter({ hasText: t.next }).waitFor();
      assert.equal(await page.locator(".app-shell").getAttribute("data-section"), "bpm");
      assert.deepEqual(await progress(page), { progressVersion: 1, sessions: [] });
      await page.close();
    });
  }

  it("sound: the demonstration pair renders as A in the centre, a 180 ms gap, then B on the right only", async () => {
    // A recording stand-in for the audio context: a 48 kHz stereo offline context long enough for the pair.
    const standIn = () => {
      window.__earContexts = [];
      class RecordingAudioContext extends OfflineAudioContext {
        constructor() {
          super({ numberOfChannels: 2, length: 48000 * 3, sampleRate: 48000 });
          this.scheduledAt = null;
          this.closedAfterMs = null;
          window.__earContexts.push(this);
        }
        createBufferSource() {
          this.scheduledAt ??= performance.now();
          return super.createBufferSource();
        }
        resume() {
          return Promise.resolve();
        }
        close() {
          this.closedAfterMs = performance.now() - this.scheduledAt;
          return Promise.resolve();
        }
      }
      window.AudioContext = RecordingAudioContext;
    };
    const page = await openTraining({ language: "en", welcome: true, initScript: standIn });
    await reachDemo(page, "en");
    await page.getByRole("button", { name: "Play A then B" }).click();
    const rendered = await page.evaluate(async () => {
      const contexts = window.__earContexts;
      const buffer = await contexts[0].startRendering();
      const left = buffer.getChannelData(0);
      const right = buffer.getChannelData(1);
      const at = (seconds) => Math.round(seconds * 48000);
      const peak = (channel, from, to) => {
        let max = 0;
        for (let i = from; i < to; i += 1) max = Math.max(max, Math.abs(channel[i]));
        return max;
      };
      let channelDifference = 0;
      for (let i = at(0.04); i < at(1.24); i += 1) channelDifference = Math.max(channelDifference, Math.abs(left[i] - right[i]));
      return {
        count: contexts.length,
        lead: Math.max(peak(left, 0, at(0.04)), peak(right, 0, at(0.04))),
        gap: Math.max(peak(left, at(1.24) + 1, at(1.42)), peak(right, at(1.24) + 1, at(1.42))),
        aPeak: peak(left, at(0.04), at(1.24)),
        channelDifference,
        bLeft: peak(left, at(1.42), at(2.62)),
        bRight: peak(right, at(1.42), at(2.62)),
        after: Math.max(peak(left, at(2.62) + 1, buffer.length), peak(right, at(2.62) + 1, buffer.length)),
      };
    });
    assert.equal(rendered.count, 1);
    assert.equal(rendered.lead, 0);
    assert.equal(rendered.gap, 0);
    assert.equal(rendered.after, 0);
    assert.ok(rendered.aPeak > 0.01, JSON.stringify(rendered));
    assert.ok(rendered.channelDifference < 1e-6, JSON.stringify(rendered));
    // Panned hard right, the left channel holds only the rounding of cos(π/2).
    assert.ok(rendered.bLeft < 1e-9, JSON.stringify(rendered));
    assert.ok(Math.abs(rendered.bRight - 0.06 * 0.42) < 1e-4, JSON.stringify(rendered));
    await page.waitForFunction(() => window.__earContexts[0].closedAfterMs !== null, null, { timeout: 120_000 });
    const closedAfter = await page.evaluate(() => window.__earContexts[0].closedAfterMs);
    // Counted from the scheduling of the voices; the rendering before it takes what the machine needs, and a
    // loaded machine may close it late: the close comes no sooner than the pair's end (when exactly it is timed
    // is the playback module's own test).
    assert.ok(closedAfter >= 2700, `closed ${closedAfter} ms after the voices were scheduled`);
    await page.close();

    // Without the stand-in the real context of a play reaches "running" and is closed when it ends.
    const logger = () => {
      window.__earStates = [];
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor() {
          super();
          window.__earStates.push(this.state);
          this.addEventListener("statechange", () => window.__earStates.push(this.state));
        }
      };
    };
    const real = await openTraining({ language: "en", welcome: true, initScript: logger });
    await reachDemo(real, "en");
    await real.getByRole("button", { name: "Play A then B" }).click();
    await real.waitForFunction(() => window.__earStates.includes("closed"), null, { timeout: 40_000 });
    const states = await real.evaluate(() => window.__earStates);
    assert.ok(states.includes("running"), states.join(", "));
    assert.equal(states.at(-1), "closed");
    await real.close();
  });
});
