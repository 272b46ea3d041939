// The real desktop window under Xvfb, driven through WebKitWebDriver: it opens at 1120x720 centred, shows the
// interface from its own origin under the policy, a command goes to the backend and back, a progress event
// sent from a worker thread reaches the page, it cannot be made smaller than 900x600, and it stays on its
// origin; Track Check opens in it. Screenshots are kept in the build folder.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { existsSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { buildDir, freePort, tempDir } from "./support.mjs";

let base;
let driver;
let session;
let data;
let closeTrigger;

async function wd(method, route, body) {
  const response = await fetch(base + route, {
    method,
    headers: { "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await response.json();
  if (!response.ok) throw new Error(`${method} ${route}: ${JSON.stringify(json.value)}`);
  return json.value;
}

const s = (route) => `/session/${session}${route}`;
const run = (script, args = []) => wd("POST", s("/execute/sync"), { script, args });
const runAsync = (script, args = []) => wd("POST", s("/execute/async"), { script, args });

async function waitFor(check, what, timeoutMs = 15000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await check()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

describe("desktop window", () => {
  before(async () => {
    assert.ok(process.env.DISPLAY, "run under xvfb-run");
    data = tempDir("sonvira-window-data-");
    const port = await freePort();
    base = `http://127.0.0.1:${port}`;
    closeTrigger = path.join(data.dir, "close-now");
    driver = spawn("WebKitWebDriver", [`--port=${port}`], {
      stdio: "ignore",
      env: { ...process.env, XDG_DATA_HOME: data.dir, SONVIRA_WINDOW_TEST_CLOSE: closeTrigger },
    });
    await waitFor(async () => {
      try {
        return (await fetch(base + "/status")).ok;
      } catch {
        return false;
      }
    }, "WebKitWebDriver");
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
  });

  after(async () => {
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

  it("takes a screenshot", async () => {
    const png = Buffer.from(await wd("GET", s("/screenshot")), "base64");
    assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    assert.ok(png.length > 1000);
    writeFileSync(path.join(buildDir, "window-smoke.png"), png);
  });

  it("opens Track Check at its empty stage with the drop zone", async () => {
    // The welcome may be offered on a fresh data folder; it is closed first.
    await new Promise((r) => setTimeout(r, 500));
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
    const png = Buffer.from(await wd("GET", s("/screenshot")), "base64");
    writeFileSync(path.join(buildDir, "window-check.png"), png);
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
    await waitFor(async () => {
      try {
        await wd("GET", s("/url"));
        return false;
      } catch (error) {
        // The window is gone, and with it the program: the driver drops the session.
        return /no such window|invalid session id/.test(String(error));
      }
    }, "the window to go");
  });
});
