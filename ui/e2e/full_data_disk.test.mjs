// A data folder that cannot be written, in Chromium through the web shell against the real backend: the
// folder is a small tmpfs that fills up after the shell has started, so every save of the store fails
// with the system's own "No space left on device", also for root (which permission bits would not stop).
// A good file is still taken, checked and loaded, and the screens warn what could not be kept.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { before, describe, it } from "node:test";
import { pulse, writeWav } from "./audio_fixtures.mjs";
import { journeySession } from "./session.mjs";
import { shotsAtSizes, SHOT_SIZES } from "./shots_at_sizes.mjs";
import { hook } from "./support.mjs";

const WORDS = {
  en: {
    notRemembered: "The track is open, but it will not be remembered: local app data could not be saved",
    historyNotSaved: "The check finished, but its history entry could not be saved",
    slotNotRemembered: "Your Track loaded, but the file will not be remembered: local app data could not be saved",
    unsavedRow: "Checked, not saved",
    unsavedNote: "Could not read or save local app data.",
    summary: "Saved: 0 · errors: 0 · cancelled: 0",
    summaryUnsaved: "Checked but not saved to history: 2",
    batchEnd: "The files were checked, but not every result could be saved to history",
    moreActions: "Other actions",
    exportReport: "Export Report",
    exportFailed: "Could not export the report. The chosen folder does not exist.",
  },
  ru: {
    notRemembered: "Трек открыт, но приложение его не запомнит: локальные данные не сохраняются",
    historyNotSaved: "Проверка завершена, но сохранить её в историю не удалось",
    slotNotRemembered: "Ваш трек: файл загружен, но приложение его не запомнит — локальные данные не сохраняются",
    unsavedRow: "Проверен, не сохранён",
    unsavedNote: "Не удалось прочитать или сохранить локальные данные приложения.",
    summary: "Сохранено: 0 · ошибок: 0 · отменено: 0",
    summaryUnsaved: "Проверено, но не сохранено в историю: 2",
    batchEnd: "Файлы проверены, но не все результаты удалось сохранить в историю",
    moreActions: "Другие действия",
    exportReport: "Экспорт отчёта",
    exportFailed: "Не удалось экспортировать отчёт. Выбранной папки не существует.",
  },
};

/** A tmpfs at `folder`; throws when mounts are not permitted, so the journey says why it cannot run. */
function mountSmallDisk(folder) {
  mkdirSync(folder, { recursive: true });
  try {
    execFileSync("mount", ["-t", "tmpfs", "-o", "size=1m", "tmpfs", folder], { stdio: "pipe" });
  } catch (error) {
    throw new Error(`the full data folder needs a tmpfs mount (run as root): ${error.message}`);
  }
  return () => execFileSync("umount", [folder], { stdio: "pipe" });
}

/** Takes every free block of the disk under `folder`: the write stops with ENOSPC. */
function fillDisk(folder) {
  try {
    writeFileSync(path.join(folder, "filler.bin"), Buffer.alloc(2 * 1024 * 1024, 1));
  } catch (error) {
    if (error.code !== "ENOSPC") throw error;
  }
}

describe("a data folder that cannot be written", { timeout: 2_400_000 }, () => {
  const session = journeySession({ name: "full-data", shell: false, page: false, files: true });
  const { problems, file } = session;
  let good;
  let folder;

  before(() => {
    good = writeWav(file("good mix.wav"), { sampleRate: 48000, seconds: 3, channels: 2, bitDepth: 24, generator: pulse({ bpm: 120, gain: 0.4 }) });
    folder = file("batch");
    mkdirSync(folder);
    for (const name of ["take 1.wav", "take 2.wav"]) {
      writeWav(path.join(folder, name), { sampleRate: 44100, seconds: 2, channels: 2, bitDepth: 16, generator: pulse({ bpm: 100, gain: 0.3 }) });
    }
  });

  for (const language of ["en", "ru"]) {
    it(`a good file is taken, checked, loaded in Compare and checked in a batch, each saying what was not kept (${language})`, async () => {
      const words = WORDS[language];
      const data = file(`data-${language}`);
      const unmount = mountSmallDisk(data);
      let shell;
      try {
        ({ shell } = await session.startShell({ data }));
        const page = await session.openPage({ shell, viewport: SHOT_SIZES[0], settings: { language, onboardingVersion: 5 } });
        fillDisk(data);
        const toast = (text) => page.locator(".ui-toast", { hasText: text });

        // Track Check: the file is taken with a warning beside it, and the Check Track button is there.
        await page.locator(".sidebar [data-section='analyzer']").first().click();
        await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: good });
        await page.locator(".drop-zone").click();
        await page.locator(".intake-details .ui-disclosure__title", { hasText: "good mix.wav" }).waitFor();
        const intakeStatus = page.locator(".audio-intake .ui-inline-status");
        await intakeStatus.filter({ hasText: words.notRemembered }).waitFor();
        assert.equal(await intakeStatus.getAttribute("data-tone"), "warning");
        await toast(words.notRemembered).waitFor();
        assert.equal(await toast(words.notRemembered).getAttribute("data-tone"), "warning");
        await page.locator(".analyze-button").waitFor();
        await shotsAtSizes(session, page, `full-data-intake-${language}`, intakeStatus);

        // The check runs and shows its result; only the history entry is missing, and the warning says so.
        await page.locator(".analyze-button").click();
        await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
        await toast(words.historyNotSaved).waitFor();
        assert.equal(await toast(words.historyNotSaved).getAttribute("data-tone"), "warning");
        assert.ok((await page.locator(".analysis-results").textContent()).includes("LUFS"));
        await shotsAtSizes(session, page, `full-data-result-${language}`, page.locator(".analysis-results"));

        // The result's own report export into a folder that is not there says why it failed.
        await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: file("no-such-folder/report.html") });
        await page.locator("details.check-more-actions > summary", { hasText: words.moreActions }).click();
        await page.locator(".check-next-buttons button", { hasText: words.exportReport }).click();
        await toast(words.exportFailed).waitFor();
        assert.equal(await toast(words.exportFailed).getAttribute("data-tone"), "danger");

        // Compare loads the current file into A, and says it will not be remembered.
        await page.locator(".sidebar [data-section='reference']").first().click();
        await page.locator(".reference-file-picker[data-slot='a'][data-ready='true']").waitFor();
        const compareLine = page.locator(".compare-setup-footer [role='status']");
        await compareLine.filter({ hasText: words.slotNotRemembered }).waitFor();
        assert.equal(await compareLine.getAttribute("data-tone"), "warning");
        await shotsAtSizes(session, page, `full-data-compare-${language}`, compareLine);

        // Batch Check measures every file and marks each as checked but not saved, not as an error.
        await page.locator(".sidebar [data-section='analyzer']").first().click();
        const batch = page.locator("details.batch-analysis");
        await batch.locator(":scope > summary").click();
        await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: folder });
        await batch.locator(".batch-toolbar .secondary-button").click();
        await batch.locator(".batch-file-row").nth(1).waitFor();
        await batch.locator(".batch-actions .primary-button").click();
        await batch.locator(".batch-summary").first().waitFor({ timeout: 240_000 });
        assert.deepEqual(
          await batch.locator(".batch-file-row").evaluateAll((rows) => rows.map((row) => row.dataset.status)),
          ["unsaved", "unsaved"],
        );
        assert.deepEqual(await batch.locator(".batch-file-status").allTextContents(), [words.unsavedRow, words.unsavedRow]);
        assert.deepEqual(await batch.locator(".batch-file-error").allTextContents(), [words.unsavedNote, words.unsavedNote]);
        assert.deepEqual(await batch.locator(".batch-summary").allTextContents(), [words.summary, words.summaryUnsaved]);
        const end = batch.locator(".batch-actions .tool-message");
        assert.equal(await end.textContent(), words.batchEnd);
        assert.equal(await end.getAttribute("data-tone"), "warning");
        assert.equal(await batch.locator("[role='progressbar']").getAttribute("aria-valuenow"), "100");
        await shotsAtSizes(session, page, `full-data-batch-${language}`, batch.locator(".batch-overall-progress"));

        // Nothing reached the store: the history is as empty as it was.
        const stored = await page.evaluate(() => window.__SONVIRA_HOST__.invoke("load_analysis_history", {}));
        assert.deepEqual(stored.ok, []);
        await page.close();
      } finally {
        await shell?.stop();
        unmount();
      }
    });
  }

  it("meets no console error", () => {
    assert.deepEqual(problems, []);
  });
});
