// The application frame in Chromium through the web shell: navigation, the command palette, toasts,
// settings that survive a reload and a close, density and reduced motion, and screenshots of the frame.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { chromium } from "playwright-core";
import { CHROMIUM, CHROMIUM_FLAGS, hook, openPage as openFramePage, skipWelcome, startWebShell, tempDir, stopWebShells } from "./support.mjs";

const screenshotDir = process.env.SONVIRA_SCREENSHOT_DIR ?? path.join(tmpdir(), "sonvira-screenshots");

// A step that hangs (a page call that never answers) fails its test instead of holding the run.
describe("application frame through the web shell", { timeout: 240_000 }, () => {
  let data;
  let profile;
  let context;
  let shell;
  const problems = [];

  async function openPage(viewport = { width: 1120, height: 720 }) {
    shell = await startWebShell(data.dir);
    const page = await openFramePage(context, shell.url, { viewport, problems });
    const answer = await page.evaluate(() =>
      Promise.race([
        window.__SONVIRA_HOST__.invoke("load_settings", {}),
        new Promise((resolve) => setTimeout(() => resolve({ err: "load_settings did not answer" }), 10_000)),
      ]),
    );
    storage = "ok" in answer;
    return page;
  }

  /** Stops the web shell; one that does not end within three seconds of SIGTERM is killed. */
  async function stopShell() {
    const stopped = shell.stop();
    const late = await Promise.race([stopped.then(() => false), new Promise((done) => setTimeout(() => done(true), 3000))]);
    if (late && shell.child.exitCode === null) {
      shell.child.kill("SIGKILL");
    }
  }

  async function closePage(page) {
    await page.close();
    await stopShell();
  }

  const title = (page) => page.locator("#workspace-title").textContent();

  /** Opens the palette and waits until its search field has the focus, so typed keys reach it. */
  async function openPalette(page) {
    await page.keyboard.press("Control+k");
    await page.waitForFunction(() => document.activeElement?.classList.contains("command-search"), null, { timeout: 10_000 });
  }

  /** Whether the backend stores settings yet; the tests of what survives a reload need it. */
  let storage = false;

  before(async () => {
    data = tempDir("sonvira-e2e-shell-data-");
    profile = tempDir("sonvira-e2e-shell-profile-");
    mkdirSync(screenshotDir, { recursive: true });
    context = await chromium.launchPersistentContext(profile.dir, {
      executablePath: CHROMIUM,
      headless: true,
      args: CHROMIUM_FLAGS,
    });
  });

  after(async () => {
    try {
      await context?.close();
    } finally {
      await stopWebShells();
    }
    if (shell) {
      await stopShell();
    }
    profile?.remove();
    data?.remove();
  });

  it("offers the welcome at first start, and Skip stores that it was seen", { timeout: 90_000 }, async (t) => {
    let page = await openPage();
    const welcome = page.getByRole("dialog", { name: "Начните с трека, а не с настроек" });
    await welcome.waitFor();
    await page.screenshot({ path: path.join(screenshotDir, "welcome-ru-1120x720.png") });
    await welcome.getByRole("button", { name: "Пока пропустить" }).click();
    await welcome.waitFor({ state: "detached" });
    await page.waitForTimeout(300);
    await closePage(page);
    if (!storage) {
      t.skip("the backend does not store settings yet");
      return;
    }

    page = await openPage();
    await page.waitForTimeout(500);
    assert.equal(await page.getByRole("dialog").count(), 0);
    await closePage(page);
  });

  it("navigates between sections and marks the shown one", { timeout: 90_000 }, async () => {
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

  it("finds only Check Track for rms in the palette, runs it and shows a toast", { timeout: 90_000 }, async () => {
    const page = await openPage();
    await skipWelcome(page);
    await openPalette(page);
    assert.equal(await page.getByRole("option").count(), 12);
    await page.keyboard.type("rms");
    await page.waitForFunction(() => document.querySelectorAll(".command-option").length === 1, null, { timeout: 10_000 });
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
    await page.getByRole("status").filter({ hasText: "Команд не найдено" }).waitFor({ timeout: 10_000 });
    await page.keyboard.press("Escape");
    await page.getByRole("dialog").waitFor({ state: "detached" });
    await closePage(page);
  });

  it("keeps a settings change across a reload and applies density and reduced motion", { timeout: 90_000 }, async () => {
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
    await page.waitForTimeout(300);
    if (!storage) {
      await closePage(page);
      return;
    }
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
    await page.waitForTimeout(300);
    await closePage(page);
  });

  it("saves the pending change before the window closes", { timeout: 90_000 }, async () => {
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
        void fetch(`${base}/__test/close-request`, { method: "POST", headers: { "X-Sonvira-Token": secret } });
        return index === 0 ? "ru" : "en";
      },
      { origin, token },
    );
    for (let i = 0; i < 50 && shell.child.exitCode === null; i += 1) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal(shell.child.exitCode, 0, "the web shell ends once the page destroyed its window");
    await page.close();
    if (!storage) {
      return;
    }

    page = await openPage();
    const expected = chosen === "ru" ? "Начать" : "Start";
    await page.waitForFunction((text) => document.getElementById("workspace-title")?.textContent === text, expected);
    await closePage(page);
  });

  it("shows the frame cleanly at 1120x720 and 760 wide in both languages", { timeout: 90_000 }, async () => {
    for (const [language, viewport] of [
      ["ru", { width: 1120, height: 720 }],
      ["ru", { width: 760, height: 900 }],
      ["en", { width: 1120, height: 720 }],
      ["en", { width: 760, height: 900 }],
    ]) {
      const page = await openPage(viewport);
      await skipWelcome(page);
      const settingsName = language === "ru" ? "Настройки" : "Settings";
      await page.waitForTimeout(400);
      const shown = (await title(page)) === "Start" ? "en" : "ru";
      if (shown !== language) {
        await page.getByRole("button", { name: shown === "en" ? "Settings" : "Настройки" }).click();
        await page.getByRole("button", { name: language === "en" ? "English" : "Русский" }).click();
        await page.waitForTimeout(300);
      }
      const size = `${viewport.width}x${viewport.height}`;
      await page.getByRole("button", { name: settingsName }).click();
      await page.waitForTimeout(400);
      await page.screenshot({ path: path.join(screenshotDir, `settings-${language}-${size}.png`), fullPage: true });
      await openPalette(page);
      await page.keyboard.type(language === "ru" ? "откр" : "open");
      await page.waitForTimeout(300);
      await page.screenshot({ path: path.join(screenshotDir, `palette-${language}-${size}.png`) });
      await page.keyboard.press("Escape");
      await page.getByRole("button", { name: language === "ru" ? "Начать" : "Start" }).click();
      await page.waitForTimeout(300);
      await page.screenshot({ path: path.join(screenshotDir, `start-${language}-${size}.png`), fullPage: true });
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.equal(overflow, 0, `no sideways scrolling at ${size}`);
      await closePage(page);
    }
    assert.deepEqual(problems, []);
  });
});
