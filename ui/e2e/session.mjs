// The session every journey file stands on: one browser context, the web shells and their data folders,
// the first page in the journey's language, and an `after` that closes the browser and always ends every
// shell, also when a journey failed half-way. The helpers wait for the state a journey needs (a locator, a
// stored record, a finished animation) rather than for a fixed time.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before } from "node:test";
import { chromium } from "playwright-core";
import { CHROMIUM, CHROMIUM_FLAGS, openPage, pageInvoke, skipWelcome, startWebShell, stopWebShells, tempDir } from "./support.mjs";

export const screenshotDir = process.env.SONVIRA_SCREENSHOT_DIR ?? path.join(tmpdir(), "sonvira-screenshots");

export const DEFAULT_VIEWPORT = { width: 1120, height: 720 };

// The sidebar's Settings button and the language buttons, in either language.
const SETTINGS = /^(Settings|Настройки)$/;
const LANGUAGE_BUTTONS = { en: /^English$/, ru: /^(Русский|Russian)$/ };

// The longest entrance the screens play, with its delays, is well under this; an animation still running
// after it (one the browser does not advance) does not hold a journey up.
const SETTLE_LIMIT_MS = 3000;

/**
 * Waits until the page has come to rest: the fonts loaded, every running animation and transition that
 * ends and is shown has ended (an endless one, a spinner, is left alone, and so is one inside a closed
 * disclosure, which the browser does not play), and a frame has been drawn since. What a screenshot after
 * a resize or a screen change needs before it is taken.
 */
export async function settled(page) {
  await page.evaluate(async (limit) => {
    await document.fonts.ready;
    const ending = document.getAnimations().filter((animation) => {
      const target = animation.effect?.target;
      return (
        animation.playState === "running" &&
        Number.isFinite(animation.effect?.getComputedTiming().endTime) &&
        (!target?.checkVisibility || target.checkVisibility())
      );
    });
    const ended = Promise.all(ending.map((animation) => animation.finished.catch(() => undefined)));
    await Promise.race([ended, new Promise((done) => setTimeout(done, limit))]);
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  }, SETTLE_LIMIT_MS);
}

/**
 * Switches the interface to `language` from its Settings screen (where it stays), and waits until the page
 * shows it and the stored settings hold it: the choice is saved after a short pause, and a page opened
 * later reads it from the store.
 */
export async function setLanguage(page, language) {
  await page.locator(".sidebar").getByRole("button", { name: SETTINGS }).click();
  await page.getByRole("button", { name: LANGUAGE_BUTTONS[language] }).click();
  await page.locator(`html[lang="${language}"]`).waitFor({ state: "attached" });
  await page.waitForFunction(
    async (wanted) => (await window.__SONVIRA_HOST__.invoke("load_settings", {})).ok?.language === wanted,
    language,
    { polling: 50 },
  );
}

/**
 * Waits until the page's stored settings satisfy `holds` (given them): a change is saved after a short
 * pause, and what a later page or a reload finds is what the store holds.
 */
export function settingsStored(page, holds, what = "the stored settings") {
  return waitUntil(async () => holds(await pageInvoke(page, "load_settings")), { what });
}

// A host command as the web page sends it.
const COMMAND_REQUEST = /\/__sonvira\/invoke\//;

/**
 * Keeps, for every page of `context`, the host commands it has sent that have not been answered yet; the
 * function answered gives a page's.
 */
function commandsInFlight(context) {
  const open = new Set();
  context.on("request", (request) => {
    if (COMMAND_REQUEST.test(request.url())) open.add(request);
  });
  for (const end of ["requestfinished", "requestfailed"]) context.on(end, (request) => open.delete(request));
  return (page) => [...open].filter((request) => request.frame().page() === page);
}

/**
 * Stores `patch` over the page's settings (a language, the welcome already seen, reduced motion) and
 * loads the page again, so it starts as a page of a data folder holding those settings would.
 */
export async function seedSettings(page, patch) {
  const settings = await pageInvoke(page, "load_settings");
  await pageInvoke(page, "save_settings", { settings: { ...settings, ...patch } });
  await page.reload();
  await page.waitForSelector(".app-shell");
}

/** How far the page, and the workspace inside it, scroll sideways (0 when they do not). */
export function sidewaysOverflow(page) {
  return page.evaluate(() => {
    const body = document.querySelector(".workspace-body");
    return {
      page: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      workspace: body ? body.scrollWidth - body.clientWidth : 0,
    };
  });
}

/** Fails when the page or its workspace scrolls sideways. */
export async function noSidewaysScroll(page, label) {
  const overflow = await sidewaysOverflow(page);
  assert.equal(Math.max(overflow.page, overflow.workspace), 0, `no sideways scrolling: ${label}`);
}

/**
 * Wires `before` and `after` of the calling `describe` and answers the session they fill in:
 *   context   the browser context (persistent, its own profile folder);
 *   shell     the first web shell, on `data` (started unless `shell: false`);
 *   page      the first page on it (opened unless `page: false`), the welcome closed and in `language`;
 *   files     a folder for the journey's own files (with `files: true`);
 *   problems  the console and page errors of every page the session opened.
 * `clock` fixes the pages' calendar, `permissions` are granted to the first shell's origin, and
 * `onRequest` sees every request of the first page from its first. A journey's own `before`, registered
 * after this call, runs once the session is there.
 */
export function journeySession({
  name,
  shell: startShell = true,
  page: openFirstPage = true,
  viewport = DEFAULT_VIEWPORT,
  language = "en",
  welcome = "skip",
  files: wantFiles = false,
  clock,
  permissions,
  onRequest,
} = {}) {
  let profile;
  let unanswered = () => [];
  const folders = [];
  const session = {
    name,
    screenshotDir,
    context: null,
    shell: null,
    data: null,
    files: null,
    page: null,
    problems: [],

    /** A path in the journey's files folder. */
    file: (fileName) => path.join(session.files, fileName),

    /**
     * A new web shell on a new data folder of its own, which `prepare` (given the folder) fills before the
     * shell starts; answers { shell, data }. With `data`, a folder an earlier shell of the session ran on,
     * the shell starts on that one instead, finding what the earlier shells stored.
     */
    async startShell({ prepare, data: reused } = {}) {
      if (reused) return { shell: await startWebShell(reused), data: reused };
      const data = tempDir(`sonvira-e2e-${name}-data-`);
      folders.push(data);
      if (prepare) await prepare(data.dir);
      const shell = await startWebShell(data.dir);
      return { shell, data: data.dir };
    },

    /**
     * A new page on `shell` (the session's by default) at `viewport`. With `settings` those are stored and
     * the page loaded again (see `seedSettings`); otherwise, unless `welcome` is "keep", the welcome is
     * closed, and unless `language` is null the interface is switched to it.
     */
    async openPage({
      shell = session.shell,
      viewport: size = viewport,
      language: wanted = language,
      welcome: onWelcome = welcome,
      settings,
      initScript,
      onRequest: watch,
    } = {}) {
      const page = await openPage(session.context, shell.url, { viewport: size, problems: session.problems, onRequest: watch, initScript });
      if (settings) {
        await seedSettings(page, settings);
        return page;
      }
      if (onWelcome === "skip") await skipWelcome(page);
      if (wanted) await setLanguage(page, wanted);
      return page;
    },

    setLanguage: (wanted, page = session.page) => setLanguage(page, wanted),

    /** Opens a section from the sidebar by its shown name. */
    nav: (section, page = session.page) => page.locator(".sidebar").getByRole("button", { name: section, exact: true }).click(),

    /** A command through the page's own host object. */
    invoke: (command, args = {}, page = session.page) => pageInvoke(page, command, args),

    settled: (page = session.page) => settled(page),

    /**
     * Waits until the page has come to rest with no host command left unanswered: what a screen that loads
     * or saves on its own (after a click, on being shown) needs before its result is read. A command held
     * back on purpose by a route keeps this waiting.
     */
    async idle(page = session.page) {
      await settled(page);
      await waitUntil(() => unanswered(page).length === 0, { what: "the answers of the page's commands" });
      await settled(page);
    },

    noSidewaysScroll: (label, page = session.page) => noSidewaysScroll(page, label),

    /** A screenshot `<name>.png` of the settled page, the whole page unless `fullPage` is false. */
    async shot(shotName, { page = session.page, fullPage = true } = {}) {
      await settled(page);
      await page.screenshot({ path: path.join(screenshotDir, `${shotName}.png`), fullPage });
    },
  };

  before(async () => {
    mkdirSync(screenshotDir, { recursive: true });
    profile = tempDir(`sonvira-e2e-${name}-profile-`);
    if (wantFiles) {
      const files = tempDir(`sonvira-e2e-${name}-files-`);
      folders.push(files);
      session.files = files.dir;
    }
    session.context = await chromium.launchPersistentContext(profile.dir, { executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS });
    // A wait is for a signal, not a figure: on a saturated machine an action may take far longer than the
    // library's 30 s default before its element is ready, and a hang still ends the journey.
    session.context.setDefaultTimeout(120_000);
    unanswered = commandsInFlight(session.context);
    if (clock) await session.context.clock.setFixedTime(clock);
    if (!startShell) return;
    const first = await session.startShell();
    session.shell = first.shell;
    session.data = first.data;
    if (permissions) await session.context.grantPermissions(permissions, { origin: session.shell.origin });
    if (openFirstPage) session.page = await session.openPage({ onRequest });
  });

  after(async () => {
    try {
      await session.context?.close();
    } finally {
      await stopWebShells();
      profile?.remove();
      for (const folder of folders) folder.remove();
    }
  });

  return session;
}

/**
 * Asks `check` again until it answers something truthy, and answers that; fails after `timeout` ms with
 * `what`. For states the page cannot be asked about directly, such as a record in the store; the 50 ms
 * between the questions is only the pace of the asking.
 */
export async function waitUntil(check, { timeout = 15_000, what = "the awaited state" } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const answer = await check();
    if (answer) return answer;
    if (Date.now() > end) throw new Error(`${what} did not come within ${timeout} ms`);
    await new Promise((done) => setTimeout(done, 50));
  }
}
