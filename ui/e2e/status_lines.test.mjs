// Status lines that say what is on screen, in Chromium through the web shell against the real backend:
// Compare entered again with its slots loaded, and the versions comparison while both sides name one
// version. Both languages, with screenshots at the smallest and a large window.
import assert from "node:assert/strict";
import path from "node:path";
import { before, describe, it } from "node:test";
import { mix, pulse, sine, writeWav } from "./audio_fixtures.mjs";
import { journeySession } from "./session.mjs";
import { shotsAtSizes, SHOT_SIZES } from "./shots_at_sizes.mjs";
import { hook } from "./support.mjs";

const WORDS = {
  en: {
    start: "Start by choosing file A",
    trackLoaded: "Your Track loaded",
    pairLoaded: "Both files are ready for listening",
    sameVersion: "Choose two different versions to see changes.",
    trends: ["The technical readiness score increased.", "The technical readiness score stayed almost the same.", "The technical readiness score decreased; review the changed measurements."],
    moreActions: "Other actions",
    addToProject: "Add to Project",
    versionAdded: "Version added to the project",
  },
  ru: {
    start: "Начните с выбора файла A",
    trackLoaded: "Ваш трек: файл загружен",
    pairLoaded: "Оба файла готовы к прослушиванию",
    sameVersion: "Выберите две разные версии, чтобы увидеть изменения.",
    trends: null,
    moreActions: "Другие действия",
    addToProject: "Добавить в проект",
    versionAdded: "Версия добавлена в проект",
  },
};

describe("status lines that say what is on screen", { timeout: 2_400_000 }, () => {
  const session = journeySession({ name: "statuses", shell: false, page: false, files: true });
  const { problems, file } = session;
  const audio = {};

  before(() => {
    const tone = (frequency, gain) => mix(sine({ frequency, amplitude: gain }), pulse({ bpm: 120, gain: gain * 0.8 }));
    // A quiet mix and a louder, denser one: their scores differ, so a trend would have something to say.
    for (const [name, frequency, gain] of [["first mix", 220, 0.05], ["second mix", 330, 0.3], ["reference", 440, 0.3]]) {
      audio[name] = file(`${name}.wav`);
      writeWav(audio[name], { sampleRate: 44100, seconds: 3, channels: 2, bitDepth: 16, generator: tone(frequency, gain) });
    }
  });

  /** A fresh shell (a fresh engine and store) and a page on it in `language`. */
  async function freshPage(language) {
    const { shell } = await session.startShell();
    const page = await session.openPage({ shell, viewport: SHOT_SIZES[0], settings: { language, onboardingVersion: 5 } });
    return { shell, page };
  }

  const nav = (page, section) => page.locator(`.sidebar [data-section='${section}']`).first().click();


  it("Compare entered again with files loaded says what its slots hold, not the first-visit prompt", async () => {
    for (const language of ["en", "ru"]) {
      const words = WORDS[language];
      const { shell, page } = await freshPage(language);
      const setupLine = page.locator(".compare-setup-footer [role='status']");
      await nav(page, "reference");
      await setupLine.filter({ hasText: words.start }).waitFor();

      await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: audio["first mix"] });
      await page.locator(".reference-file-picker[data-slot='a'] button").click();
      await page.locator(".reference-file-picker[data-slot='a'][data-ready='true']").waitFor();
      await setupLine.filter({ hasText: words.trackLoaded }).waitFor();

      // Away and back: the engine kept A, and the line says so.
      await nav(page, "home");
      await page.locator(".reference-player").waitFor({ state: "detached" });
      await nav(page, "reference");
      await page.locator(".reference-file-picker[data-slot='a'][data-ready='true']").waitFor();
      await session.idle(page);
      assert.equal(await setupLine.textContent(), words.trackLoaded);
      await page.locator(".compare-setup-header", { hasText: language === "ru" ? "1 из 2" : "1/2" }).waitFor();
      await shotsAtSizes(session, page, `statuses-compare-reentered-${language}`);

      // With both slots loaded the screen opens on the workspace, whose line tells the pair is ready.
      await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: audio.reference });
      await page.locator(".reference-file-picker[data-slot='b'] button").click();
      await page.locator(".compare-pair-header").waitFor();
      await nav(page, "home");
      await page.locator(".reference-player").waitFor({ state: "detached" });
      await nav(page, "reference");
      await page.locator(".compare-pair-header").waitFor();
      await session.idle(page);
      assert.equal(await page.locator(".compare-workspace-status").textContent(), words.pairLoaded);
      await page.close();
      await shell.stop();
    }
    assert.deepEqual(problems, []);
  });

  it("the versions comparison states no trend while both selects name the same version", async () => {
    for (const language of ["en", "ru"]) {
      const words = WORDS[language];
      const { shell, page } = await freshPage(language);
      await session.invoke("create_track_project", { name: "Single" }, page);

      /** A check of `filePath` on Track Check, handed to Projects and added there as a version. */
      const checkAndAdd = async (filePath, versions) => {
        await nav(page, "analyzer");
        await page.locator(".analyzer-panel").waitFor();
        await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: filePath });
        await page.locator(".drop-zone").click();
        await page.locator(".intake-details .ui-disclosure__title", { hasText: path.basename(filePath) }).waitFor();
        await page.locator(".analyze-button").click();
        await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
        await session.idle(page);
        await page.locator("details.check-more-actions > summary", { hasText: words.moreActions }).click();
        await page.locator(".check-next-buttons button", { hasText: words.addToProject }).click();
        await page.locator(".track-projects").waitFor();
        await page.locator("#project-tab-versions").click();
        await page.locator(".project-version-form .primary-button").click();
        await page.locator(".track-projects .tool-message", { hasText: words.versionAdded }).waitFor();
        await page.locator(".project-version-entry").nth(versions - 1).waitFor();
      };

      await checkAndAdd(audio["first mix"], 1);
      assert.equal(await page.locator(".project-comparison").count(), 0);
      await checkAndAdd(audio["second mix"], 2);

      // Right after the second version is added both selects name the first one: the note alone, no trend.
      const comparison = page.locator(".project-comparison");
      await comparison.locator(".project-inline-note", { hasText: words.sameVersion }).waitFor();
      const selects = await comparison.locator("select").evaluateAll((list) => list.map((select) => select.value));
      assert.equal(selects.length, 2);
      assert.equal(selects[0], selects[1]);
      assert.equal(await comparison.locator(".project-comparison-actions strong").count(), 0);
      assert.equal(await comparison.getAttribute("data-trend"), null);
      assert.equal(await comparison.locator(".project-comparison-grid").count(), 0);
      await page.locator(".ui-toast__dismiss").click();
      await shotsAtSizes(session, page, `statuses-versions-same-${language}`, comparison.locator(".project-inline-note"));

      // Two different versions: the trend of the newer against the older, and the rows.
      await comparison.locator("select").nth(1).selectOption({ index: 0 });
      await comparison.locator(".project-comparison-grid").waitFor();
      const trend = await comparison.getAttribute("data-trend");
      assert.ok(["better", "same", "lower"].includes(trend), `trend ${trend}`);
      const sentence = await comparison.locator(".project-comparison-actions strong").textContent();
      if (words.trends) assert.ok(words.trends.includes(sentence), sentence);
      assert.equal(await comparison.locator(".project-inline-note").count(), 0);
      await page.close();
      await shell.stop();
    }
    assert.deepEqual(problems, []);
  });
});
