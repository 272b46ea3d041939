// Track Check in Chromium through the web shell against the real backend: choosing and dropping files,
// the check with its progress, cancel and repeat, the saved history with its comparison, and Batch Check
// over generated folders. Dialogs, drops and events come through the shell's test hooks.
import assert from "node:assert/strict";
import { closeSync, copyFileSync, linkSync, mkdirSync, openSync, rmSync, statSync, writeFileSync, writeSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { before, describe, it } from "node:test";
import { encodeWav, pulse, renderChannels, sine, writeFlac, writeSilentWav, writeWav } from "./audio_fixtures.mjs";
import { journeySession, waitUntil } from "./session.mjs";
import { RUSSIAN_VIEW_LATIN, hook, skipWelcome } from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const mp3Dir = path.resolve(here, "../../tests/audio/data");

// A long mono file at a low rate, its second of tone repeated: quick to write, and its analysis runs
// for seconds, long enough to be cancelled through the page also on a busy machine.
function writeLongWav(filePath, seconds = 7200) {
  const rate = 8000;
  const second = encodeWav({ sampleRate: rate, channels: renderChannels({ sampleRate: rate, seconds: 1, channels: 1, generator: sine({ frequency: 110, amplitude: 0.3 }) }) });
  const block = second.subarray(44);
  const header = Buffer.from(second.subarray(0, 44));
  header.writeUInt32LE(36 + block.length * seconds, 4);
  header.writeUInt32LE(block.length * seconds, 40);
  const fd = openSync(filePath, "w");
  try {
    writeSync(fd, header);
    for (let i = 0; i < seconds; i += 1) writeSync(fd, block);
  } finally {
    closeSync(fd);
  }
  return filePath;
}

function writeShortWav(filePath, { seconds = 4, bpm = 120, gain = 0.5 } = {}) {
  return writeWav(filePath, { sampleRate: 48000, seconds, channels: 2, bitDepth: 24, generator: pulse({ bpm, gain }) });
}

describe("Track Check through the web shell", { timeout: 2_400_000 }, () => {
  // Each step opens pages of its own on the one shell.
  const session = journeySession({ name: "check", page: false, files: true });
  const { problems, file } = session;
  let shell;

  before(() => {
    ({ shell } = session);
  });

  let longPath = null;
  const longWav = () => (longPath ??= writeLongWav(file("long take.wav")));

  /** The page in the given language on Track Check. */
  async function openCheck(language = "en", viewport = { width: 1120, height: 720 }) {
    const page = await session.openPage({ viewport, language });
    watchCommands(page);
    await page.locator(".section-button[data-section='analyzer']").click();
    await page.locator(".analyzer-panel").waitFor();
    return page;
  }

  async function chooseFile(page, filePath) {
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: filePath });
    await page.locator(".drop-zone").click();
    await page.locator(".intake-details .ui-disclosure__title", { hasText: path.basename(filePath) }).waitFor();
  }

  async function dropFiles(paths) {
    await hook(shell, "POST", "/__test/drag-drop", { type: "drop", paths, position: { x: 100, y: 100 } });
  }

  /** The commands each page has sent since the last reset, as { name, args }, read off its requests. */
  const sentCommands = new WeakMap();
  function watchCommands(page) {
    const list = [];
    sentCommands.set(page, list);
    page.on("request", (request) => {
      const match = /\/__sonvira\/invoke\/([^?]+)/.exec(request.url());
      if (match) list.push({ name: decodeURIComponent(match[1]), args: request.postDataJSON() });
    });
  }
  function spyCommands(page) {
    sentCommands.get(page).length = 0;
  }
  const sent = (page) => sentCommands.get(page);
  const commands = (page) => sent(page).map((c) => c.name);
  const argsOf = (page, name) => sent(page).find((c) => c.name === name)?.args;

  /**
   * Holds the page's next analysis answer until `release` is called: the backend analyses for real, the
   * page just hears of it later, so a stage that lasts a moment can be looked at.
   */
  async function holdNextAnalysis(page) {
    let release;
    const released = new Promise((resolve) => (release = resolve));
    await page.route("**/__sonvira/invoke/analyze_audio_file", async (route) => {
      const response = await route.fetch();
      await released;
      await route.fulfill({ response });
    }, { times: 1 });
    return release;
  }

  async function runCheckToResult(page) {
    await page.locator(".analyze-button").click();
    await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
  }

  async function openHistory(page) {
    const history = page.locator("details.analysis-history");
    if (!(await history.evaluate((el) => el.open))) await history.locator(":scope > summary").click();
    return history;
  }

  async function clearHistoryQuietly(page) {
    await page.evaluate(() => window.__SONVIRA_HOST__.invoke("clear_analysis_history", {}));
  }

  async function shoot(page, name) {
    await session.settled(page);
    await session.noSidewaysScroll(name, page);
    await session.shot(`check-${name}`, { page });
  }

  /**
   * Watches the page's event stream through DevTools; the answered function resolves once an event whose
   * data holds `text` has reached the page.
   */
  async function watchStream(page, text) {
    const devtools = await page.context().newCDPSession(page);
    await devtools.send("Network.enable");
    const reached = new Promise((resolve) =>
      devtools.on("Network.eventSourceMessageReceived", ({ data }) => {
        if (data.includes(text)) resolve();
      }),
    );
    return async () => {
      let late;
      const limit = new Promise((_, fail) => (late = setTimeout(() => fail(new Error(`no event with ${text} reached the page within 15 s`)), 15_000)));
      try {
        await Promise.race([reached, limit]);
      } finally {
        clearTimeout(late);
        await devtools.detach();
      }
    };
  }

  /** Clicks `control` and dismisses the confirmation it asks for; resolves once the page has settled on the answer. */
  async function clickAndDismiss(page, control) {
    const dismissed = page.waitForEvent("dialog").then((dialog) => dialog.dismiss());
    await control.click();
    await dismissed;
    await session.idle(page);
  }

  it("first check: facts, target guidance without a command, progress, result, saved entry, kept on return", async () => {
    const wav = writeShortWav(file("first mix.wav"), { seconds: 12 });
    const page = await openCheck("en");
    await chooseFile(page, wav);
    await page.locator(".intake-details > summary").click();
    const tiles = await page.locator(".metadata-grid .metric").allTextContents();
    assert.equal(tiles.length, 8);
    for (const tile of ["FormatWAV", "Duration12.00 s", "Channels2", "Bit Depth24-bit"]) assert.ok(tiles.includes(tile), tiles.join(" | "));
    assert.match(tiles[3], /^Sample Rate48.?000 Hz$/);

    spyCommands(page);
    const guidance = page.locator(".target-guidance-line");
    const before = await guidance.textContent();
    await page.locator(".check-setup select").selectOption("club");
    assert.notEqual(await guidance.textContent(), before);
    assert.match(await page.locator(".target-profile-details p").textContent(), /\S/);
    assert.deepEqual(await commands(page), []);

    // The answer is held back, so the run stays open after the backend has sent all of its progress:
    // another job's progress (through the shell's event hook) must then leave the bar at 100 %.
    const release = await holdNextAnalysis(page);
    await page.locator(".analyze-button").click();
    const bar = page.locator(".check-results-panel [role=progressbar]");
    await page.locator(".check-results-panel [role=progressbar][aria-valuenow='100']").waitFor({ timeout: 240_000 });
    const reached = await watchStream(page, "batch-analysis-1-0-0");
    await hook(shell, "POST", "/__test/emit", { event: "analysis-progress", payload: { jobId: "batch-analysis-1-0-0", progress: 0.01 } });
    // The other job's progress has reached the page and a frame has been drawn since.
    await reached();
    await session.settled(page);
    assert.equal(await bar.getAttribute("aria-valuenow"), "100");
    release();
    await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
    assert.match(argsOf(page, "analyze_audio_file").jobId, /^analysis-\d+$/);

    const history = await openHistory(page);
    await history.locator(".tool-message", { hasText: "Result saved to local history" }).waitFor();
    // The entry is saved after the result shows, so the command is read once the history says so.
    assert.ok((await commands(page)).includes("add_analysis_history_entry"));
    const newest = history.locator(".analysis-history-entry").first();
    assert.match(await newest.locator(":scope > summary").textContent(), /first mix\.wav/);
    const score = await page.locator(".assessment-score-copy strong").textContent();
    await shoot(page, "result-en-1120x720");

    spyCommands(page);
    await page.locator(".section-button[data-section='home']").click();
    await page.locator(".section-button[data-section='analyzer']").click();
    await page.locator(".analysis-results").waitFor();
    assert.equal(await page.locator(".assessment-score-copy strong").textContent(), score);
    assert.equal(await page.locator(".check-setup").count(), 0);
    assert.ok(!(await commands(page)).includes("analyze_audio_file"));
    await page.close();
  });

  it("cancel and again: a cancelled check keeps file and target; Check Again reopens the results", async () => {
    const long = longWav();
    const page = await openCheck("en");
    await chooseFile(page, long);
    await page.locator(".check-setup select").selectOption("cdMaster");
    spyCommands(page);
    // Check Track, then Cancel as soon as it shows, inside the page: no round trip between them, so the
    // cancellation reaches the backend while the analysis runs also on a busy machine.
    await page.evaluate(
      () =>
        new Promise((resolve) => {
          document.querySelector(".analyze-button").click();
          const cancelWhenShown = () => {
            const cancel = [...document.querySelectorAll(".check-controls button")].find((b) => b.textContent === "Cancel");
            if (cancel) {
              cancel.click();
              resolve();
            } else requestAnimationFrame(cancelWhenShown);
          };
          cancelWhenShown();
        }),
    );
    await page.locator(".check-results-panel .tool-message", { hasText: "Analysis cancelled." }).waitFor({ timeout: 120_000 });
    const jobId = argsOf(page, "analyze_audio_file").jobId;
    assert.ok((await commands(page)).includes("cancel_audio_analysis"));
    assert.equal(argsOf(page, "cancel_audio_analysis").jobId, jobId);
    await page.locator(".ui-toast", { hasText: "Track check cancelled" }).waitFor();

    assert.equal(await page.locator(".analyzer-panel").getAttribute("data-stage"), "ready");
    assert.equal(await page.locator(".check-setup select").inputValue(), "cdMaster");
    assert.equal(await page.locator(".intake-details .ui-disclosure__title").textContent(), "long take.wav");
    assert.equal(await page.locator(".analysis-results").count(), 0);
    await shoot(page, "cancelled-en-1120x720");

    // Check Again on a finished result: the area closes for the run and opens with the new result.
    const flac = writeFlac(file("again.flac"), { sampleRate: 44100, seconds: 30, channels: 2, bitDepth: 16, generator: pulse({ bpm: 100 }) });
    await chooseFile(page, flac);
    await runCheckToResult(page);
    const history = await openHistory(page);
    const countBefore = await history.locator(".analysis-history-entry").count();
    await page.evaluate(() => {
      window.__closedDuringRun = false;
      const observer = new MutationObserver(() => {
        if (document.querySelector(".analyze-button.is-analyzing") && !document.querySelector(".check-results-panel")) {
          window.__closedDuringRun = true;
        }
      });
      observer.observe(document.body, { subtree: true, childList: true, attributes: true });
    });
    await page.locator(".check-more-actions > summary").click();
    await page.getByRole("button", { name: "Check Again" }).click();
    await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
    await page.waitForFunction(() => !document.querySelector(".analyze-button.is-analyzing"));
    assert.equal(await page.evaluate(() => window.__closedDuringRun), true);
    await page.waitForFunction((n) => document.querySelectorAll(".analysis-history-entry").length === n + 1, countBefore);
    assert.match(await history.locator(".analysis-history-entry").first().locator(":scope > summary").textContent(), /again\.flac/);
    await page.close();
  });

  it("intake errors: first of three drops, a refused text file, a closed dialog, a dialog that cannot open", async () => {
    const one = writeShortWav(file("drop one.wav"));
    const two = writeShortWav(file("drop two.wav"));
    const text = file("notes.txt");
    writeFileSync(text, "not audio");
    const page = await openCheck("en");
    await dropFiles([one, two, path.join(mp3Dir, "cbr_stereo_44k.mp3")]);
    await page.locator(".intake-details .ui-disclosure__title", { hasText: "drop one.wav" }).waitFor();
    const recent = await page.evaluate(() => window.__SONVIRA_HOST__.invoke("load_recent_files", {}));
    assert.equal(recent.ok[0].path, one);
    assert.ok(!recent.ok.some((entry) => entry.path === two));

    await hook(shell, "POST", "/__test/drag-drop", { type: "enter", paths: [text], position: { x: 10, y: 10 } });
    await page.locator(".drop-zone[data-active=true]", { hasText: "Release File" }).waitFor();
    await dropFiles([text]);
    const status = page.locator(".audio-intake .ui-inline-status");
    await page.locator(".audio-intake .ui-inline-status[data-tone=danger]").waitFor();
    assert.match(await status.textContent(), /txt|format|extension/i);
    await page.locator(".ui-toast", { hasText: "Audio file rejected" }).waitFor();
    assert.equal(await page.locator(".intake-details .ui-disclosure__title").textContent(), "drop one.wav");
    await shoot(page, "intake-rejected-en-1120x720");

    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: null });
    await page.locator(".drop-zone").click();
    await page.locator(".ui-toast", { hasText: "File selection cancelled" }).waitFor();
    await page.locator(".drop-zone").click();
    await page.locator(".ui-toast", { hasText: "File dialog unavailable" }).waitFor();
    await page.locator(".audio-intake .ui-inline-status[data-tone=danger]").waitFor();
    assert.equal(await page.locator(".intake-details .ui-disclosure__title").textContent(), "drop one.wav");
    await page.close();
  });

  it("history: a deleted file's result opens, Run Again is refused, comparison sides and delete and clear", async () => {
    const page = await openCheck("en");
    await clearHistoryQuietly(page);
    const gone = writeShortWav(file("gone later.wav"), { seconds: 6, gain: 0.3 });
    const vanishing = writeShortWav(file("vanishing.wav"), { seconds: 6, gain: 0.6 });
    const mp3 = file("reference.mp3");
    copyFileSync(path.join(mp3Dir, "cbr_stereo_44k.mp3"), mp3);
    for (const [filePath, target] of [
      [gone, "streaming"],
      [mp3, "club"],
      [vanishing, "streaming"],
    ]) {
      await chooseFile(page, filePath);
      await page.locator(".check-setup select").selectOption(target);
      await runCheckToResult(page);
    }
    rmSync(gone);
    // Back to the screen: the history is loaded again and its paths checked.
    await page.locator(".section-button[data-section='home']").click();
    await page.locator(".section-button[data-section='analyzer']").click();
    const history = await openHistory(page);
    const entries = history.locator(".analysis-history-entry");
    await page.waitForFunction(() => document.querySelectorAll(".analysis-history-entry").length === 3);
    const goneEntry = entries.filter({ hasText: "gone later.wav" });
    await goneEntry.locator(":scope > summary").click();
    await goneEntry.locator(".history-file-missing").waitFor();
    assert.equal(await goneEntry.getByRole("button", { name: "Run Again" }).isDisabled(), true);

    // Comparison: newest on the right, the one before on the left; different targets are flagged.
    const [fromSelect, toSelect] = [history.locator(".history-comparison-selects select").first(), history.locator(".history-comparison-selects select").last()];
    assert.match(await toSelect.locator("option:checked").textContent(), /vanishing\.wav/);
    assert.match(await fromSelect.locator("option:checked").textContent(), /reference\.mp3/);
    await history.locator(".project-warning").waitFor();
    await history.locator(".analysis-comparison-grid").waitFor();
    await shoot(page, "history-en-1120x720");

    spyCommands(page);
    await goneEntry.getByRole("button", { name: "Open Result" }).click();
    await page.locator(".intake-details .ui-disclosure__title", { hasText: "gone later.wav" }).waitFor();
    await page.locator(".analyzer-panel[data-stage=result] .analysis-results").waitFor();
    // The stored result shows without analysing the missing file again.
    assert.ok(!commands(page).includes("analyze_audio_file"));

    // Run Again on a file deleted after the availability check.
    rmSync(vanishing);
    const vanishingEntry = entries.filter({ hasText: "vanishing.wav" });
    await vanishingEntry.locator(":scope > summary").click();
    spyCommands(page);
    await vanishingEntry.getByRole("button", { name: "Run Again" }).click();
    await page.locator(".ui-toast", { hasText: "Could not run this check again" }).waitFor();
    const message = await history.locator(":scope > .tool-message").textContent();
    assert.ok(message.length > 0 && !/Could not run/.test(message), message);
    assert.ok(!(await commands(page)).includes("analyze_audio_file"));

    // Delete the entry chosen on the left: that side returns to its default, the right keeps its choice.
    await toSelect.selectOption({ index: 2 });
    const rightChoice = await toSelect.inputValue();
    assert.match(await toSelect.locator("option:checked").textContent(), /gone later\.wav/);
    const mp3Entry = entries.filter({ hasText: "reference.mp3" });
    await mp3Entry.locator(":scope > summary").click();
    await clickAndDismiss(page, mp3Entry.getByRole("button", { name: "Delete Result" }));
    assert.equal(await entries.count(), 3);
    page.once("dialog", (dialog) => dialog.accept());
    await mp3Entry.getByRole("button", { name: "Delete Result" }).click();
    await page.waitForFunction(() => document.querySelectorAll(".analysis-history-entry").length === 2);
    assert.equal(await toSelect.inputValue(), rightChoice);
    assert.match(await fromSelect.locator("option:checked").textContent(), /gone later\.wav/);

    await clickAndDismiss(page, history.getByRole("button", { name: "Clear History" }));
    assert.equal(await entries.count(), 2);
    page.once("dialog", (dialog) => dialog.accept());
    await history.getByRole("button", { name: "Clear History" }).click();
    await history.locator(".analysis-history-empty", { hasText: "No saved checks yet" }).waitFor();
    assert.equal(await history.getByRole("button", { name: "Clear History" }).count(), 0);
    await page.close();
  });

  it("Open Result brings the saved result into view and says so, in both languages at 1120x720, 760x720 and 900x600", async () => {
    const texts = {
      en: { open: "Open Result", opened: "Saved result opened" },
      ru: { open: "Открыть результат", opened: "Сохранённый результат открыт" },
    };
    for (const language of ["en", "ru"]) {
      const t = texts[language];
      const page = await openCheck(language);
      await clearHistoryQuietly(page);
      const names = ["opened first.wav", "opened second.wav"];
      for (const name of names) {
        await chooseFile(page, writeShortWav(file(name), { seconds: 3 }));
        await runCheckToResult(page);
      }
      const history = await openHistory(page);
      await page.waitForFunction(() => document.querySelectorAll(".analysis-history-entry").length === 2);
      const sizes = [
        ["1120x720", { width: 1120, height: 720 }],
        ["760x720", { width: 760, height: 720 }],
        ["900x600", { width: 900, height: 600 }],
      ];
      for (const [index, [size, viewport]] of sizes.entries()) {
        await page.setViewportSize(viewport);
        // Each size opens the result that is not shown yet, from the history far below it.
        const name = names[index % 2];
        const entry = history.locator(".analysis-history-entry").filter({ hasText: name });
        if (!(await entry.evaluate((details) => details.open))) await entry.locator(":scope > summary").click();
        const open = entry.getByRole("button", { name: t.open });
        await open.scrollIntoViewIfNeeded();
        // The last notification is closed first, so the one awaited below is the answer to this click.
        const close = page.locator(".ui-toast__dismiss");
        if (await close.count()) {
          await close.first().click();
          await page.locator(".ui-toast").waitFor({ state: "detached" });
        }
        await open.click();
        await page.locator(".intake-details .ui-disclosure__title", { hasText: name }).waitFor();
        await page.locator(".ui-toast__message", { hasText: t.opened }).waitFor();
        const heading = page.locator(".check-results-panel .assessment-title-row h3");
        await waitUntil(
          () =>
            heading.evaluate((element) => {
              const box = element.getBoundingClientRect();
              return box.height > 0 && box.top >= 0 && box.bottom <= window.innerHeight;
            }),
          { what: `${language} ${size}: the opened result's heading in the viewport` },
        );
        assert.equal(await page.evaluate(() => document.activeElement?.classList.contains("check-results-panel")), true);
        await shoot(page, `history-opened-${language}-${size}`);
      }
      await page.close();
    }
  });

  it("batch: cancel during the third of five, 600 files listed as 500, an unreadable file, Start held during a check", async () => {
    const five = file("five");
    mkdirSync(five);
    for (const name of ["a1.wav", "a2.wav", "a4.wav", "a5.wav"]) writeShortWav(path.join(five, name), { seconds: 3 });
    linkSync(longWav(), path.join(five, "a3.wav"));
    const page = await openCheck("en");
    await clearHistoryQuietly(page);
    const batch = page.locator("details.batch-analysis");
    await batch.locator(":scope > summary").click();
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: five });
    await batch.getByRole("button", { name: "Choose Folder" }).click();
    await batch.locator(".batch-file-row").nth(4).waitFor();
    assert.match(await batch.locator(":scope > summary").textContent(), /Selected: 5/);
    spyCommands(page);
    await batch.getByRole("button", { name: "Check Selected" }).click();
    const third = batch.locator(".batch-file-row").nth(2);
    // Cancel as soon as the third file runs, inside the page, so it lands while that file is analysed.
    await page.evaluate(
      () =>
        new Promise((resolve) => {
          const cancelWhenThird = () => {
            const third = document.querySelectorAll(".batch-file-row")[2];
            const cancel = [...document.querySelectorAll(".batch-actions button")].find((b) => b.textContent === "Cancel Batch");
            if (third?.dataset.status === "running" && cancel) {
              cancel.click();
              resolve();
            } else requestAnimationFrame(cancelWhenThird);
          };
          cancelWhenThird();
        }),
    );
    await batch.locator(".batch-summary").waitFor({ timeout: 240_000 });
    assert.equal(await batch.locator(".batch-summary").textContent(), "Saved: 2 · errors: 0 · cancelled: 3");
    // The bar stops where the run did: two of five files, not the whole batch.
    assert.equal(await batch.locator(".batch-overall-progress [role='progressbar']").getAttribute("aria-valuenow"), "40");
    assert.equal(await batch.locator(".batch-actions .tool-message").textContent(), "Batch check cancelled");
    assert.deepEqual(
      await batch.locator(".batch-file-row").evaluateAll((rows) => rows.map((row) => row.dataset.status)),
      ["success", "success", "cancelled", "cancelled", "cancelled"],
    );
    assert.equal(await third.getAttribute("data-status"), "cancelled");
    const jobIds = sent(page).filter((c) => c.name === "analyze_audio_file").map((c) => c.args.jobId);
    // The third file is cancelled while it is inspected or analysed: two or three analyses were asked for.
    assert.ok(jobIds.length === 2 || jobIds.length === 3, jobIds.join(" "));
    jobIds.forEach((id, i) => assert.match(id, new RegExp(`^batch-analysis-\\d+-0-${i}$`)));
    const stored = await page.evaluate(() => window.__SONVIRA_HOST__.invoke("load_analysis_history", {}));
    assert.deepEqual(stored.ok.map((entry) => entry.fileName), ["a2.wav", "a1.wav"]);
    await shoot(page, "batch-cancelled-en-1120x720");

    // 600 supported files: 500 rows and the note with the real count; an unreadable file is an error row.
    const many = file("many");
    mkdirSync(many);
    const tiny = writeShortWav(path.join(many, "take-000.wav"), { seconds: 0.05 });
    for (let i = 1; i < 600; i += 1) copyFileSync(tiny, path.join(many, `take-${String(i).padStart(3, "0")}.wav`));
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: many });
    await batch.getByRole("button", { name: "Change Folder" }).click();
    await batch.locator(".batch-warning", { hasText: "Found 600 supported files. The first 500 are shown." }).waitFor();
    assert.equal(await batch.locator(".batch-file-row").count(), 500);
    await shoot(page, "batch-500-en-1120x720");

    const mixed = file("mixed");
    mkdirSync(mixed);
    writeShortWav(path.join(mixed, "b1.wav"), { seconds: 2 });
    writeFileSync(path.join(mixed, "b2.wav"), Buffer.from("RIFF????WAVEjunk that is not audio"));
    copyFileSync(path.join(mp3Dir, "cbr_stereo_44k.mp3"), path.join(mixed, "b3.mp3"));
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: mixed });
    await batch.getByRole("button", { name: "Change Folder" }).click();
    await batch.locator(".batch-file-row").nth(2).waitFor();
    await batch.getByRole("button", { name: "Check Selected" }).click();
    await batch.locator(".batch-summary").waitFor({ timeout: 240_000 });
    assert.equal(await batch.locator(".batch-summary").textContent(), "Saved: 2 · errors: 1 · cancelled: 0");
    const broken = batch.locator(".batch-file-row[data-status=error]");
    assert.match(await broken.textContent(), /b2\.wav/);
    assert.ok((await broken.locator(".batch-file-error").textContent()).length > 0);
    assert.equal(await batch.locator(".batch-actions .tool-message").textContent(), "Batch check complete");
    // A run in which a file failed is complete but not a success.
    assert.equal(await batch.locator(".batch-actions .tool-message").getAttribute("data-tone"), "warning");

    // While a single check runs, Start is disabled.
    await chooseFile(page, path.join(mixed, "b1.wav"));
    const release = await holdNextAnalysis(page);
    await page.locator(".analyze-button").click();
    await page.locator(".analyze-button.is-analyzing").waitFor();
    assert.equal(await batch.getByRole("button", { name: "Check Selected" }).isDisabled(), true);
    release();
    await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
    // Enabled again once the check has also been saved.
    await page.waitForFunction(() => document.querySelector(".batch-actions .primary-button")?.disabled === false);
    await page.close();
  });

  it("shows every stage cleanly in Russian and English at 1120x720, 760 wide and 900x600", async () => {
    const wav = writeShortWav(file("screens.wav"), { seconds: 8 });
    for (const language of ["ru", "en"]) {
      for (const [size, viewport] of [
        ["1120x720", { width: 1120, height: 720 }],
        ["760", { width: 760, height: 900 }],
        ["900x600", { width: 900, height: 600 }],
      ]) {
        const page = await openCheck(language, viewport);
        // A recent track to offer, and no current file, so the screen opens empty.
        await page.evaluate(async (recent) => {
          await window.__SONVIRA_HOST__.invoke("add_recent_file", { path: recent });
          await window.__SONVIRA_HOST__.invoke("clear_current_session", {});
        }, wav);
        await page.reload();
        await page.waitForSelector(".app-shell");
        await skipWelcome(page);
        await page.locator(".section-button[data-section='analyzer']").click();
        await page.locator(".recent-tracks").waitFor();
        await shoot(page, `empty-${language}-${size}`);
        await chooseFile(page, wav);
        await page.locator(".intake-details > summary").click();
        await page.locator(".check-setup").scrollIntoViewIfNeeded();
        await shoot(page, `ready-${language}-${size}`);
        const release = await holdNextAnalysis(page);
        await page.locator(".analyze-button").click();
        await page.locator(".analyze-button.is-analyzing").waitFor();
        await shoot(page, `analyzing-${language}-${size}`);
        release();
        await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
        await page.locator(".check-next-actions").scrollIntoViewIfNeeded();
        await shoot(page, `result-${language}-${size}`);
        const history = await openHistory(page);
        await history.locator(".analysis-history-entry").first().locator(":scope > summary").click();
        await page.locator("details.batch-analysis > summary").click();
        await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: session.files });
        await page.locator(".batch-toolbar .secondary-button").click();
        await page.locator(".batch-file-row").first().waitFor();
        await page.locator(".analyzer-secondary-tools").scrollIntoViewIfNeeded();
        await shoot(page, `secondary-${language}-${size}`);
        await page.locator(".history-comparison").or(page.locator(".analysis-history-list")).first().scrollIntoViewIfNeeded();
        await shoot(page, `history-${language}-${size}`);
        if (language === "ru") {
          // Every panel opened: only units, format and service names and the files' own names are Latin.
          const text = await page.evaluate(() => {
            document.querySelectorAll(".analyzer-panel details").forEach((details) => (details.open = true));
            return document.querySelector(".analyzer-panel").innerText;
          });
          const withoutFiles = text.replace(/\/\S+/g, " ").replace(/[\w -]+\.(wav|flac|mp3)\b/gi, " ");
          const latin = [...new Set(withoutFiles.match(/[A-Za-z][A-Za-z0-9]*/g) ?? [])].filter((word) => !RUSSIAN_VIEW_LATIN.has(word.toLowerCase()));
          assert.deepEqual(latin, [], `Latin words in the Russian Track Check at ${size}`);
        }
        await page.close();
      }
    }
    assert.deepEqual(problems, []);
  });

  it("a 3-hour check with a full history: the result follows the analysis reply", async (t) => {
    const page = await openCheck("en");
    // The history at the store's limit of 100 entries: the page renders it beside the running check.
    await chooseFile(page, writeShortWav(file("history seed.wav"), { seconds: 3 }));
    await runCheckToResult(page);
    await (await openHistory(page)).locator(".tool-message", { hasText: "Result saved to local history" }).waitFor();
    await page.evaluate(async () => {
      const host = window.__SONVIRA_HOST__;
      const [{ id, createdAtMs, ...entry }] = (await host.invoke("load_analysis_history", {})).ok;
      for (let i = 0; i < 100; i += 1) await host.invoke("add_analysis_history_entry", { entry });
    });
    // Long tasks are watched from the page's first script on.
    await page.addInitScript(() => {
      window.__longTasks = [];
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.__longTasks.push({ start: entry.startTime, duration: entry.duration });
      }).observe({ type: "longtask", buffered: true });
    });
    await page.reload();
    await page.waitForSelector(".app-shell");
    await page.locator(".section-button[data-section='analyzer']").click();
    await page.getByText("100 checks").waitFor();

    const wav = writeSilentWav(file("three hour set.wav"), { hours: 3 });
    await chooseFile(page, wav);
    const startedAt = await page.evaluate(() => {
      window.__resultShownAt = null;
      const observer = new MutationObserver(() => {
        if (document.querySelector(".analysis-results")) {
          window.__resultShownAt = performance.now();
          observer.disconnect();
        }
      });
      observer.observe(document.body, { subtree: true, childList: true });
      return performance.now();
    });
    await page.locator(".analyze-button").click();
    await page.locator(".analysis-results").waitFor({ timeout: 1_200_000 });
    const timing = await page.evaluate((since) => {
      const reply = performance.getEntriesByType("resource").find((entry) => entry.name.includes("/invoke/analyze_audio_file"));
      const tasks = window.__longTasks.filter((task) => task.start + task.duration >= since);
      return {
        repliedAt: reply?.responseEnd ?? null,
        shownAt: window.__resultShownAt,
        longest: Math.max(0, ...tasks.map((task) => task.duration)),
        total: tasks.reduce((sum, task) => sum + task.duration, 0),
        count: tasks.length,
      };
    }, startedAt);
    t.diagnostic(
      `analysis reply ${((timing.repliedAt - startedAt) / 1000).toFixed(1)} s after the click, result ${(timing.shownAt - timing.repliedAt).toFixed(0)} ms ` +
        `after it; ${timing.count} long tasks, ${timing.total.toFixed(0)} ms in all, the longest ${timing.longest.toFixed(0)} ms`,
    );
    // The result is shown once the analysis has answered; how soon after, and how long the page's tasks take
    // meanwhile, are figures for bench/journey_figures.mjs, which reads them from the diagnostic above.
    assert.ok(timing.repliedAt !== null && timing.shownAt !== null, JSON.stringify(timing));
    assert.ok(timing.shownAt >= timing.repliedAt, JSON.stringify(timing));
    assert.match(await page.locator(".analysis-results").textContent(), /Duration10800\.00 s/);
    await clearHistoryQuietly(page);
    await page.close();
    rmSync(wav);
  });
});
