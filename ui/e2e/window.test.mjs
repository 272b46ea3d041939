// The real desktop window under Xvfb, driven through WebKitWebDriver: it opens at 1120x720 centred, shows the
// interface from its own origin under the policy, a command goes to the backend and back, a progress event
// sent from a worker thread reaches the page, it cannot be made smaller than 900x600, and it stays on its
// origin. The page is styled as in Chromium: the sheet's rules apply, the bundled font and a served picture
// load, the font and its licence and the two licence notices answer the page's own fetch, the frame's boxes
// sit where the web shell's page puts them, and Track Check opens and the Ear Lab's test sound plays.
// Its open, folder and save dialogs carry their titles, start in the home folder and then in the last one used,
// and a folder path typed into the folder dialog with Enter chooses the folder; the focus comes back to the
// control that opened the dialog. In Compare the A/B switch and the loudness match box keep the focus that the
// keyboard used them with; covered whole by another window, the window holds its endless animations still;
// and notes typed just before the window is closed are stored, by its close button as by SIGTERM; a close
// right after Save in a report's save dialog waits for the report; and a second start on the same data folder
// brings the window forward and ends (without a session bus it opens no window and says one is open). Screenshots (Russian and English) are kept in
// the build folder.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, it } from "node:test";
import { chromium } from "playwright-core";
import { sine, writeWav } from "./audio_fixtures.mjs";
import { CHROMIUM, CHROMIUM_FLAGS, buildDir, freePort, startWebShell, tempDir, stopWebShells, webDriverClient, windowScreenshot } from "./support.mjs";

// The frame's main boxes, compared between the window and Chromium.
const here = path.dirname(fileURLToPath(import.meta.url));
const FRAME_BOXES = [".app-shell", ".sidebar", ".workspace-header", ".workspace-body"];
function frameBoxes(selectors) {
  return selectors.map((selector) => {
    const box = document.querySelector(selector)?.getBoundingClientRect();
    return box ? { selector, x: box.x, y: box.y, width: box.width, height: box.height } : { selector };
  });
}

let base;
let driver;
let session;
let data;
let closeTrigger;
let dialogs;

const { wd, s, run, runAsync } = webDriverClient(() => ({ base, session }));

// Starts the program's window in a new session of the driver, on the test's data folder.
async function openWindow() {
  const created = await wd("POST", "/session", {
    capabilities: {
      alwaysMatch: {
        "webkitgtk:browserOptions": { binary: path.join(buildDir, "sonvira-window-test"), args: ["--automation"] },
      },
    },
  });
  session = created.sessionId;
  await waitFor(
    async () => (await run("return document.readyState === 'complete' && !!document.getElementById('root')?.firstElementChild")) === true,
    "the interface",
  );
}

// Waits until the window, and with it the program, is gone: the driver then drops the session.
async function windowGone() {
  await waitFor(async () => {
    try {
      await wd("GET", s("/url"));
      return false;
    } catch (error) {
      return /no such window|invalid session id/.test(String(error));
    }
  }, "the window to go");
  session = null;
}

// Runs `body` with a window of its own on a fresh data folder, opened through a driver of its own whose
// environment has `environment` laid over this process's; the test's own driver, session and dialogs come
// back afterwards. `body` gets `startProgram(stdio)`, which starts the program itself on the same folder and
// environment; whatever it started is ended with the window.
async function withOwnWindow(prefix, environment, body) {
  const folder = tempDir(prefix);
  const orders = path.join(folder.dir, "orders");
  mkdirSync(orders);
  const env = { ...process.env, XDG_DATA_HOME: folder.dir, ...environment };
  const port = await freePort();
  const ownDriver = spawn("WebKitWebDriver", [`--port=${port}`], { stdio: "ignore", env: { ...env, SONVIRA_WINDOW_TEST_DIALOGS: orders } });
  const saved = { base, session, dialogs };
  const started = [];
  const startProgram = (stdio) => {
    const child = spawn(path.join(buildDir, "sonvira"), [], { stdio, env });
    started.push(child);
    return child;
  };
  try {
    if (session) await wd("DELETE", s("")).catch(() => undefined);
    base = `http://127.0.0.1:${port}`;
    session = null;
    dialogs = orders;
    await waitFor(async () => (await fetch(base + "/status").catch(() => null))?.ok === true, "the window's own driver");
    await openWindow();
    await body(startProgram);
  } finally {
    for (const child of started) if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
    if (session) await wd("DELETE", s("")).catch(() => undefined);
    ownDriver.kill("SIGTERM");
    ({ base, session, dialogs } = saved);
    session = null;
    folder.remove();
  }
}

// A wait for a signal: its limit only ends a hung run, so it is far above what a saturated machine takes.
async function waitFor(check, what, timeoutMs = 60_000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The native dialogs, as the window's test program reports them and carries out the test's orders.
// The reports so far, in order, for the message of a step that met another dialog than it asked for.
const dialogReports = [];
async function nextDialog() {
  const report = path.join(dialogs, "dialog.json");
  await waitFor(async () => existsSync(report), "a native dialog");
  const { serial, shown, buttons, ...dialog } = JSON.parse(readFileSync(report, "utf8"));
  rmSync(report);
  dialogReports.push({ serial, shown, title: dialog.title, buttons });
  assert.equal(shown, 1, `one dialog on screen at a time: ${JSON.stringify(dialogReports)}`);
  return dialog;
}
// Gives the shown dialog its order and waits until the test program has carried it out: it takes the order
// away in the step that carries it out. The page's focus says nothing of it, as a native dialog never takes
// the page's focus away; a step that went on before would meet this dialog still on screen.
async function orderDialog(order) {
  const file = path.join(dialogs, "dialog-do");
  writeFileSync(file, order);
  await waitFor(async () => !existsSync(file), `the dialog to ${order.split(" ")[0]}`);
}
// A key pressed as the user does on the focused control: Enter by default.
const pressKey = (value = "\uE007") =>
  wd("POST", s("/actions"), { actions: [{ type: "key", id: "keyboard", actions: [{ type: "keyDown", value }, { type: "keyUp", value }] }] });
const pressEnter = () => pressKey();
// Gives the window's test program an order for the window itself and waits until it has taken it.
async function orderWindow(order) {
  const file = path.join(dialogs, "window-do");
  writeFileSync(file, order);
  await waitFor(async () => !existsSync(file), `the window to ${order.split(" ")[0]}`);
}
// Hands the page a file dropped at the middle of an element, as the window reports a drop from the desktop.
const dropOn = (selector, index, filePath) =>
  run(`
    const box = document.querySelectorAll(arguments[0])[arguments[1]].getBoundingClientRect();
    const position = { x: Math.round((box.left + box.width / 2) * devicePixelRatio), y: Math.round((box.top + box.height / 2) * devicePixelRatio) };
    for (const type of ["enter", "drop"]) window.__sonvira_host_event("window:drag-drop", JSON.stringify({ type, paths: [arguments[2]], position }));
    return null;`, [selector, index, filePath]);
const focusedControl = () => run("const e = document.activeElement; return e ? `${e.tagName}.${e.className} ${e.textContent.trim().slice(0, 40)}` : null");
const focusIs = (selector) => run("return document.activeElement === document.querySelector(arguments[0])", [selector]);
// Puts the focus on the control and, once it holds it, presses Enter there.
async function enterOn(selector) {
  await waitFor(async () => {
    await run("document.querySelector(arguments[0])?.focus(); return null", [selector]);
    return focusIs(selector);
  }, `the focus on ${selector}`);
  await pressEnter();
}

// Stores `language` (the welcome seen) and reloads the page, which then shows the started frame in it.
async function showInLanguage(language) {
  await runAsync(`
    const done = arguments[arguments.length - 1];
    const host = window.__SONVIRA_HOST__;
    host.invoke("load_settings", {}).then((answer) => host.invoke("save_settings", { settings: { ...answer.ok, language: arguments[0], onboardingVersion: 5 } })).then(() => done(null));`, [language]);
  await wd("POST", s("/refresh"), {});
  await waitFor(async () => (await run("return !!document.querySelector('main.app-shell[data-started]')")) === true, "the started frame");
}

// Waits for the entry animations to end (the meter picture's scan runs forever) and for the frame after them,
// so that a screenshot shows the page at rest.
const settled = () =>
  runAsync(`
    const done = arguments[arguments.length - 1];
    const ending = document.getAnimations().filter((animation) => animation.effect?.getTiming().iterations !== Infinity);
    Promise.all(ending.map((animation) => animation.finished.catch(() => null)))
      .then(() => new Promise((frame) => requestAnimationFrame(() => requestAnimationFrame(frame))))
      .then(() => done(null));`);

describe("desktop window", () => {
  before(async () => {
    assert.ok(process.env.DISPLAY, "run under xvfb-run");
    data = tempDir("sonvira-window-data-");
    const port = await freePort();
    base = `http://127.0.0.1:${port}`;
    closeTrigger = path.join(data.dir, "close-now");
    dialogs = path.join(data.dir, "dialogs");
    mkdirSync(dialogs);
    driver = spawn("WebKitWebDriver", [`--port=${port}`], {
      stdio: "ignore",
      env: { ...process.env, XDG_DATA_HOME: data.dir, SONVIRA_WINDOW_TEST_CLOSE: closeTrigger, SONVIRA_WINDOW_TEST_DIALOGS: dialogs },
    });
    await waitFor(async () => {
      try {
        return (await fetch(base + "/status")).ok;
      } catch {
        return false;
      }
    }, "WebKitWebDriver");
    await openWindow();
  });

  after(async () => {
    await stopWebShells();
    if (session) await wd("DELETE", s("")).catch(() => undefined);
    driver?.kill("SIGTERM");
    data?.remove();
  });

  it("opens at 1120x720, centred, showing the interface from its own origin", async () => {
    assert.equal(await wd("GET", s("/url")), "sonvira://localhost/index.html");
    assert.equal(await wd("GET", s("/title")), "Sonvira");
    const rect = await wd("GET", s("/window/rect"));
    assert.equal(rect.width, 1120);
    assert.equal(rect.height, 720);
    const screen = await run("return [screen.width, screen.height]");
    assert.equal(rect.x, Math.round((screen[0] - 1120) / 2));
    assert.equal(rect.y, Math.round((screen[1] - 720) / 2));
    assert.equal(await run("return document.documentElement.lang"), "ru");
    assert.equal(await run("return window.__SONVIRA_HOST__.kind"), "gtk");
  });

  it("sends a command to the backend and gets its answer and its rejection", async () => {
    const answers = await runAsync(`
      const done = arguments[arguments.length - 1];
      const host = window.__SONVIRA_HOST__;
      Promise.all([
        host.invoke("cancel_audio_analysis", { jobId: "analysis-1" }),
        host.invoke("Load_settings", {}),
        host.invoke("add_recent_file", { path: 5 }),
      ]).then(done, (e) => done(String(e)));`);
    assert.deepEqual(answers, [
      { ok: false },
      { err: "Command Load_settings not found" },
      { err: "invalid args `path` for command `add_recent_file`: invalid type: integer `5`, expected a string" },
    ]);
  });

  it("receives a progress event sent from a worker thread", async () => {
    const payload = await runAsync(`
      const done = arguments[arguments.length - 1];
      window.__SONVIRA_HOST__.onEvent((name, id, payload) => {
        if (name === "analysis-progress") done(payload);
      });`);
    assert.equal(payload.jobId, "window-smoke");
    assert.ok(payload.progress >= 0 && payload.progress <= 1);
  });

  it("enforces the policy: an inline script does not run and outside pages do not open", async () => {
    const inline = await runAsync(`
      const done = arguments[arguments.length - 1];
      const script = document.createElement("script");
      script.textContent = "window.__inlineRan = true;";
      document.head.appendChild(script);
      setTimeout(() => done(window.__inlineRan === true), 200);`);
    assert.equal(inline, false);
    assert.equal(await run("return window.open('https://example.com/') === null"), true);
    await run("location.href = 'https://example.com/'; return null");
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await wd("GET", s("/url")), "sonvira://localhost/index.html");
  });

  it("opens Track Check at its empty stage with the drop zone", async () => {
    // The welcome may be offered on a fresh data folder; it is closed first. The frame is marked started in the
    // update that would show it.
    await waitFor(async () => (await run("return !!document.querySelector('main.app-shell[data-started]')")) === true, "the started frame");
    await run(`
      const skip = [...document.querySelectorAll("button")].find((b) => /^(Пока пропустить|Skip for now)$/.test(b.textContent.trim()));
      if (skip) skip.click();
      return null;`);
    await waitFor(async () => (await run("return !document.querySelector('.onboarding-welcome')")) === true, "the welcome to close");
    await run("document.querySelector(\".section-button[data-section='analyzer']\").click(); return null");
    await waitFor(
      async () => (await run("return document.querySelector('.analyzer-panel')?.getAttribute('data-stage') ?? null")) === "empty",
      "Track Check",
    );
    assert.equal(await run("return document.querySelector('.drop-zone')?.textContent"), "Выберите или перетащите аудиофайлWAV / AIFF / FLAC / MP3");
    const png = await windowScreenshot(wd, session);
    writeFileSync(path.join(buildDir, "window-check.png"), png);
  });

  it("titles its open and folder dialogs, starts them in the home folder, then in the last one used, and takes a typed folder path", async () => {
    const home = process.env.HOME;
    const folder = path.join(data.dir, "tracks");
    mkdirSync(folder);
    const track = path.join(folder, "mix.wav");
    writeWav(track, { seconds: 1, generator: sine({ frequency: 440 }) });
    // Enter on the drop zone opens the track dialog; cancelled, it gives the focus back to the drop zone.
    await enterOn(".drop-zone");
    assert.deepEqual(await nextDialog(), { title: "Открыть трек для проверки", action: "open", folder: home });
    await orderDialog("cancel");
    await waitFor(() => focusIs(".drop-zone"), "the focus back on the drop zone");
    // The batch folder: Ctrl+L, the folder's path and Enter choose it, as the accept button would.
    await run("document.querySelector('.batch-analysis').open = true; return null");
    await enterOn(".batch-toolbar button");
    assert.deepEqual(await nextDialog(), { title: "Выбрать папку для пакетной проверки", action: "select-folder", folder: home });
    await orderDialog(`type ${folder}`);
    await waitFor(async () => (await run("return document.querySelector('.batch-folder-path')?.textContent ?? null")) === folder, "the chosen folder");
    // The next dialog starts where the last one ended.
    await enterOn(".drop-zone");
    assert.deepEqual(await nextDialog(), { title: "Открыть трек для проверки", action: "open", folder });
    await orderDialog("cancel");
    await waitFor(() => focusIs(".drop-zone"), "the focus back on the drop zone");
    await run("document.querySelector('.batch-analysis').open = false; return null");
  });

  it("keeps the history as it is behind a save dialog and gives the focus back to the export menu", async () => {
    // A checked track gives the history its entry.
    await enterOn(".drop-zone");
    await nextDialog();
    await orderDialog(`type ${path.join(data.dir, "tracks", "mix.wav")}`);
    await waitFor(async () => (await run("return document.querySelector('.analyzer-panel')?.getAttribute('data-stage')")) === "ready", "the chosen track");
    await run("document.querySelector('.analyze-button').click(); return null");
    await waitFor(async () => (await run("return document.querySelectorAll('.analysis-history-entry').length")) === 1, "the saved check", 120_000);
    await run(`
      document.querySelector(".analysis-history").open = true;
      document.querySelector(".analysis-history-entry").open = true;
      document.querySelector(".history-export-menu > summary").click();
      window.__historyRebuilt = 0;
      new MutationObserver((changes) => { window.__historyRebuilt += changes.filter((change) => change.type === "childList").length; })
        .observe(document.querySelector(".analysis-history-list"), { childList: true, subtree: true });
      return null;`);
    // No dialog is up before the export's own: a report waiting here would be one that no step opened.
    const early = path.join(dialogs, "dialog.json");
    if (existsSync(early)) {
      assert.fail(`a dialog showed before the export asked for one: ${readFileSync(early, "utf8")} after ${JSON.stringify(dialogReports)}`);
    }
    await enterOn(".history-export-menu-buttons button");
    const shown = await nextDialog();
    const focused = await run("const e = document.activeElement; return e ? e.tagName + '.' + e.className : null");
    // The save dialog starts in the folder the track was chosen from, as the open dialogs do.
    assert.deepEqual(
      (({ title, action, folder }) => ({ title, action, folder }))(shown),
      { title: "Сохранить отчёт Sonvira", action: "save", folder: path.join(data.dir, "tracks") },
      `focus on ${focused}; dialogs reported: ${JSON.stringify(dialogReports)}`,
    );
    // While the dialog is up the entry stays open and its rows are not made again.
    assert.deepEqual(await run("return [document.querySelector('.analysis-history-entry').open, window.__historyRebuilt]"), [true, 0]);
    await orderDialog("cancel");
    await waitFor(async () => /Экспорт отчёта отменён/.test(await run("return document.querySelector('.analysis-history').textContent")), "the cancelled export");
    // The menu the report was chosen from has shut; the focus is on its summary, where Enter opens it again.
    await waitFor(() => focusIs(".history-export-menu > summary"), "the focus on the export menu");
    await pressEnter();
    await waitFor(async () => (await run("return document.querySelector('.history-export-menu').open")) === true, "the menu to open");
  });

  it("opens Start with its five task cards and the production planner from its card", async () => {
    await run("document.querySelector(\".section-button[data-section='home']\").click(); return null");
    await waitFor(async () => (await run("return document.querySelectorAll('.start-action-grid [data-action]').length")) === 5, "the Start cards");
    await settled();
    writeFileSync(path.join(buildDir, "window-start.png"), await windowScreenshot(wd, session));
    await run("document.querySelector('.start-action-grid [data-action=production]').click(); return null");
    // The planner is its own chunk, loaded on first use from the window's scheme.
    await waitFor(async () => (await run("return !!document.querySelector('.production-profile-intro')")) === true, "the production planner");
    await settled();
    writeFileSync(path.join(buildDir, "window-start-production.png"), await windowScreenshot(wd, session));
    // The wizard's first question reads as its step's title in the window's engine too: larger than the line
    // under it.
    await run("document.querySelector('.production-profile-intro button').click(); return null");
    await waitFor(async () => (await run("return !!document.querySelector('.production-step-title')")) === true, "the wizard's first step");
    await settled();
    const sizes = await run(`
      const size = (selector) => parseFloat(getComputedStyle(document.querySelector(selector)).fontSize);
      return { title: size(".production-step-title"), body: size(".production-step-body") };`);
    assert.ok(sizes.title > sizes.body, `the question is ${sizes.title} px over a ${sizes.body} px body`);
    writeFileSync(path.join(buildDir, "window-wizard-step.png"), await windowScreenshot(wd, session));
    await run("document.querySelector(\".section-button[data-section='home']\").click(); return null");
  });

  it("shows the page styled: the sheet's rules and tokens apply, the bundled font and a served picture load", async () => {
    const styled = await runAsync(`
      const done = arguments[arguments.length - 1];
      (async () => {
        await document.fonts.ready;
        const picture = new Image();
        picture.src = "favicon.svg";
        const pictureWidth = await picture.decode().then(() => picture.naturalWidth, () => 0);
        const sheet = await fetch(document.styleSheets[0].href);
        done({
          rules: [...document.styleSheets].reduce((count, s) => count + s.cssRules.length, 0),
          sheetType: sheet.headers.get("Content-Type"),
          background: getComputedStyle(document.querySelector(".app-shell")).backgroundColor,
          sidebarWidth: document.querySelector(".sidebar").getBoundingClientRect().width,
          bodyFont: getComputedStyle(document.body).fontFamily,
          noto: [...document.fonts].filter((f) => f.family.replace(/"/g, "") === "Noto Sans").map((f) => f.status),
          notoReady: document.fonts.check('14px "Noto Sans"'),
          pictureWidth,
        });
      })().catch((error) => done(String(error)));`);
    assert.equal(typeof styled, "object", String(styled));
    assert.ok(styled.rules > 100, `the style sheet holds ${styled.rules} rules`);
    assert.equal(styled.sheetType, "text/css; charset=utf-8");
    assert.equal(styled.background, "rgb(11, 13, 16)");
    assert.equal(styled.sidebarWidth, 220);
    assert.match(styled.bodyFont, /^"?Noto Sans"?,/);
    assert.deepEqual(styled.noto, ["loaded"]);
    assert.equal(styled.notoReady, true);
    assert.ok(styled.pictureWidth > 0, "the served picture decodes");
  });

  it("answers the page's fetch of the bundled font and its licence under the window's policy", async () => {
    const fetched = await runAsync(`
      const done = arguments[arguments.length - 1];
      (async () => {
        await document.fonts.ready;
        // The font the style sheet's @font-face names, and the licence the main script names beside it.
        const sheet = document.styleSheets[0].href;
        const fontName = (await (await fetch(sheet)).text()).match(/NotoSans-Regular-[\\w-]+\\.ttf/)[0];
        const font = new URL(fontName, sheet).href;
        const script = document.querySelector("script[type=module]").src;
        const licenceName = (await (await fetch(script)).text()).match(/OFL-Noto-Sans-[\\w-]+\\.txt/)[0];
        const licence = new URL(licenceName, script).href;
        const answers = await Promise.all([fetch(font), fetch(licence)]);
        done({
          font,
          licence,
          ok: answers.map((answer) => answer.ok),
          types: answers.map((answer) => answer.headers.get("Content-Type")),
          fontBytes: (await answers[0].arrayBuffer()).byteLength,
          licenceText: (await answers[1].text()).slice(0, 200),
        });
      })().catch((error) => done(String(error)));`);
    assert.equal(typeof fetched, "object", String(fetched));
    assert.match(fetched.font, /^sonvira:\/\/localhost\/assets\/NotoSans-Regular-[\w-]+\.ttf$/);
    assert.match(fetched.licence, /^sonvira:\/\/localhost\/assets\/OFL-Noto-Sans-[\w-]+\.txt$/);
    assert.deepEqual(fetched.ok, [true, true]);
    assert.equal(fetched.types[1], "text/plain; charset=utf-8");
    assert.ok(fetched.fontBytes > 100_000, `the font holds ${fetched.fontBytes} bytes`);
    assert.match(fetched.licenceText, /SIL Open Font License/i);
  });

  it("builds a project PDF in a worker of the window's own origin", async () => {
    // The worker file as the build emitted it; the page starts the same file when a project is exported.
    const workerName = readdirSync(path.resolve(here, "../dist/assets")).find((name) => /^projectPdfWorker-[\w-]+\.js$/.test(name));
    assert.ok(workerName, "the build emits the PDF worker");
    const built = await runAsync(
      `
      const done = arguments[arguments.length - 1];
      (async () => {
        const sheet = document.styleSheets[0].href;
        const fontName = (await (await fetch(sheet)).text()).match(/NotoSans-Regular-[\\w-]+\\.ttf/)[0];
        const fontBytes = new Uint8Array(await (await fetch(new URL(fontName, sheet))).arrayBuffer());
        const created = await window.__SONVIRA_HOST__.invoke("create_track_project", { name: "Window Single" });
        const project = created.ok.find((each) => each.name === "Window Single");
        const worker = new Worker(new URL("/assets/" + arguments[0], location.href), { type: "module" });
        const answer = await new Promise((resolve) => {
          worker.onmessage = (event) => resolve(event.data);
          worker.onerror = (event) => resolve({ error: "worker error: " + (event.message || "no message") });
          worker.postMessage({ id: 1, project, language: "en", fontBytes }, [fontBytes.buffer]);
        });
        worker.terminate();
        done(answer.bytes ? { head: String.fromCharCode(...answer.bytes.slice(0, 5)), size: answer.bytes.length } : answer);
      })().catch((error) => done({ error: String(error) }));`,
      [workerName],
    );
    assert.equal(built.error, undefined, String(built.error));
    assert.equal(built.head, "%PDF-");
    assert.ok(built.size > 2_000, `the PDF holds ${built.size} bytes`);
  });

  it("serves both licence notices under /licenses/ as plain text", async () => {
    const notices = await runAsync(`
      const done = arguments[arguments.length - 1];
      Promise.all(["/licenses/interface-notices.txt", "/licenses/backend-notices.txt"].map(async (name) => {
        const answer = await fetch(new URL(name, location.href));
        return { url: answer.url, ok: answer.ok, type: answer.headers.get("Content-Type"), text: await answer.text() };
      })).then(done, (error) => done(String(error)));`);
    assert.ok(Array.isArray(notices), String(notices));
    const [ui, backend] = notices;
    assert.equal(ui.url, "sonvira://localhost/licenses/interface-notices.txt");
    for (const notice of notices) {
      assert.equal(notice.ok, true);
      assert.equal(notice.type, "text/plain; charset=utf-8");
    }
    assert.match(ui.text, /^Package: react$/m);
    assert.match(ui.text, /^Package: pdf-lib$/m);
    assert.ok(backend.text.includes("Upstream-Name: webkitgtk"));
  });

  it("lays the frame out as Chromium does through the web shell", async () => {
    const viewport = await run("return { width: window.innerWidth, height: window.innerHeight }");
    assert.deepEqual(viewport, { width: 1120, height: 720 });
    const inWindow = await run(`return (${frameBoxes})(arguments[0])`, [FRAME_BOXES]);
    const webData = tempDir("sonvira-window-web-data-");
    const profile = tempDir("sonvira-window-chromium-");
    const shell = await startWebShell(webData.dir);
    const context = await chromium.launchPersistentContext(profile.dir, {
      executablePath: CHROMIUM,
      headless: true,
      args: CHROMIUM_FLAGS,
      viewport,
    });
    try {
      const page = await context.newPage();
      await page.goto(shell.url);
      await page.waitForSelector(".workspace-body");
      await page.evaluate(() => document.fonts.ready);
      const inChromium = await page.evaluate(frameBoxes, FRAME_BOXES);
      for (const [index, box] of inWindow.entries()) {
        const other = inChromium[index];
        for (const key of ["x", "y", "width", "height"]) {
          assert.ok(
            typeof box[key] === "number" && Math.abs(box[key] - other[key]) <= 3,
            `${box.selector} ${key}: window ${box[key]}, Chromium ${other[key]}`,
          );
        }
      }
    } finally {
      await context.close();
      await shell.stop();
      profile.remove();
      webData.remove();
    }
  });

  it("takes a screenshot in Russian and in English", async () => {
    const shot = async (name) => {
      const png = await windowScreenshot(wd, session);
      assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
      assert.ok(png.length > 1000);
      writeFileSync(path.join(buildDir, name), png);
    };
    await shot("window-smoke.png");
    const saved = await runAsync(`
      const done = arguments[arguments.length - 1];
      const host = window.__SONVIRA_HOST__;
      host.invoke("load_settings", {})
        .then((answer) => host.invoke("save_settings", { settings: { ...answer.ok, language: "en" } }))
        .then((answer) => done(answer.ok?.language ?? answer.err), (error) => done(String(error)));`);
    assert.equal(saved, "en");
    await run("location.reload(); return null");
    await waitFor(
      async () =>
        (await run("return document.readyState === 'complete' && /Settings/.test(document.querySelector('.sidebar')?.textContent ?? '')")) === true,
      "the English interface",
    );
    await run("return document.fonts.ready.then(() => null)");
    await settled();
    await shot("window-smoke-en.png");
  });

  it("plays the Ear Lab test sound from a WebDriver click: the context runs and is closed after 1,320 ms", async () => {
    // The welcome is marked seen so that the frame answers clicks, then the page starts again.
    await runAsync(`
      const done = arguments[arguments.length - 1];
      const host = window.__SONVIRA_HOST__;
      host.invoke("load_settings", {}).then((answer) =>
        host.invoke("save_settings", { settings: { ...answer.ok, onboardingVersion: 5 } })).then(() => done(null));`);
    // The old document is marked, so that the wait below sees the new one. The frame is started once the stored
    // settings are in; a section chosen before that would give way to Start again.
    await run("window.__earReloading = true; location.reload(); return null");
    await waitFor(
      async () =>
        (await run(
          "return window.__earReloading !== true && !!document.querySelector('main.app-shell[data-started]')",
        ).catch(() => false)) === true,
      "the frame",
    );
    await run("document.querySelector('.section-button[data-section=training]').click(); return null");
    await waitFor(async () => (await run("return !!document.querySelector('.ear-start-button')")) === true, "the Ear Lab");
    await run("document.querySelector('.ear-start-button').click(); return null");
    await waitFor(async () => (await run("return !!document.querySelector('.ear-play-level')")) === true, "the safety view");
    // Every context the page creates logs its states, when its voice was scheduled and when it was closed.
    await run(`
      window.__earContexts = [];
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor() {
          super();
          const born = performance.now();
          const log = { states: [this.state], scheduledAfterMs: null, closedAfterMs: null };
          window.__earContexts.push(log);
          this.addEventListener("statechange", () => log.states.push(this.state));
          const createBufferSource = this.createBufferSource.bind(this);
          this.createBufferSource = () => {
            log.scheduledAfterMs ??= performance.now() - born;
            return createBufferSource();
          };
          const close = this.close.bind(this);
          this.close = () => {
            log.closedAfterMs = performance.now() - born;
            return close();
          };
        }
      };
      return null;`);
    writeFileSync(path.join(buildDir, "window-ear-lab.png"), await windowScreenshot(wd, session));
    // The audio back end of a fresh web process may need longer to start than one short playback lasts on a
    // loaded machine, so up to three plays are made; every one must last its 1,320 ms, and one must run.
    const logs = [];
    for (let attempt = 0; attempt < 3 && !logs.some((log) => log.states.includes("running")); attempt += 1) {
      const found = await wd("POST", s("/element"), { using: "css selector", value: ".ear-play-level" });
      await wd("POST", s(`/element/${Object.values(found)[0]}/click`), {});
      await waitFor(
        async () => (await run(`return window.__earContexts[${attempt}]?.states.includes("closed") === true`)) === true,
        "the context to close",
        15000,
      );
      logs.push(await run(`return window.__earContexts[${attempt}]`));
    }
    for (const log of logs) {
      // The playback lasts from the scheduling of its voice; rendering before it takes what the machine needs,
      // and a loaded machine may close it late: the close comes no sooner than the sound's end (when exactly
      // it is timed is the playback module's own test).
      const lasted = log.closedAfterMs - log.scheduledAfterMs;
      assert.ok(lasted >= 1320, `closed ${lasted} ms after the voice was scheduled`);
      assert.equal(log.states[0], "suspended");
      assert.equal(log.states.at(-1), "closed");
    }
    assert.ok(logs.some((log) => log.states.includes("running")), JSON.stringify(logs));
  });

  it("keeps the focus on the A/B switch and on the loudness match box that the keyboard used", async () => {
    const folder = path.join(data.dir, "compare");
    mkdirSync(folder);
    const files = [path.join(folder, "mix.wav"), path.join(folder, "reference.wav")];
    writeWav(files[0], { seconds: 3, generator: sine({ frequency: 220, amplitude: 0.4 }) });
    writeWav(files[1], { seconds: 3, generator: sine({ frequency: 330, amplitude: 0.2 }) });
    await run("document.querySelector(\".section-button[data-section='reference']\").click(); return null");
    await waitFor(async () => (await run("return document.querySelectorAll('.reference-file-picker').length")) === 2, "the Compare slots");
    await dropOn(".reference-file-picker", 0, files[0]);
    await waitFor(async () => (await run("return document.querySelectorAll('.reference-file-name[title]').length")) === 1, "slot A loaded");
    await dropOn(".reference-file-picker", 1, files[1]);
    await waitFor(async () => (await run("return !!document.querySelector('.compare-slot-control')")) === true, "the A/B workspace");
    const slot = (index) => `.compare-slot-control button:nth-child(${index + 1})`;
    const box = ".compare-loudness-toggle input";
    // What the view shows once the command the control sent has been answered.
    const settledOn = async (check) =>
      waitFor(async () => (await run("return !document.querySelector('.reference-player [aria-busy=\"true\"]')")) === true && (await check()), "the answer");
    const pressedSlots = () => run("return [...document.querySelectorAll('.compare-slot-control button')].map((b) => b.getAttribute('aria-pressed')).join()");
    await waitFor(() => run("return !document.querySelector(arguments[0]).disabled", [slot(1)]), "B to be ready");
    // Each step: where the focus is put first (if anywhere), the key, what the view then shows, and the
    // control that must hold the focus afterwards.
    const steps = [
      { what: "Enter on B", focus: slot(1), key: "\uE007", shows: async () => (await pressedSlots()) === "false,true", stays: slot(1) },
      { what: "the left arrow", key: "\uE012", shows: async () => (await pressedSlots()) === "true,false", stays: slot(0) },
      { what: "Space on loudness match", focus: box, key: " ", shows: () => run("return document.querySelector(arguments[0]).checked", [box]), stays: box },
      { what: "Space on it again", key: " ", shows: async () => !(await run("return document.querySelector(arguments[0]).checked", [box])), stays: box },
    ];
    for (const step of steps) {
      if (step.focus) {
        await waitFor(async () => {
          await run("document.querySelector(arguments[0]).focus(); return null", [step.focus]);
          return focusIs(step.focus);
        }, `the focus on ${step.focus}`);
      }
      await pressKey(step.key);
      await settledOn(step.shows);
      assert.ok(await focusIs(step.stays), `after ${step.what} the focus is on ${await focusedControl()}`);
    }
  });

  it("holds its endless animations while another window covers it whole, and lets them go on when it shows again", async () => {
    await run("document.querySelector(\".section-button[data-section='training']\").click(); return null");
    await waitFor(async () => (await run("return !!document.querySelector('.ear-orbit-inner')")) === true, "the Ear Lab");
    // The landing moves its ring and its orbits' dots from a timer, a step every 0.1 s: their transforms change while the
    // window shows and stand while it is covered.
    const poses = () =>
      run(`return [".ear-listening-ring", ".ear-orbit-inner .ear-orbit-dot", ".ear-orbit-outer .ear-orbit-dot"].map((selector) => getComputedStyle(document.querySelector(selector)).transform).join(" | ")`);
    const moving = async () => {
      const before = await poses();
      await new Promise((r) => setTimeout(r, 400));
      return (await poses()) !== before;
    };
    assert.ok(await moving(), "the ring and the orbits move on the shown window");
    await orderWindow("cover");
    await waitFor(async () => (await run("return document.documentElement.getAttribute('data-page-hidden')")) === "true", "the page to hold");
    const held = await poses();
    await new Promise((r) => setTimeout(r, 700));
    assert.equal(await poses(), held, "the ring and the orbits stand while the window is covered");
    await orderWindow("uncover");
    await waitFor(async () => (await run("return document.documentElement.hasAttribute('data-page-hidden')")) === false, "the page to show");
    await waitFor(moving, "the ring and the orbits to go on");
  });

  it("cannot be made smaller than 900x600", async () => {
    await wd("POST", s("/window/rect"), { width: 500, height: 400 });
    const rect = await wd("GET", s("/window/rect"));
    assert.ok(rect.width >= 900 && rect.height >= 600, JSON.stringify(rect));
    await wd("POST", s("/window/rect"), { width: 1000, height: 650 });
    const grown = await wd("GET", s("/window/rect"));
    assert.equal(grown.width, 1000);
    assert.equal(grown.height, 650);
  });

  it("holds a close request for the page, which then destroys the window", async () => {
    await runAsync(`
      const done = arguments[arguments.length - 1];
      const host = window.__SONVIRA_HOST__;
      window.__closeRequests = 0;
      host.onEvent((name) => { if (name === "window:close-requested") window.__closeRequests += 1; });
      host.shell("window:close_listener", { enabled: true }).then(() => done(null));`);
    writeFileSync(closeTrigger, "");
    await waitFor(async () => (await run("return window.__closeRequests")) === 1, "the close request");
    assert.equal(existsSync(closeTrigger), false);
    // Held: the window is still there.
    assert.equal(await wd("GET", s("/url")), "sonvira://localhost/index.html");
    // The window may already be gone when the script's answer would come back.
    await run("window.__SONVIRA_HOST__.shell('window:destroy', null); return null").catch(() => null);
    await windowGone();
  });

  it("stores the notes typed just before the window is closed", async () => {
    // The program starts again on the same data, since the test before closed it.
    await openWindow();
    await waitFor(async () => (await run("return !!document.querySelector('main.app-shell[data-started]')")) === true, "the started frame");
    const invoke = (name, args) =>
      runAsync(`
        const done = arguments[arguments.length - 1];
        window.__SONVIRA_HOST__.invoke(arguments[0], arguments[1]).then((answer) => done(answer.ok ?? null));`, [name, args]);
    await invoke("create_track_project", { name: "Late notes" });
    await run("document.querySelector(\".section-button[data-section='projects']\").click(); return null");
    await waitFor(async () => (await run("return document.querySelector('.project-active-header h3')?.textContent ?? null")) === "Late notes", "the project");
    await waitFor(async () => {
      await run("document.querySelector('.project-notes-editor textarea').focus(); return null");
      return focusIs(".project-notes-editor textarea");
    }, "the focus on the notes");
    // The keys reach the window in one burst, right before the close: most of them still wait in the view's
    // queue when the close request comes.
    const notes = "Kick sits 2 dB low; vocal rides over the chorus.";
    await orderWindow(`type-close ${notes}`);
    await windowGone();
    await openWindow();
    const projects = await invoke("load_track_projects", {});
    assert.equal(projects.find((project) => project.name === "Late notes")?.notes, notes);
  });
  it("opens the licence notices from Settings by keyboard, readable and within the window, and goes back to the entry", async () => {
    await waitFor(async () => (await run("return !!document.querySelector('main.app-shell[data-started]')")) === true, "the started frame");
    // WCAG contrast of an element's text against the first opaque background behind it.
    const contrastOf = (selector) =>
      run(`
        const parse = (colour) => colour.match(/[\\d.]+/g).map(Number);
        const element = document.querySelector(arguments[0]);
        let behind = element;
        while (behind && parse(getComputedStyle(behind).backgroundColor)[3] === 0) behind = behind.parentElement;
        const lum = (rgb) => {
          const [r, g, b] = rgb.slice(0, 3).map((v) => v / 255).map((v) => (v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4));
          return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        const fore = lum(parse(getComputedStyle(element).color));
        const back = lum(parse(getComputedStyle(behind ?? document.body).backgroundColor));
        return (Math.max(fore, back) + 0.05) / (Math.min(fore, back) + 0.05);`, [selector]);
    const sideways = () =>
      run(`return [document.documentElement, document.querySelector(".workspace-body"), document.querySelector(".licence-notice-text")]
        .filter(Boolean).map((e) => e.scrollWidth - e.clientWidth)`);
    const noticeText = () => run("return document.querySelector('.licence-notice-text')?.textContent ?? ''");

    for (const [language, entry, back, program] of [
      ["en", "Licences", "Back to Settings", "Program core"],
      ["ru", "Лицензии", "Назад к настройкам", "Ядро программы"],
    ]) {
      await showInLanguage(language);
      await run("document.querySelector(\".section-button[data-section='settings']\").click(); return null");
      await waitFor(async () => (await run("return !!document.querySelector('.settings-licences-button')")) === true, "Settings");
      await settled();
      assert.equal(await run("return document.querySelector('.settings-licences-button').textContent.trim()"), entry);
      // Tab from the screen's heading until the entry holds the focus, then Enter on it.
      await run("document.getElementById('workspace-title').focus(); return null");
      let presses = 0;
      while (!(await focusIs(".settings-licences-button"))) {
        presses += 1;
        assert.ok(presses <= 30, `the entry is reached by Tab (the focus on ${await focusedControl()})`);
        await pressKey("\uE004");
      }
      await pressEnter();
      await waitFor(async () => (await noticeText()).includes("Package: react"), "the interface's notices");
      assert.ok(await focusIs(".licence-notices-back"), `the way back holds the focus, not ${await focusedControl()}`);
      assert.equal(await run("return document.querySelector('.licence-notices-back').textContent.trim()"), back);
      for (const selector of [".licence-notice-text", ".licence-notices-intro", ".licence-notices-back", ".licence-notices-header h3"]) {
        const ratio = await contrastOf(selector);
        assert.ok(ratio >= 4.5, `${selector} text against its background: ${ratio.toFixed(2)}:1`);
      }
      assert.match(await run("return getComputedStyle(document.querySelector('.licence-notice-text')).fontFamily"), /^"Noto Sans"/);
      assert.deepEqual(await sideways(), [0, 0, 0], "nothing scrolls sideways on the interface's notices");
      await settled();
      writeFileSync(path.join(buildDir, `window-licences-${language}.png`), await windowScreenshot(wd, session));

      // The program core's notices, chosen with the keyboard: the longest lines wrap inside the window too.
      await enterOn(".licence-notices .segmented-control button:nth-child(2)");
      await waitFor(async () => (await noticeText()).includes("Upstream-Name: webkitgtk"), "the program core's notices");
      assert.equal(await run("return document.querySelector('.licence-notice-text').getAttribute('aria-label')"), program);
      assert.ok((await contrastOf(".licence-notice-text")) >= 4.5);
      assert.deepEqual(await sideways(), [0, 0, 0], "nothing scrolls sideways on the program core's notices");
      await run("document.querySelector('.workspace-body').scrollTop = 4000; return null");
      await settled();
      writeFileSync(path.join(buildDir, `window-licences-program-${language}.png`), await windowScreenshot(wd, session));

      // Escape goes back: the settings as they were, the focus on the entry.
      await pressKey("\uE00C");
      await waitFor(async () => focusIs(".settings-licences-button"), "the focus back on the entry");
      assert.equal(await run("return document.querySelector('.licence-notices')"), null);
      assert.equal(await run("return !!document.querySelector('.settings-grid')"), true);
      // And the Back button does the same.
      await pressEnter();
      await waitFor(async () => focusIs(".licence-notices-back"), "the notices again");
      await pressEnter();
      await waitFor(async () => focusIs(".settings-licences-button"), "the focus back on the entry after Back");
    }
  });

  // The window's own process (the driver's child), for the signals a session or a system sends it.
  const windowPid = () => {
    const children = (pid) =>
      readdirSync("/proc")
        .filter((name) => /^\d+$/.test(name))
        .filter((name) => {
          try {
            const stat = readFileSync(`/proc/${name}/stat`, "utf8");
            return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]) === pid;
          } catch {
            return false;
          }
        })
        .map(Number);
    const found = children(driver.pid).find((pid) => {
      try {
        return readFileSync(`/proc/${pid}/comm`, "utf8").startsWith("sonvira-window");
      } catch {
        return false;
      }
    });
    assert.ok(found, "the window's process");
    return found;
  };
  const invokeInPage = (name, args) =>
    runAsync(`
      const done = arguments[arguments.length - 1];
      window.__SONVIRA_HOST__.invoke(arguments[0], arguments[1]).then((answer) => done(answer));`, [name, args]);
  // A new project (filled by `fill`), the active one in Projects once the page shows it; Projects is opened
  // afresh, so that it reads the projects as they now are.
  async function openNewProject(name, fill = async () => undefined) {
    await waitFor(async () => (await run("return !!document.querySelector('main.app-shell[data-started]')")) === true, "the started frame");
    const created = await invokeInPage("create_track_project", { name });
    assert.equal(created.err, undefined, created.err);
    await fill(created.ok.find((project) => project.name === name));
    await run("document.querySelector(\".section-button[data-section='home']\").click(); return null");
    await run("document.querySelector(\".section-button[data-section='projects']\").click(); return null");
    await waitFor(async () => (await run("return document.querySelector('.project-active-header h3')?.textContent ?? null")) === name, "the project");
    return created.ok.find((project) => project.name === name);
  }

  it("closes on SIGTERM as on its close button: the notes typed just before are stored", async () => {
    // A window started afresh, as a session that ends finds it: the driver's own key presses before (which the
    // window cannot tell apart) count for nothing.
    if (session) await wd("DELETE", s("")).catch(() => undefined);
    await openWindow();
    await openNewProject("Signal notes");
    await waitFor(async () => {
      await run("document.querySelector('.project-notes-editor textarea').focus(); return null");
      return focusIs(".project-notes-editor textarea");
    }, "the focus on the notes");
    const notes = "Bass a touch drier, ";
    await orderWindow(`type ${notes}`);
    // The session ends right after the keys: most of them still wait in the view's queue.
    process.kill(windowPid(), "SIGTERM");
    await windowGone();
    await openWindow();
    const projects = (await invokeInPage("load_track_projects", {})).ok;
    // The stored notes are trimmed.
    assert.equal(projects.find((project) => project.name === "Signal notes")?.notes, notes.trim());
  });

  it("a close right after Save in a report's save dialog waits for the report, saying it is saving", async () => {
    if (!session) await openWindow();
    const [entry] = (await invokeInPage("load_analysis_history", {})).ok;
    assert.ok(entry, "the check saved earlier");
    await openNewProject("Closing report", async (project) => {
      const added = await invokeInPage("add_project_version", {
        projectId: project.id,
        label: "Mix 1",
        notes: "",
        historyEntry: { ...entry, id: `${entry.id}-closing` },
      });
      assert.equal(added.err, undefined, added.err);
    });
    await run(`[...document.querySelectorAll("[role='tab']")].find((tab) => /^(Versions|Версии)$/.test(tab.textContent.trim())).click(); return null`);
    await waitFor(async () => (await run("return !!document.querySelector('.project-report-actions button')")) === true, "the report buttons");
    await run("document.querySelector('.project-report-actions button').click(); return null");
    const dialog = await nextDialog();
    assert.equal(dialog.action, "save");
    const target = path.join(data.dir, "closing-report.pdf");
    await orderDialog(`type ${target}`);
    await orderWindow("close");
    // The report takes a moment to build: meanwhile the window stays, and says why.
    let saying = false;
    await waitFor(async () => {
      const shown = await run("return !!document.querySelector('.window-closing-status')").catch(() => null);
      if (shown === true) saying = true;
      if (shown !== null) return false;
      return wd("GET", s("/url")).then(
        () => false,
        (error) => /no such window|invalid session id/.test(String(error)),
      );
    }, "the window to go");
    session = null;
    assert.ok(existsSync(target), "the report was written before the window went");
    assert.equal(readFileSync(target).subarray(0, 5).toString("latin1"), "%PDF-");
    assert.ok(saying, "the window said it was saving");
    await openWindow();
  });

  it("is the one window of its data folder: a second start brings it forward and ends", async () => {
    // A private session bus, which a desktop session has, without any service to start.
    const busFolder = tempDir("sonvira-window-bus-");
    const config = path.join(busFolder.dir, "session.conf");
    writeFileSync(
      config,
      `<busconfig><type>session</type><listen>unix:dir=${busFolder.dir}</listen><auth>EXTERNAL</auth>` +
        `<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>`,
    );
    const bus = spawn("dbus-daemon", ["--config-file", config, "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
    const address = await new Promise((resolve, reject) => {
      let text = "";
      bus.stdout.on("data", (chunk) => {
        text += chunk;
        if (text.includes("\n")) resolve(text.split("\n")[0].trim());
      });
      bus.on("exit", () => reject(new Error("the session bus did not start")));
    });
    try {
      await withOwnWindow("sonvira-window-single-", { DBUS_SESSION_BUS_ADDRESS: address }, async (startProgram) => {
        await orderWindow("cover");
        await waitFor(async () => (await run("return document.documentElement.getAttribute('data-page-hidden')")) === "true", "the covered page");
        const second = startProgram("ignore");
        const exit = await new Promise((resolve) => {
          const timer = setTimeout(() => resolve("still running"), 30_000);
          second.on("exit", (code) => {
            clearTimeout(timer);
            resolve(code);
          });
        });
        assert.equal(exit, 0, "the second start ends by itself");
        await waitFor(async () => (await run("return document.documentElement.hasAttribute('data-page-hidden')")) === false, "the window in front of the cover");
        assert.equal(await wd("GET", s("/url")), "sonvira://localhost/index.html", "the first window is still there");
      });
    } finally {
      bus.kill("SIGTERM");
      busFolder.remove();
    }
  });

  it("without a session bus is the one window of its data folder too: a second start opens none and says so", async () => {
    const runtime = tempDir("sonvira-window-runtime-");
    // A bus address where no bus listens: the window runs as a program of its own, as on a system without one.
    const environment = { XDG_RUNTIME_DIR: runtime.dir, DBUS_SESSION_BUS_ADDRESS: `unix:path=${path.join(runtime.dir, "no-bus")}` };
    try {
      await withOwnWindow("sonvira-window-nobus-", environment, async (startProgram) => {
        const second = startProgram(["ignore", "ignore", "pipe"]);
        let said = "";
        second.stderr.on("data", (chunk) => (said += chunk));
        const ended = new Promise((resolve) => second.on("exit", (code) => resolve(code)));
        await waitFor(async () => said.includes("already open") || second.exitCode !== null, "the second start's answer");
        assert.match(said, /the window of this data folder is already open/);
        // It shows its message until it is closed; the first window goes on as it was.
        assert.equal(second.exitCode, null, "the second start waits on its message");
        assert.equal(await wd("GET", s("/url")), "sonvira://localhost/index.html", "the first window is still there");
        second.kill("SIGTERM");
        assert.equal(await ended, 0, "the second start ends when its message is closed");
        assert.equal(await run("return document.readyState"), "complete");
      });
    } finally {
      runtime.remove();
    }
  });

  it("closes the project's actions menu on Escape and on a press outside, with no tooltip over its item", async () => {
    if (!session) await openWindow();
    const invoke = (name, args) =>
      runAsync(`
        const done = arguments[arguments.length - 1];
        window.__SONVIRA_HOST__.invoke(arguments[0], arguments[1]).then((answer) => done(answer.ok ?? null));`, [name, args]);
    if (!(await invoke("load_track_projects", {})).some((project) => project.name === "Menu single")) {
      await invoke("create_track_project", { name: "Menu single" });
    }
    const menuOpen = () => run("return document.querySelector('details.project-actions-menu')?.open ?? null");
    for (const language of ["en", "ru"]) {
      await showInLanguage(language);
      await run("document.querySelector(\".section-button[data-section='projects']\").click(); return null");
      await waitFor(async () => (await menuOpen()) === false, "the project's menu");
      await enterOn(".project-actions-menu summary");
      await waitFor(async () => (await menuOpen()) === true, "the menu to open");
      assert.equal(await run("return document.querySelector('.project-actions-menu summary').getAttribute('title')"), null);
      await settled();
      writeFileSync(path.join(buildDir, `window-project-menu-${language}.png`), await windowScreenshot(wd, session));
      await pressKey("\uE00C");
      await waitFor(async () => (await menuOpen()) === false, "Escape to close the menu");
      assert.ok(await focusIs(".project-actions-menu summary"), `the focus on ${await focusedControl()}`);
      assert.ok((await run("return document.querySelector('.project-actions-menu summary').getAttribute('title')")).length > 0);
      // A press elsewhere, as a click on the project's heading.
      await enterOn(".project-actions-menu summary");
      await waitFor(async () => (await menuOpen()) === true, "the menu to open again");
      const heading = await wd("POST", s("/element"), { using: "css selector", value: ".project-active-header h3" });
      await wd("POST", s(`/element/${Object.values(heading)[0]}/click`), {});
      await waitFor(async () => (await menuOpen()) === false, "a click outside to close the menu");
    }
  });

  it("words its file dialogs' own buttons in the page's language", async () => {
    if (!session) await openWindow();
    await waitFor(async () => (await run("return !!document.querySelector('main.app-shell[data-started]')")) === true, "the started frame");
    const setLanguage = async (language) => {
      const saved = await runAsync(`
        const done = arguments[arguments.length - 1];
        const host = window.__SONVIRA_HOST__;
        host.invoke("load_settings", {})
          .then((answer) => host.invoke("save_settings", { settings: { ...answer.ok, language: arguments[0] } }))
          .then((answer) => done(answer.err ?? null));`, [language]);
      assert.equal(saved, null);
      await run("location.reload(); return null");
      await waitFor(async () => (await run("return document.documentElement.lang").catch(() => null)) === language, `the page in ${language}`);
      await waitFor(async () => (await run("return !!document.querySelector('main.app-shell[data-started]')").catch(() => false)) === true, "the started frame");
    };
    const buttons = [];
    for (const language of ["ru", "en", "ru"]) {
      await setLanguage(language);
      await run("document.querySelector(\".section-button[data-section='analyzer']\").click(); return null");
      await waitFor(async () => (await run("return !!document.querySelector('.drop-zone')")) === true, "Track Check");
      await enterOn(".drop-zone");
      await nextDialog();
      buttons.push(dialogReports.at(-1).buttons);
      await orderDialog("cancel");
      await waitFor(() => focusIs(".drop-zone"), "the focus back on the drop zone");
    }
    // GTK ships its Russian texts (the program's own locale here is C); back in English they are GTK's own.
    const russian = (labels) => labels.length === 2 && labels.every((label) => /^[_А-Яа-яЁё ]+$/.test(label));
    assert.ok(russian(buttons[0]) && russian(buttons[2]), JSON.stringify(buttons));
    assert.deepEqual(buttons[1], ["_Cancel", "_Open"]);
  });
});
