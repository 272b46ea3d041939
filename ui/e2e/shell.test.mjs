// The application frame in Chromium through the web shell: navigation, the command palette, toasts,
// settings that survive a reload and a close, density and reduced motion, and screenshots of the frame.
import assert from "node:assert/strict";
import { once } from "node:events";
import { describe, it } from "node:test";
import { journeySession, settingsStored } from "./session.mjs";
import { skipWelcome } from "./support.mjs";

// A step that hangs (a page call that never answers) fails its test instead of holding the run.
describe("application frame through the web shell", { timeout: 960_000 }, () => {
  // Every page is opened on a shell of its own, and every shell runs on the one data folder, so what one
  // page stored is what the next one starts with.
  const session = journeySession({ name: "shell", shell: false, page: false });
  const { problems } = session;
  let data;
  let shell;

  async function openPage(viewport = { width: 1120, height: 720 }) {
    ({ shell, data } = await session.startShell({ data }));
    const page = await session.openPage({ shell, viewport, language: null, welcome: "keep" });
    // Every check here stands on the stored settings.
    const answer = await page.evaluate(() => window.__SONVIRA_HOST__.invoke("load_settings", {}));
    assert.ok("ok" in answer, `load_settings answered ${JSON.stringify(answer)}`);
    return page;
  }

  /** Closes the page and stops its web shell (one that does not end within 3 s of SIGTERM is killed). */
  async function closePage(page) {
    await page.close();
    await shell.stop();
  }

  const title = (page) => page.locator("#workspace-title").textContent();

  /** Opens the palette and waits until its search field has the focus, so typed keys reach it. */
  async function openPalette(page) {
    await page.keyboard.press("Control+k");
    await page.waitForFunction(() => document.activeElement?.classList.contains("command-search"), null, { timeout: 40_000 });
  }

  it("offers the welcome at first start, and Skip stores that it was seen", { timeout: 360_000 }, async () => {
    let page = await openPage();
    const welcome = page.getByRole("dialog", { name: "Начните с трека, а не с настроек" });
    await welcome.waitFor();
    await session.shot("welcome-ru-1120x720", { page, fullPage: false });
    await welcome.getByRole("button", { name: "Пока пропустить" }).click();
    await welcome.waitFor({ state: "detached" });
    await settingsStored(page, (settings) => settings.onboardingVersion > 0, "the welcome stored as seen");
    await closePage(page);

    page = await openPage();
    // The frame is marked once the settings are in and the welcome is decided, in the update that would
    // render the welcome.
    await page.locator("main.app-shell[data-started]").waitFor();
    await session.settled(page);
    assert.equal(await page.getByRole("dialog").count(), 0);
    await closePage(page);
  });

  it("navigates between sections and marks the shown one", { timeout: 360_000 }, async () => {
    const page = await openPage();
    await skipWelcome(page);
    assert.equal(await title(page), "Начать");
    await page.getByRole("button", { name: "Проверка трека" }).click();
    assert.equal(await title(page), "Проверка трека");
    assert.equal(await page.locator(".app-shell").getAttribute("data-section"), "analyzer");
    const button = page.locator('.section-button[data-section="analyzer"]');
    assert.equal(await button.getAttribute("data-active"), "true");
    assert.equal(await button.getAttribute("aria-current"), "page");
    await page.getByRole("button", { name: "Инструменты" }).click();
    assert.equal(await title(page), "Инструменты");
    assert.equal(await page.locator('.section-button[data-section="analyzer"]').getAttribute("data-active"), "false");
    await closePage(page);
  });

  it("finds only Check Track for rms in the palette, runs it and shows a toast", { timeout: 360_000 }, async () => {
    const page = await openPage();
    await skipWelcome(page);
    await openPalette(page);
    assert.equal(await page.getByRole("option").count(), 12);
    await page.keyboard.type("rms");
    await page.waitForFunction(() => document.querySelectorAll(".command-option").length === 1, null, { timeout: 40_000 });
    assert.deepEqual(await page.locator(".command-option .command-title").allTextContents(), ["Проверить трек"]);
    await page.keyboard.press("Enter");
    await page.getByRole("dialog", { name: "Палитра команд" }).waitFor({ state: "detached" });
    assert.equal(await title(page), "Проверка трека");
    const toast = page.locator(".ui-toast");
    assert.equal(await toast.getAttribute("role"), "status");
    assert.match(await toast.textContent(), /Проверить трек/);
    await page.getByRole("button", { name: "Закрыть уведомление" }).click();
    await toast.waitFor({ state: "detached" });

    await openPalette(page);
    await page.keyboard.type("nothing like this");
    await page.getByRole("status").filter({ hasText: "Команд не найдено" }).waitFor({ timeout: 40_000 });
    await page.keyboard.press("Escape");
    await page.getByRole("dialog").waitFor({ state: "detached" });
    await closePage(page);
  });

  it("keeps a settings change across a reload and applies density and reduced motion", { timeout: 360_000 }, async () => {
    let page = await openPage();
    await skipWelcome(page);
    await page.getByRole("button", { name: "Настройки" }).click();
    await page.getByRole("button", { name: "English" }).click();
    assert.equal(await title(page), "Settings");
    await page.getByRole("button", { name: "Compact" }).click();
    await page.getByRole("checkbox", { name: "Reduce motion" }).check();
    const frame = page.locator(".app-shell");
    assert.equal(await frame.getAttribute("data-density"), "compact");
    assert.equal(await frame.getAttribute("data-reduce-motion"), "true");
    assert.equal(await page.locator(".sidebar").evaluate((element) => element.getBoundingClientRect().width), 196);
    const duration = await page.locator(".workspace-body").evaluate((element) => getComputedStyle(element).animationDuration);
    assert.ok(Number.parseFloat(duration) < 0.001, `animation lasts ${duration}`);
    await settingsStored(
      page,
      (settings) => settings.language === "en" && settings.interfaceDensity === "compact" && settings.reduceMotion === true,
      "English, the compact frame and reduced motion stored",
    );
    assert.equal(await page.locator(".settings-save-error").count(), 0);

    await page.reload();
    await page.waitForSelector(".app-shell");
    await page.waitForFunction(() => document.getElementById("workspace-title")?.textContent === "Start");
    assert.equal(await frame.getAttribute("data-density"), "compact");
    assert.equal(await frame.getAttribute("data-reduce-motion"), "true");
    await page.getByRole("button", { name: "Settings" }).click();
    assert.equal(await page.getByRole("button", { name: "English" }).getAttribute("aria-pressed"), "true");

    // back to the comfortable frame with motion for the screenshots
    await page.getByRole("button", { name: "Comfortable" }).click();
    await page.getByRole("checkbox", { name: "Reduce motion" }).uncheck();
    assert.equal(await page.locator(".sidebar").evaluate((element) => element.getBoundingClientRect().width), 220);
    await settingsStored(
      page,
      (settings) => settings.interfaceDensity === "comfortable" && settings.reduceMotion === false,
      "the comfortable frame with motion stored",
    );
    await closePage(page);
  });

  it("saves the pending change before the window closes", { timeout: 360_000 }, async () => {
    let page = await openPage();
    await skipWelcome(page);
    const settingsButton = page.getByRole("button", { name: /^(Settings|Настройки)$/ });
    await settingsButton.click();
    // The change and the close request leave the page in the same task, so the save is still on its way
    // when the close arrives; the page must hold the close until it is stored.
    // The event stream breaks off when the shell ends with the page still open; that is expected here.
    page.removeAllListeners("console");
    const origin = shell.origin;
    const token = shell.token;
    // The language control's buttons are Russian, then English; the change picks the one not shown now.
    const chosen = await page.evaluate(
      ({ origin: base, token: secret }) => {
        const buttons = [...document.querySelectorAll(".segmented-control")[0].querySelectorAll("button")];
        const index = buttons.findIndex((button) => button.getAttribute("aria-pressed") === "false");
        buttons[index].click();
        void fetch(`${base}/__test/close-request`, {
          method: "POST",
          headers: { "X-Sonvira-Token": secret, "Content-Type": "application/json" },
          body: "null",
        });
        return index === 0 ? "ru" : "en";
      },
      { origin, token },
    );
    if (shell.child.exitCode === null && shell.child.signalCode === null) await once(shell.child, "exit");
    assert.equal(shell.child.exitCode, 0, "the web shell ends once the page destroyed its window");
    await page.close();

    page = await openPage();
    const expected = chosen === "ru" ? "Начать" : "Start";
    await page.waitForFunction((text) => document.getElementById("workspace-title")?.textContent === text, expected);
    await closePage(page);
  });

  it("shows the frame cleanly at 1120x720 and 760 wide in both languages", { timeout: 360_000 }, async () => {
    for (const [language, viewport] of [
      ["ru", { width: 1120, height: 720 }],
      ["ru", { width: 760, height: 900 }],
      ["en", { width: 1120, height: 720 }],
      ["en", { width: 760, height: 900 }],
    ]) {
      const page = await openPage(viewport);
      // The welcome is decided once the stored settings are in, so the title is in the stored language.
      await skipWelcome(page);
      const settingsName = language === "ru" ? "Настройки" : "Settings";
      const shown = (await title(page)) === "Start" ? "en" : "ru";
      if (shown !== language) await session.setLanguage(language, page);
      const size = `${viewport.width}x${viewport.height}`;
      await page.getByRole("button", { name: settingsName }).click();
      await session.shot(`settings-${language}-${size}`, { page });
      await openPalette(page);
      const query = language === "ru" ? "откр" : "open";
      await page.keyboard.type(query);
      await page.waitForFunction((typed) => document.activeElement?.value === typed, query);
      await session.shot(`palette-${language}-${size}`, { page, fullPage: false });
      await page.keyboard.press("Escape");
      await page.getByRole("button", { name: language === "ru" ? "Начать" : "Start" }).click();
      await page.waitForFunction((text) => document.getElementById("workspace-title")?.textContent === text, language === "ru" ? "Начать" : "Start");
      // The Start screen loads the latest work on its own; the picture is of the loaded screen.
      await session.idle(page);
      await session.shot(`start-${language}-${size}`, { page });
      await session.noSidewaysScroll(size, page);
      await closePage(page);
    }
    assert.deepEqual(problems, []);
  });
  it("opens the licence notices from Settings and comes back, in both languages and three sizes", { timeout: 360_000 }, async () => {
    const page = await openPage();
    await skipWelcome(page);
    for (const [language, entry, back, program] of [
      ["en", "Licences", "Back to Settings", "Program core"],
      ["ru", "Лицензии", "Назад к настройкам", "Ядро программы"],
    ]) {
      await session.setLanguage(language, page);
      await page.getByRole("button", { name: language === "ru" ? "Настройки" : "Settings" }).click();
      await page.getByRole("button", { name: entry }).click();
      const text = page.locator(".licence-notice-text");
      await text.filter({ hasText: "Package: react" }).waitFor();
      assert.equal(await page.evaluate(() => document.activeElement?.textContent?.trim()), back);
      for (const viewport of [{ width: 1120, height: 720 }, { width: 760, height: 900 }, { width: 900, height: 600 }]) {
        await page.setViewportSize(viewport);
        const size = `${viewport.width}x${viewport.height}`;
        await session.noSidewaysScroll(`licences ${language} ${size}`, page);
        assert.equal(await text.evaluate((element) => element.scrollWidth - element.clientWidth), 0);
        await session.shot(`licences-${language}-${size}`, { page, fullPage: false });
      }
      await page.setViewportSize({ width: 1120, height: 720 });
      await page.getByRole("button", { name: program }).click();
      await text.filter({ hasText: "Upstream-Name: webkitgtk" }).waitFor();
      await session.noSidewaysScroll(`program licences ${language}`, page);
      await page.getByRole("button", { name: back }).click();
      await page.locator(".settings-grid").waitFor();
      assert.equal(await page.evaluate(() => document.activeElement?.textContent?.trim()), entry);
    }
    await closePage(page);
    assert.deepEqual(problems, []);
  });
});
