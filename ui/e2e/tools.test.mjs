// The Tools screen in Chromium through the web shell against the real backend: tap tempo from the
// keyboard, copied delay and note values, the export-name rename on disk, and a stem set check.
import assert from "node:assert/strict";
import { existsSync, writeFileSync } from "node:fs";
import path from "node:path";
import { before, describe, it } from "node:test";
import { shaped, sine, writeWav } from "./audio_fixtures.mjs";
import { journeySession, screenshotDir } from "./session.mjs";
import { hook, statusLook } from "./support.mjs";

describe("Tools screen through the web shell", { timeout: 1_200_000 }, () => {
  const session = journeySession({ name: "tools", files: true, permissions: ["clipboard-read", "clipboard-write"] });
  const { problems, setLanguage } = session;
  let shell;
  let page;

  /** A quiet-ending sine: it starts at zero phase and fades out, so neither end counts as a click. */
  const tone = (seconds) => shaped(sine({ frequency: 220, amplitude: 0.4 }), (t) => Math.min(1, Math.max(0, (seconds - t) / 0.05)));

  async function openTool(id) {
    await page.locator('.section-button[data-section="bpm"]').click();
    await page.locator(`#tool-tab-${id}`).click();
    await page.locator(`#active-tool-panel[aria-labelledby="tool-tab-${id}"]`).waitFor();
  }

  const cell = (label) => page.locator(".bpm-stats > div", { hasText: label }).locator("dd");

  before(() => {
    ({ shell, page } = session);
  });

  it("tap: keyboard taps, the double-tap status, Escape resets", async () => {
    await openTool("bpm");
    const status = page.locator(".bpm-feedback");
    assert.equal(await status.textContent(), "BPM Tap ready");
    // Keys go to the window, not to a focused control.
    await page.evaluate(() => document.activeElement instanceof HTMLElement && document.activeElement.blur());
    await page.keyboard.press("Space");
    assert.equal(await status.textContent(), "Waiting for second tap");
    // The pauses between the taps are what the tap tempo measures: taps 400 ms apart, well beyond the
    // 180 ms under which a second tap counts as a double tap.
    await page.waitForTimeout(400);
    await page.keyboard.press("Enter");
    await page.waitForTimeout(400);
    await page.keyboard.press("Space");
    assert.equal(await cell("Taps").textContent(), "3");
    assert.equal(await cell("Intervals").textContent(), "2");
    assert.match(await status.textContent(), /^\d+\.\d BPM$/);
    assert.match(await page.locator(".bpm-value").textContent(), /^\d+\.\d$/);
    // Two key presses within one task are far closer than 180 ms: the first counts, the second does not.
    // The pause before them keeps the first of the two a full tap after the last one.
    await page.waitForTimeout(400);
    await page.evaluate(() => {
      for (let i = 0; i < 2; i += 1) window.dispatchEvent(new KeyboardEvent("keydown", { key: " ", code: "Space", bubbles: true }));
    });
    assert.equal(await status.textContent(), "Ignored double tap");
    assert.equal(await cell("Taps").textContent(), "4");
    // A held key taps once: its repeats (repeat: true) come long after the double-tap window and still count
    // for nothing.
    await page.waitForTimeout(400);
    await page.keyboard.down("Space");
    await page.waitForTimeout(400);
    await page.keyboard.down("Space");
    await page.keyboard.up("Space");
    assert.equal(await cell("Taps").textContent(), "5");
    await page.keyboard.press("Escape");
    assert.equal(await status.textContent(), "BPM Tap ready");
    assert.equal(await cell("Taps").textContent(), "0");
    assert.equal(await page.locator(".bpm-value").textContent(), "--");
  });

  it("delay and note: copies read back from the clipboard, Russian numbers", async () => {
    const clipboard = () => page.evaluate(() => navigator.clipboard.readText());
    await openTool("delay");
    await page.getByRole("button", { name: "Copy 750 milliseconds" }).click();
    assert.equal(await clipboard(), "750 ms");
    assert.equal(await page.locator(".tool-feedback").textContent(), "Copied: 750 ms");
    const tempo = page.getByLabel("BPM", { exact: true });
    await tempo.fill("45");
    // 1/1 dotted at 45 BPM: 4 × 1333.3 × 1.5 ms.
    await page.getByRole("button", { name: "Copy 8,000 milliseconds" }).click();
    assert.equal(await clipboard(), "8,000 ms");
    await tempo.fill("400.1");
    await page.getByRole("alert").filter({ hasText: "Enter a BPM from 20 to 400." }).waitFor();
    await tempo.fill("120");
    await page.getByRole("button", { name: "Reverb" }).click();
    assert.equal(await page.getByRole("button", { name: "Reverb" }).getAttribute("aria-pressed"), "true");
    await page.getByRole("button", { name: "Copy 31.3 milliseconds" }).click();
    assert.equal(await clipboard(), "31.3 ms");

    await openTool("note");
    await page.getByLabel("Note", { exact: true }).selectOption("B");
    await page.getByLabel("Octave", { exact: true }).selectOption("8");
    assert.equal(await page.locator(".note-frequency-value").textContent(), "7,902.1 Hz");
    await page.getByRole("button", { name: "Copy Frequency" }).click();
    assert.equal(await clipboard(), "7,902.1 Hz");

    await setLanguage("ru");
    await openTool("delay");
    await page.getByLabel("BPM", { exact: true }).fill("45");
    await page.getByRole("button", { name: "Скопировать 1\u00a0333,3 мс" }).click();
    assert.equal(await clipboard(), "1\u00a0333,3 ms");
    assert.equal(await page.locator(".tool-feedback").textContent(), "Скопировано: 1\u00a0333,3 ms");
    await openTool("note");
    await page.getByLabel("Нота", { exact: true }).selectOption("B");
    await page.getByLabel("Октава", { exact: true }).selectOption("8");
    assert.equal(await page.locator(".note-frequency-value").textContent(), "7\u00a0902,1 Hz");
    await setLanguage("en");
  });

  it("rename: conflict, same name, a refused confirmation, then a rename on disk", async () => {
    const folder = path.join(session.files, "rename");
    const source = writeWav(path.join(folder, "demo.wav"), { sampleRate: 44100, seconds: 0.2, channels: 1, generator: tone(0.2) });
    writeFileSync(path.join(folder, "demo - Master.wav"), "taken");
    await openTool("export-name");
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: source });
    await page.getByRole("button", { name: "Choose Source File" }).click();
    await page.locator(".export-source-name").filter({ hasText: "demo.wav" }).waitFor();
    assert.equal(await page.getByLabel("Track title").inputValue(), "demo");
    const preview = page.locator(".export-name-value");
    const state = page.locator(".export-conflict-state");
    assert.equal(await preview.textContent(), "demo - Master.wav");
    await page.locator('.export-conflict-state[data-conflict="true"]').waitFor();
    assert.equal(await state.textContent(), "A file with this name already exists. Nothing was overwritten.");
    const rename = page.getByRole("button", { name: "Rename Selected File" });
    const optIn = page.getByLabel("Allow renaming this selected source file");
    await optIn.check();
    assert.equal(await rename.isDisabled(), true);

    await page.getByLabel("Version").fill("");
    await state.filter({ hasText: "The preview matches the current filename." }).waitFor();
    assert.equal(await rename.isDisabled(), true);

    await page.getByLabel("Version").fill("Final");
    await state.filter({ hasText: "The destination name is available" }).waitFor();
    const answers = [];
    const onDialog = async (dialog) => {
      answers.push(dialog.message());
      if (answers.length === 1) await dialog.dismiss();
      else await dialog.accept();
    };
    page.on("dialog", onDialog);
    await rename.click();
    await page.locator(".tool-feedback").filter({ hasText: "Rename cancelled" }).waitFor();
    assert.equal(existsSync(source), true);
    await rename.click();
    await page.locator(".tool-feedback").filter({ hasText: "Renamed to demo - Final.wav" }).waitFor();
    page.off("dialog", onDialog);
    // Both names are isolated runs in the confirmation, so a control character in one cannot reorder the question.
    assert.deepEqual(answers, [
      "Rename “\u2068demo.wav\u2069” to “\u2068demo - Final.wav\u2069”? The audio data will not be changed.",
      "Rename “\u2068demo.wav\u2069” to “\u2068demo - Final.wav\u2069”? The audio data will not be changed.",
    ]);
    assert.equal(existsSync(source), false);
    assert.equal(existsSync(path.join(folder, "demo - Final.wav")), true);
    assert.equal(await page.locator(".export-source-name").textContent(), "demo - Final.wav");
    await state.filter({ hasText: "The preview matches the current filename." }).waitFor();
    assert.equal(await optIn.isChecked(), false);

    // Names the backend would refuse never reach the preview: CLOCK$ is prefixed, a C1 control blanked.
    await page.getByLabel("Version").fill("");
    for (const [title, expected] of [
      ["CLOCK$", "_CLOCK$.wav"],
      ["a\u0085b", "a b.wav"],
    ]) {
      await page.getByLabel("Track title").fill(title);
      assert.equal(await preview.textContent(), expected);
      await state.filter({ hasText: "The destination name is available" }).waitFor();
      assert.equal(await page.locator(".tool-feedback").textContent(), "Renamed to demo - Final.wav");
    }
  });

  it("stem set: table, summary and baseline switch, then cancel in the analysis phase", async () => {
    const folder = path.join(session.files, "stems");
    const clean = { sampleRate: 48000, channels: 2, bitDepth: 24 };
    writeWav(path.join(folder, "1 drums.wav"), { ...clean, seconds: 1, generator: tone(1) });
    writeWav(path.join(folder, "2 bass.wav"), { ...clean, seconds: 1 + 72 / 48000, generator: tone(1 + 72 / 48000) });
    writeWav(path.join(folder, "3 keys.wav"), { ...clean, sampleRate: 44100, seconds: 1, generator: tone(1) });
    const quiet = tone(1);
    writeWav(path.join(folder, "4 vox.wav"), { ...clean, seconds: 1, generator: (t, channel, frame) => (frame < 4 ? 0.9 : quiet(t, channel, frame)) });
    writeFileSync(path.join(folder, "notes.txt"), "not audio");

    await openTool("stems");
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: folder });
    await page.getByRole("button", { name: "Choose Stem Folder" }).click();
    await page.getByText("For check: 4 · unsupported format: 1").waitFor();
    await page.getByRole("button", { name: "Check Stem Set" }).click();
    const message = page.locator(".stem-actions .tool-message");
    await message.filter({ hasText: "Stem set check complete" }).waitFor({ timeout: 240_000 });
    const summary = page.locator(".stem-result-summary");
    assert.equal(await summary.getAttribute("data-status"), "attention");
    assert.equal(await summary.locator("strong").textContent(), "Differences found");
    const result = (name) => page.locator("tr", { hasText: name }).locator(".stem-issues-cell");
    assert.equal(await result("1 drums.wav").textContent(), "Matches baseline");
    assert.equal(await result("2 bass.wav").textContent(), "Sample count differs by +72");
    assert.equal(await result("3 keys.wav").textContent(), "Sample rate differs");
    assert.equal(await result("4 vox.wav").textContent(), "Possible click at the start");
    assert.equal(await page.locator("tr", { hasText: "3 keys.wav" }).locator("td[data-mismatch]").count(), 1);
    assert.equal(
      await summary.locator("span").textContent(),
      "Checked: 4 · parameter differences: 2 · boundary warnings: 1 · unavailable data: 0",
    );
    await page.locator(".stem-table-scroll").evaluate((element) => {
      element.scrollIntoView({ block: "end" });
      element.scrollTo({ left: element.scrollWidth });
    });
    await page.screenshot({ path: path.join(screenshotDir, "tools-stems-result-en-1120x720.png"), fullPage: true });

    await page.getByLabel("Baseline file").selectOption({ label: "2 bass.wav" });
    assert.equal(await result("1 drums.wav").textContent(), "Sample count differs by \u221272");
    assert.equal(await result("2 bass.wav").textContent(), "Matches baseline");
    assert.match(await page.locator("tr", { hasText: "2 bass.wav" }).locator(".stem-file-cell").textContent(), /Baseline$/);

    // Long stems behind a short one: the check is cancelled while a long one is analysed.
    const long = path.join(session.files, "long");
    writeWav(path.join(long, "a short.wav"), { sampleRate: 48000, seconds: 0.5, channels: 1, generator: tone(0.5) });
    for (const name of ["b long.wav", "c long.wav", "d long.wav"]) {
      writeWav(path.join(long, name), { sampleRate: 48000, seconds: 300, channels: 1, generator: tone(300) });
    }
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: long });
    await page.getByRole("button", { name: "Change Folder" }).click();
    await page.getByText("Ready to check 4 files").first().waitFor();
    // A fast machine analyses a long stem in a fraction of a second, quicker than a round trip from the
    // test, so the page itself presses Cancel the moment a long stem starts.
    await page.evaluate(() => {
      const observer = new MutationObserver(() => {
        const running = [...document.querySelectorAll('tr[data-status="analyzing"]')].some((row) => row.textContent.includes("long.wav"));
        const button = [...document.querySelectorAll("button")].find((candidate) => candidate.textContent === "Cancel Check");
        if (running && button) {
          observer.disconnect();
          button.click();
        }
      });
      observer.observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["data-status"] });
    });
    await page.getByRole("button", { name: "Check Stem Set" }).click();
    await message.filter({ hasText: /^(Stem set check cancelled|Stem set check complete|Stem set check failed)$/ }).waitFor({ timeout: 480_000 });
    assert.equal(await message.textContent(), "Stem set check cancelled");
    // What was analysed before the cancel stays checked; the running file and the rest are cancelled.
    const statuses = await page.locator("tbody tr").evaluateAll((rows) => rows.map((row) => row.getAttribute("data-status")));
    const firstCancelled = statuses.indexOf("cancelled");
    assert.equal(statuses[0], "success");
    assert.ok(firstCancelled > 0 && firstCancelled < 4, statuses.join());
    assert.deepEqual(statuses.slice(firstCancelled), statuses.slice(firstCancelled).map(() => "cancelled"));
    assert.deepEqual(statuses.slice(0, firstCancelled), statuses.slice(0, firstCancelled).map(() => "success"));
    assert.equal(await summary.locator("strong").textContent(), "Check is incomplete");
  });

  it("stem set verdict: the reason of a failing stem is in view without scrolling the table, and the summary names it, in both languages and three sizes", async () => {
    const stems = path.join(session.files, "stems");
    const texts = {
      en: { start: "Check Stem Set", done: "Stem set check complete", bass: "Sample count differs by +72", keys: "Sample rate differs" },
      ru: { start: "Проверить набор", done: "Проверка набора stems завершена", bass: "Число сэмплов отличается на +72", keys: "Другая частота дискретизации" },
    };
    for (const language of ["en", "ru"]) {
      const t = texts[language];
      await setLanguage(language);
      await openTool("stems");
      await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: stems });
      await page.locator(".stem-set-toolbar button").click();
      await page.locator(".stem-table-scroll").waitFor();
      await page.getByRole("button", { name: t.start }).click();
      await page.locator(".stem-actions .tool-message").filter({ hasText: t.done }).waitFor({ timeout: 240_000 });
      const findings = await page.locator(".stem-summary-findings li").allTextContents();
      assert.deepEqual(findings, [`2 bass.wav: ${t.bass}`, `3 keys.wav: ${t.keys}`, `4 vox.wav: ${language === "en" ? "Possible click at the start" : "Возможен щелчок в начале"}`]);
      for (const viewport of [
        { width: 1120, height: 720 },
        { width: 760, height: 720 },
        { width: 900, height: 600 },
      ]) {
        await page.setViewportSize(viewport);
        await session.settled();
        // The page scrolls the bass row into view; the table itself stays where it starts.
        const seen = await page.evaluate(() => {
          const box = document.querySelector(".stem-table-scroll");
          const row = [...box.querySelectorAll("tbody tr")].find((candidate) => candidate.textContent.includes("2 bass.wav"));
          row.querySelector(".stem-file-cell").scrollIntoView({ block: "center", inline: "nearest" });
          const reason = row.querySelector(".stem-issues-cell").getBoundingClientRect();
          const clip = box.getBoundingClientRect();
          return {
            scrolledTable: box.scrollLeft,
            wide: box.scrollWidth > box.clientWidth,
            inBox: reason.left >= clip.left - 1 && reason.right <= clip.right + 1,
            inViewport: reason.left >= 0 && reason.right <= window.innerWidth && reason.top >= 0 && reason.bottom <= window.innerHeight,
            text: row.querySelector(".stem-issues-cell").textContent,
          };
        });
        const size = `${viewport.width}x${viewport.height}`;
        assert.equal(seen.text, t.bass);
        assert.equal(seen.scrolledTable, 0, `${language} ${size}: the table was scrolled`);
        assert.ok(seen.wide, `${language} ${size}: the table keeps its width`);
        assert.ok(seen.inBox && seen.inViewport, `${language} ${size}: the reason is out of view ${JSON.stringify(seen)}`);
        await page.screenshot({ path: path.join(screenshotDir, `tools-stems-verdict-${language}-${size}.png`) });
        // Scrolled to its far end the table still shows the same column at the box's edge.
        await page.locator(".stem-table-scroll").evaluate((element) => element.scrollTo({ left: element.scrollWidth }));
        await page.screenshot({ path: path.join(screenshotDir, `tools-stems-verdict-scrolled-${language}-${size}.png`) });
        await page.locator(".stem-table-scroll").evaluate((element) => element.scrollTo({ left: 0 }));
      }
    }
    await setLanguage("en");
    await page.setViewportSize({ width: 1120, height: 720 });
    assert.deepEqual(problems, []);
  });

  it("stem set status line: idle reads as information, a read folder as success, a failed read as danger, in both languages", async () => {
    const folder = path.join(session.files, "tones");
    for (const name of ["kick.wav", "snare.wav"]) {
      writeWav(path.join(folder, name), { sampleRate: 48000, seconds: 0.5, channels: 1, generator: tone(0.5) });
    }
    const line = page.locator(".stem-actions .tool-message");
    const texts = {
      en: { idle: "Stem set check ready", ready: "Ready to check 2 files", choose: "Choose Stem Folder", change: "Change Folder" },
      ru: { idle: "Проверка набора stems готова", ready: "К проверке готово файлов: 2", choose: "Выбрать папку со stems", change: "Сменить папку" },
    };
    for (const language of ["en", "ru"]) {
      const t = texts[language];
      await setLanguage(language);
      // Another tool first, so the checker opens afresh whatever an earlier check left in it.
      await openTool("bpm");
      await openTool("stems");
      assert.equal(await line.textContent(), t.idle);
      assert.deepEqual(await statusLook(line), { tone: "info", look: "info" }, `${language}: the idle line`);
      for (const viewport of [
        { width: 1120, height: 720 },
        { width: 760, height: 900 },
        { width: 900, height: 600 },
      ]) {
        await page.setViewportSize(viewport);
        await line.scrollIntoViewIfNeeded();
        await session.settled();
        await page.screenshot({ path: path.join(screenshotDir, `tools-stems-idle-${language}-${viewport.width}x${viewport.height}.png`) });
      }
      await page.setViewportSize({ width: 1120, height: 720 });
      await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: folder });
      await page.getByRole("button", { name: t.choose }).click();
      await line.filter({ hasText: t.ready }).waitFor();
      assert.deepEqual(await statusLook(line), { tone: "success", look: "success" }, `${language}: a folder read`);
      await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: path.join(session.files, "no such folder") });
      await page.getByRole("button", { name: t.change }).click();
      await page.locator('.stem-actions .tool-message[data-tone="danger"]').waitFor();
      assert.equal((await statusLook(line)).look, "danger", `${language}: a folder that cannot be read`);
    }
    await setLanguage("en");
  });

  it("shows every tab cleanly in both languages at 1120x720, 760 wide and 900x600", async () => {
    const stems = path.join(session.files, "stems");
    for (const language of ["en", "ru"]) {
      await setLanguage(language);
      for (const viewport of [
        { width: 1120, height: 720 },
        { width: 760, height: 900 },
        { width: 900, height: 600 },
      ]) {
        await page.setViewportSize(viewport);
        const size = `${viewport.width}x${viewport.height}`;
        for (const id of ["bpm", "delay", "note", "export-name", "stems"]) {
          await openTool(id);
          if (id === "stems") {
            await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: stems });
            await page.locator(".stem-set-toolbar button").click();
            await page.locator(".stem-table-scroll").waitFor();
            await page.locator(".stem-table-scroll").evaluate((element) => {
              element.scrollIntoView({ block: "end" });
              element.scrollTo({ left: 400 });
            });
          }
          if (id === "note") await page.locator(".note-advanced summary").click();
          await session.settled();
          await page.screenshot({ path: path.join(screenshotDir, `tools-${id}-${language}-${size}.png`), fullPage: true });
          const overflow = await page.evaluate(() =>
            [document.documentElement, ...document.querySelectorAll(".workspace-body, .tools-panel")].map(
              (element) => element.scrollWidth - element.clientWidth,
            ),
          );
          assert.deepEqual(overflow, overflow.map(() => 0), `no sideways scrolling of ${id} at ${size} in ${language}`);
          // Labels drawn in capitals keep their units as written: no "HZ", "MS" or "DBTP".
          const shouted = await page.evaluate(() =>
            [...document.querySelectorAll("#active-tool-panel *")]
              .filter((element) => getComputedStyle(element).textTransform === "uppercase")
              .map((element) => element.innerText)
              .filter((text) => /(^|[^\p{L}])(HZ|KHZ|MS|МС|DB|DBTP|DBFS)([^\p{L}]|$)/u.test(text)),
          );
          assert.deepEqual(shouted, [], `units upper-cased in ${id} at ${size} in ${language}`);
        }
      }
    }
    await page.setViewportSize({ width: 1120, height: 720 });
    assert.deepEqual(problems, []);
  });
});
