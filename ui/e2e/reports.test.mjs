// Analysis reports in Chromium through the web shell against the real backend: the HTML report from a
// history entry and from Export Report, opened as a page of its own; the JSON backup and its import
// with and without the local path; refused backups; saves that fail into a missing folder, a read-only
// disk and a full disk, each saying why. Dialogs are answered through the shell's test hooks and their
// requests read back.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { before, describe, it } from "node:test";
import { pulse, writeWav } from "./audio_fixtures.mjs";
import { failingFolders, saveFailureCauses } from "./failing_folders.mjs";
import { journeySession, screenshotDir } from "./session.mjs";
import { hook } from "./support.mjs";

describe("analysis reports through the web shell", { timeout: 2_400_000 }, () => {
  // Each step opens pages of its own on the one shell.
  const session = journeySession({ name: "reports", page: false, files: true });
  const { problems, file } = session;
  let context;
  let shell;

  before(() => {
    ({ context, shell } = session);
  });

  /** A page in the given language on Track Check. */
  async function openCheck(language = "en", viewport = { width: 1120, height: 720 }) {
    const page = await session.openPage({ viewport, language });
    await page.locator(".section-button[data-section='analyzer']").click();
    await page.locator(".analyzer-panel").waitFor();
    return page;
  }

  async function checkFile(page, filePath) {
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: filePath });
    await page.locator(".drop-zone").click();
    await page.locator(".intake-details .ui-disclosure__title", { hasText: path.basename(filePath) }).waitFor();
    await page.locator(".analyze-button").click();
    await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
  }

  async function openHistory(page) {
    const history = page.locator("details.analysis-history");
    if (!(await history.evaluate((el) => el.open))) await history.locator(":scope > summary").click();
    return history;
  }

  async function openEntry(history, index = 0) {
    const entry = history.locator(".analysis-history-entry").nth(index);
    if (!(await entry.evaluate((el) => el.open))) await entry.locator(":scope > summary").click();
    return entry;
  }

  async function openMenu(entry) {
    const menu = entry.locator("details.history-export-menu");
    if (!(await menu.evaluate((el) => el.open))) await menu.locator(":scope > summary").click();
    await menu.locator(".history-export-menu-content").waitFor();
    return menu;
  }

  async function dialogRequests() {
    return hook(shell, "GET", "/__test/dialog-requests");
  }

  async function lastDialog(count) {
    const requests = await dialogRequests();
    assert.equal(requests.length, count + 1, "one dialog was asked for");
    return requests.at(-1);
  }

  const message = (history) => history.locator(":scope > .tool-message");

  async function noSidewaysScroll(page) {
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `the page scrolls sideways by ${overflow}px`);
  }

  async function shoot(page, name) {
    await noSidewaysScroll(page);
    await page.screenshot({ path: path.join(screenshotDir, `reports-${name}.png`), fullPage: true });
  }

  /** The saved report opened as a page of its own, under its own policy; shots at two widths and in print. */
  async function viewReport(reportPath, name) {
    const pageProblems = [];
    const page = await context.newPage();
    page.on("console", (m) => {
      if (m.type() === "error" || m.type() === "warning") pageProblems.push(m.text());
    });
    page.on("pageerror", (error) => pageProblems.push(String(error)));
    await page.setViewportSize({ width: 1120, height: 720 });
    await page.goto(pathToFileURL(reportPath).href);
    const view = {
      heading: await page.locator("h1").textContent(),
      sections: await page.locator("main > section > h2, main > section > .section-heading > h2").allTextContents(),
      lang: await page.locator("html").getAttribute("lang"),
      text: await page.locator("main").innerText(),
      background: await page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor),
    };
    await shoot(page, `${name}-1120x720`);
    await page.setViewportSize({ width: 760, height: 720 });
    await shoot(page, `${name}-760`);
    await page.emulateMedia({ media: "print" });
    view.printBackground = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    await page.screenshot({ path: path.join(screenshotDir, `reports-${name}-print.png`), fullPage: true });
    await page.close();
    assert.deepEqual(pageProblems, []);
    return view;
  }

  const wav = (name, gain = 0.5) =>
    writeWav(file(name), { sampleRate: 48000, seconds: 5, channels: 2, bitDepth: 24, generator: pulse({ bpm: 120, gain }) });

  it("export HTML: from Export Report and from a history entry, opened as its own page in both languages", async () => {
    const track = wav("Final Mix (v3).wav");
    const page = await openCheck("en");
    await checkFile(page, track);
    const history = await openHistory(page);
    await history.locator(".tool-message", { hasText: "Result saved to local history" }).waitFor();

    // Export Report of the current check: the chosen path gets its extension.
    let asked = (await dialogRequests()).length;
    await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: file("from-results") });
    await page.locator(".check-more-actions > summary").click();
    await page.getByRole("button", { name: "Export Report" }).click();
    await message(history).filter({ hasText: `Report saved: ${file("from-results.html")}` }).waitFor();
    await page.locator(".ui-toast", { hasText: "Report saved:" }).first().waitFor();
    await page.locator(".check-more-actions").scrollIntoViewIfNeeded();
    await shoot(page, "export-report-en-1120x720");
    const request = await lastDialog(asked);
    assert.deepEqual(request, {
      kind: "save",
      options: { title: "Save Sonvira Report", defaultPath: "Final-Mix-v3-sonvira-report.html", filters: [{ name: "HTML", extensions: ["html"] }], language: "en" },
    });
    const fromResults = readFileSync(file("from-results.html"), "utf8");
    assert.ok(!fromResults.includes(track), "Export Report leaves the local path out");

    // From the history entry, with the path; an upper-case extension is kept as chosen.
    const entry = await openEntry(history);
    const menu = await openMenu(entry);
    assert.equal(await menu.locator(".history-export-privacy input").isChecked(), false);
    await shoot(page, "menu-en-1120x720");
    await menu.locator(".history-export-privacy input").check();
    asked = (await dialogRequests()).length;
    await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: file("entry.HTML") });
    await menu.getByRole("button", { name: "HTML Report" }).click();
    await message(history).filter({ hasText: `Report saved: ${file("entry.HTML")}` }).waitFor();
    assert.equal((await lastDialog(asked)).options.title, "Save Sonvira Report");
    assert.ok(readFileSync(file("entry.HTML"), "utf8").includes(track), "the ticked path is in the report");

    const english = await viewReport(file("entry.HTML"), "report-en");
    assert.equal(english.heading, "Final Mix (v3).wav");
    assert.equal(english.lang, "en");
    assert.deepEqual(english.sections.slice(0, 4), ["Result", "Why this result", "What is good", "Recommended actions"]);
    assert.equal(english.background, "rgb(245, 246, 243)");
    assert.equal(english.printBackground, "rgb(255, 255, 255)");

    // A second mount of the menu starts without the path again.
    await page.locator(".section-button[data-section='home']").click();
    await page.locator(".section-button[data-section='analyzer']").click();
    const again = await openMenu(await openEntry(await openHistory(page)));
    assert.equal(await again.locator(".history-export-privacy input").isChecked(), false);
    await page.close();

    const russianPage = await openCheck("ru");
    const russianHistory = await openHistory(russianPage);
    const russianMenu = await openMenu(await openEntry(russianHistory));
    await shoot(russianPage, "menu-ru-1120x720");
    await russianPage.setViewportSize({ width: 760, height: 720 });
    await shoot(russianPage, "menu-ru-760");
    await russianPage.setViewportSize({ width: 1120, height: 720 });
    asked = (await dialogRequests()).length;
    await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: file("отчёт.html") });
    await russianMenu.getByRole("button", { name: "Отчёт HTML" }).click();
    await message(russianHistory).filter({ hasText: "Отчёт сохранён:" }).waitFor();
    assert.equal((await lastDialog(asked)).options.title, "Сохранить отчёт Sonvira");
    const russian = await viewReport(file("отчёт.html"), "report-ru");
    assert.equal(russian.lang, "ru");
    assert.deepEqual(russian.sections.slice(0, 2), ["Итог", "Почему такая оценка"]);
    assert.match(russian.text, /Путь к исходному файлу не включён/);
    await russianPage.close();
    assert.deepEqual(problems, []);
  });

  it("backup and restore: without the path the entry comes back with its file missing; with the path it is whole", async () => {
    const track = wav("backup take.wav", 0.3);
    const page = await openCheck("en");
    await page.evaluate(() => window.__SONVIRA_HOST__.invoke("clear_analysis_history", {}));
    const history = await openHistory(page);

    for (const includePath of [false, true]) {
      // A fresh check each round: the entry imported in the first round no longer holds the real path.
      await checkFile(page, track);
      await message(history).filter({ hasText: "Result saved to local history" }).waitFor();
      const backup = file(includePath ? "with-path.json" : "without-path");
      let menu = await openMenu(await openEntry(history));
      if (includePath) await menu.locator(".history-export-privacy input").check();
      let asked = (await dialogRequests()).length;
      await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: backup });
      await menu.getByRole("button", { name: "JSON Backup" }).click();
      const written = includePath ? backup : `${backup}.json`;
      await message(history).filter({ hasText: `Report saved: ${written}` }).waitFor();
      assert.deepEqual((await lastDialog(asked)).options, {
        title: "Save Sonvira JSON Backup",
        defaultPath: "backup-take-sonvira-report.json",
        filters: [{ name: "JSON", extensions: ["json"] }],
        language: "en",
      });
      const saved = JSON.parse(readFileSync(written, "utf8"));
      assert.equal(saved.privacy.localPathIncluded, includePath);
      assert.equal(saved.entry.path, includePath ? track : null);

      page.once("dialog", (dialog) => dialog.accept());
      await history.getByRole("button", { name: "Clear History" }).click();
      await history.locator(".analysis-history-empty").waitFor();

      // Import, held at the read so that the importing state can be looked at.
      let release;
      const released = new Promise((resolve) => (release = resolve));
      await page.route("**/__sonvira/invoke/read_analysis_json_report", async (route) => {
        const response = await route.fetch();
        await released;
        await route.fulfill({ response });
      }, { times: 1 });
      asked = (await dialogRequests()).length;
      await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: written });
      await history.getByRole("button", { name: "Import JSON" }).click();
      await history.getByRole("button", { name: "Importing" }).waitFor();
      assert.equal(await history.getByRole("button", { name: "Importing" }).isDisabled(), true);
      if (!includePath) await shoot(page, "importing-en-1120x720");
      release();
      await message(history).filter({ hasText: "Report imported to local history" }).waitFor();
      assert.deepEqual((await lastDialog(asked)).options, {
        title: "Import Sonvira JSON Backup",
        multiple: false,
        directory: false,
        canCreateDirectories: false,
        fileAccessMode: "scoped",
        filters: [{ name: "JSON", extensions: ["json"] }],
        language: "en",
      });

      const entry = await openEntry(history);
      assert.match(await entry.locator(":scope > summary").textContent(), /backup take\.wav/);
      if (includePath) {
        // The entry's path check has answered.
        await session.idle(page);
        assert.equal(await entry.locator(".history-file-missing").count(), 0);
        assert.equal(await entry.getByRole("button", { name: "Run Again" }).isDisabled(), false);
      } else {
        await entry.locator(".history-file-missing").waitFor();
        assert.equal(await entry.getByRole("button", { name: "Run Again" }).isDisabled(), true);
      }

      // Both exports work from the imported entry.
      menu = await openMenu(entry);
      await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: file(`imported-${includePath}.html`) });
      await menu.getByRole("button", { name: "HTML Report" }).click();
      await message(history).filter({ hasText: `imported-${includePath}.html` }).waitFor();
      menu = await openMenu(entry);
      await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: file(`imported-${includePath}.json`) });
      await menu.getByRole("button", { name: "JSON Backup" }).click();
      await message(history).filter({ hasText: `imported-${includePath}.json` }).waitFor();
      assert.ok(existsSync(file(`imported-${includePath}.json`)));

      await entry.getByRole("button", { name: "Open Result" }).click();
      await page.locator(".analyzer-panel[data-stage=result] .analysis-results").waitFor();
    }
    await page.close();
    assert.deepEqual(problems, []);
  });

  it("bad backups and failures: a truncated file, a newer schema, a cancelled dialog, a missing folder", async () => {
    const page = await openCheck("en");
    const history = await openHistory(page);
    const before = await history.locator(".analysis-history-entry").count();
    assert.ok(before > 0);
    const good = readFileSync(file("with-path.json"), "utf8");
    writeFileSync(file("truncated.json"), good.slice(0, Math.floor(good.length / 2)));
    const newer = JSON.parse(good);
    newer.reportSchemaVersion = 2;
    writeFileSync(file("newer.json"), JSON.stringify(newer));

    for (const [name, shown] of [
      ["truncated.json", "This file is not a valid Sonvira report"],
      ["newer.json", "This report version is not supported by the installed Sonvira version"],
    ]) {
      await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: file(name) });
      await history.getByRole("button", { name: "Import JSON" }).click();
      await message(history).filter({ hasText: shown }).waitFor();
      await page.locator(".ui-toast", { hasText: shown }).first().waitFor();
    }

    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: null });
    await history.getByRole("button", { name: "Import JSON" }).click();
    await message(history).filter({ hasText: "JSON import cancelled" }).waitFor();
    assert.equal(await history.locator(".analysis-history-entry").count(), before);

    await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: null });
    let menu = await openMenu(await openEntry(history));
    await menu.getByRole("button", { name: "HTML Report" }).click();
    await message(history).filter({ hasText: "Report export cancelled" }).waitFor();

    await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: file("no-such-folder/report.html") });
    menu = await openMenu(await openEntry(history));
    await menu.getByRole("button", { name: "HTML Report" }).click();
    await message(history).filter({ hasText: "The chosen folder does not exist." }).waitFor();
    await page.locator(".ui-toast", { hasText: "Could not export the report" }).waitFor();
    assert.equal(existsSync(file("no-such-folder")), false);
    await page.close();
    assert.deepEqual(problems, []);
  });

  it("a save that fails says why: a missing folder, a read-only disk, a full disk and a locked folder, as HTML and JSON in both languages", async () => {
    const folders = failingFolders(file("failing"));
    try {
      const causes = saveFailureCauses(folders);
      const words = {
        en: { html: "HTML Report", json: "JSON Backup", failed: "Could not export the report", cancelled: "Report export cancelled" },
        ru: { html: "Отчёт HTML", json: "Копия JSON", failed: "Не удалось экспортировать отчёт", cancelled: "Экспорт отчёта отменён" },
      };
      const viewports = [{ width: 1120, height: 720 }, { width: 760, height: 720 }, { width: 900, height: 600 }];
      for (const language of ["ru", "en"]) {
        const page = await openCheck(language);
        const history = await openHistory(page);
        for (const [index, cause] of causes.entries()) {
          const viewport = viewports[index % viewports.length];
          await page.setViewportSize(viewport);
          for (const kind of ["html", "json"]) {
            const target = path.join(cause.folder, `report.${kind}`);
            // A cancelled save first, so that the reason shown next is this save's own.
            await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: null });
            await (await openMenu(await openEntry(history))).getByRole("button", { name: words[language][kind] }).click();
            await message(history).filter({ hasText: words[language].cancelled }).waitFor();
            await hook(shell, "POST", "/__test/dialog", { kind: "save", answer: target });
            const menu = await openMenu(await openEntry(history));
            await menu.getByRole("button", { name: words[language][kind] }).click();
            // The reason stands beside the entry; the toast says what failed. Nothing is left in the folder.
            await message(history).filter({ hasText: cause[language] }).waitFor();
            await page.locator(".ui-toast", { hasText: words[language].failed }).first().waitFor();
            assert.equal(existsSync(target), false, `${target} was not written`);
            if (kind === "html") {
              // The toast sits over the foot of the screen; dismissed, the reason it covered is in view.
              await page.locator(".ui-toast__dismiss").first().click();
              await message(history).scrollIntoViewIfNeeded();
              await shoot(page, `save-failed-${language}-${path.basename(cause.folder)}-${viewport.width}x${viewport.height}`);
            }
          }
        }
        await page.close();
      }
      assert.equal(existsSync(folders.missing), false);
      assert.deepEqual(folders.contents(folders.readOnly), []);
      assert.deepEqual(folders.contents(folders.full), ["filler.bin"]);
      assert.deepEqual(folders.contents(folders.locked), []);
    } finally {
      folders.unmount();
    }
    assert.deepEqual(problems, []);
  });

  it("lays out the menu and the import at 760 px and the 900x600 minimum in both languages", async () => {
    for (const language of ["en", "ru"]) {
      for (const viewport of [{ width: 760, height: 720 }, { width: 900, height: 600 }, { width: 1120, height: 720 }]) {
        const page = await openCheck(language, viewport);
        const history = await openHistory(page);
        const menu = await openMenu(await openEntry(history));
        await menu.locator(".history-export-privacy input").focus();
        await page.keyboard.press("Space");
        assert.equal(await menu.locator(".history-export-privacy input").isChecked(), true);
        await shoot(page, `menu-${language}-${viewport.width}x${viewport.height}`);
        let release;
        const released = new Promise((resolve) => (release = resolve));
        await page.route("**/__sonvira/invoke/read_analysis_json_report", async (route) => {
          const response = await route.fetch();
          await released;
          await route.fulfill({ response });
        }, { times: 1 });
        await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: file("newer.json") });
        await history.locator(".analysis-history-heading .secondary-button").click();
        // While the import runs every export menu is disabled: the one left open keeps its shape, and a
        // press neither shuts nor opens it.
        const summary = history.locator(".history-export-menu > summary").first();
        await page.waitForFunction(() => document.querySelector(".history-export-menu > summary")?.getAttribute("aria-disabled") === "true");
        assert.equal(await menu.evaluate((el) => el.open), true);
        await summary.click();
        assert.equal(await menu.evaluate((el) => el.open), true);
        await shoot(page, `importing-${language}-${viewport.width}x${viewport.height}`);
        release();
        await history.locator(".history-export-menu > summary:not([aria-disabled])").first().waitFor();
        await page.close();
      }
    }
    assert.deepEqual(problems, []);
  });
});
