// Shared set-up of the browser and window tests: the built programs, a private data folder, free ports.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const buildDir = process.env.SONVIRA_BUILD ?? path.resolve(here, "../../build");

export const CHROMIUM = "/usr/bin/chromium";
export const CHROMIUM_FLAGS = [
  "--headless",
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export function tempDir(prefix) {
  const dir = mkdtempSync(path.join(tmpdir(), prefix));
  return { dir, remove: () => rmSync(dir, { recursive: true, force: true }) };
}

// A client of a WebDriver server (WebKitWebDriver for the desktop window): `wd(method, route, body)` answers a
// command's value, `s(route)` is a route of the session, and `run`/`runAsync` run a script in its page.
// `where()` gives `{ base, session }` at each call, as both are known only once the server and session are up.
export function webDriverClient(where) {
  async function wd(method, route, body) {
    const response = await fetch(where().base + route, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json();
    if (!response.ok) throw new Error(`${method} ${route}: ${JSON.stringify(json.value)}`);
    return json.value;
  }
  const s = (route) => `/session/${where().session}${route}`;
  const run = (script, args = []) => wd("POST", s("/execute/sync"), { script, args });
  const runAsync = (script, args = []) => wd("POST", s("/execute/async"), { script, args });
  return { wd, s, run, runAsync };
}

// A screenshot of the desktop window through its WebDriver session (`wd(method, route, body)` answers a
// command's value). WebKitGTK takes it after the view's next drawn frame, and a view that paints without
// compositing draws only what changed, so a page at rest would never give it that frame: a transparent pixel
// in the corner changes its colour on every animation frame until the picture is back, which makes the view
// draw without altering what it shows.
export async function windowScreenshot(wd, session) {
  const script = (text) => wd("POST", `/session/${session}/execute/sync`, { script: text, args: [] });
  await script(`
    const dot = document.createElement("div");
    dot.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647";
    document.body.append(dot);
    let drawing = true;
    let frame = 0;
    const draw = () => {
      if (!drawing) return;
      frame += 1;
      dot.style.backgroundColor = frame % 2 === 0 ? "rgba(0, 0, 0, 0)" : "rgba(255, 255, 255, 0)";
      requestAnimationFrame(draw);
    };
    requestAnimationFrame(draw);
    window.__sonviraStopDrawing = () => {
      drawing = false;
      dot.remove();
    };
    return null;`);
  try {
    return Buffer.from(await wd("GET", `/session/${session}/screenshot`), "base64");
  } finally {
    await script("window.__sonviraStopDrawing?.(); delete window.__sonviraStopDrawing; return null");
  }
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Every web shell started here that has not ended yet. `stopWebShells` (each file's `after` calls it)
// ends them all, also those of a journey that failed before it stopped its own; and a shell that is still
// running when the process exits is killed then, so none outlives its journey file.
const liveShells = new Set();

process.on("exit", () => {
  for (const shell of liveShells) {
    process.stderr.write(`${shell.name} was still running when the journey file ended; it is killed\n`);
    shell.child.kill("SIGKILL");
  }
});

/** Ends every web shell that a journey of this file started and that is still running. */
export async function stopWebShells() {
  await Promise.all([...liveShells].map((shell) => shell.stop()));
}

// How many of a shell's last stderr lines are kept to say how it ended.
const KEPT_STDERR_LINES = 40;

/** Passes a child's stderr on as it comes and keeps its last lines; answers a function giving them. */
function keepLastLines(stream) {
  const lines = [];
  let partial = "";
  stream.setEncoding("utf8");
  stream.on("data", (chunk) => {
    process.stderr.write(chunk);
    const parts = (partial + chunk).split("\n");
    partial = parts.pop();
    lines.push(...parts);
    if (lines.length > KEPT_STDERR_LINES) lines.splice(0, lines.length - KEPT_STDERR_LINES);
  });
  return () => (partial === "" ? lines : [...lines, partial]).slice(-KEPT_STDERR_LINES);
}

/** How a shell ended, with its last stderr lines, for the journeys' log. */
function endReport(name, what, code, signal, lastLines) {
  const said = lastLines.length === 0 ? " It wrote nothing on stderr." : ` Its last stderr lines:\n${lastLines.map((line) => `  | ${line}`).join("\n")}`;
  return `${name} ${what} (exit code ${code}, signal ${signal}).${said}\n`;
}

/**
 * Starts sonvira-web with its test hooks; resolves to { url, origin, token, child, stop }. The shell is
 * registered until it ends; an end that the journey did not ask for, or a stop that did not end it
 * cleanly, is written to stderr with its exit code, signal and last stderr lines.
 */
export function startWebShell(dataHome) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(buildDir, "sonvira-web"), ["--test-hooks"], {
      env: { ...process.env, XDG_DATA_HOME: dataHome },
      stdio: ["pipe", "pipe", "pipe"],
    });
    const name = `sonvira-web (pid ${child.pid})`;
    const lastLines = keepLastLines(child.stderr);
    let started = false;
    let stopping = false;
    let forced = false;
    const ended = new Promise((done) => child.once("close", (code, signal) => done({ code, signal })));
    const shell = {
      name,
      child,
      stop: async () => {
        if (child.exitCode === null && child.signalCode === null && !stopping) {
          stopping = true;
          // A shell that has not stopped within 3 s of the signal is killed, so a test run never hangs here.
          const force = setTimeout(() => {
            forced = true;
            child.kill("SIGKILL");
          }, 3000);
          child.kill("SIGTERM");
          await ended;
          clearTimeout(force);
        }
        await ended;
      },
    };
    liveShells.add(shell);
    child.once("error", (error) => {
      liveShells.delete(shell);
      reject(error);
    });
    ended.then(({ code, signal }) => {
      liveShells.delete(shell);
      if (!started) {
        reject(new Error(endReport(name, "ended before printing its URL", code, signal, lastLines()).trimEnd()));
      } else if (!stopping) {
        // A shell that ends before the journey stops it says how (on purpose in a journey that closes it), so
        // failures that follow an unplanned end have a cause in the log.
        process.stderr.write(endReport(name, "ended before the journey stopped it", code, signal, lastLines()));
      } else if (forced || code !== 0) {
        process.stderr.write(endReport(name, forced ? "did not end within 3 s of SIGTERM and was killed" : "ended badly when stopped", code, signal, lastLines()));
      }
    });
    const lines = createInterface({ input: child.stdout });
    lines.once("line", (line) => {
      const url = new URL(line.trim());
      started = true;
      // Once it serves, the shell holds the process no longer: a journey file whose shells were left
      // running still ends, and the end of its standard input stops them.
      child.unref();
      for (const stream of [child.stdin, child.stdout, child.stderr]) stream.unref?.();
      // The launch token stands in the address's fragment, which the browser keeps to the shell's own page.
      const token = new URLSearchParams(url.hash.slice(1)).get("token");
      resolve({ ...shell, url: url.toString(), origin: url.origin, token });
    });
  });
}

/** A test hook call as the shell's own page makes it: the launch token, the shell's origin and JSON. */
export async function hook(shell, method, hookPath, body) {
  const response = await fetch(shell.origin + hookPath, {
    method,
    headers: { "X-Sonvira-Token": shell.token, Origin: shell.origin, "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  if (!response.ok) throw new Error(`${method} ${hookPath}: HTTP ${response.status}`);
  return response.json();
}

/**
 * The shell's launch list (as JSON text) once it holds `text`: a click only starts the command that asks
 * for a launch, so the list is read again until the launch is there, for up to `timeout` ms.
 */
export async function waitForLaunch(shell, text, timeout = 15_000) {
  const end = Date.now() + timeout;
  for (;;) {
    const launches = JSON.stringify(await hook(shell, "GET", "/__test/launches"));
    if (launches.includes(text) || Date.now() > end) return launches;
    await new Promise((done) => setTimeout(done, 100));
  }
}

/**
 * Runs sonvira-invoke over command lines ({cmd, args}) with a private data folder; resolves to the
 * reply lines in order ({ok} or {err}), events left out.
 */
export function runInvoke(lines, dataHome) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(buildDir, "sonvira-invoke"), [], {
      env: { ...process.env, XDG_DATA_HOME: dataHome },
      stdio: ["pipe", "pipe", "inherit"],
    });
    let output = "";
    child.stdout.on("data", (chunk) => (output += chunk));
    child.once("error", reject);
    child.once("exit", (code) => {
      if (code !== 0) return reject(new Error(`sonvira-invoke exited with ${code}`));
      const replies = output.trim().split("\n").map((line) => JSON.parse(line));
      resolve(replies.filter((reply) => !("event" in reply)));
    });
    child.stdin.end(lines.map((line) => JSON.stringify(line)).join("\n") + "\n");
  });
}

/**
 * A new page of `context` at `url` with the given viewport, collecting console errors and page errors
 * into `problems`, passing every request, from the first, to `onRequest` and running `initScript` before
 * the page's own scripts; resolves once the application frame is there.
 */
export async function openPage(context, url, { viewport = { width: 1120, height: 720 }, problems = [], onRequest, initScript } = {}) {
  const page = await context.newPage();
  await page.setViewportSize(viewport);
  if (initScript) await page.addInitScript(initScript);
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(message.text());
  });
  page.on("pageerror", (error) => problems.push(String(error)));
  if (onRequest) page.on("request", onRequest);
  await page.goto(url);
  await page.waitForSelector(".app-shell");
  return page;
}

/** A command sent through the page's own host object, as the interface sends it; a rejection throws. */
export function pageInvoke(page, name, args = {}) {
  return page.evaluate(
    ([command, payload]) =>
      window.__SONVIRA_HOST__.invoke(command, payload).then((answer) => {
        if ("err" in answer) throw new Error(String(answer.err));
        return answer.ok;
      }),
    [name, args],
  );
}

/** Closes the welcome when it is offered (a data folder whose settings never reached the store). */
export async function skipWelcome(page) {
  // The shell marks its frame once the settings have loaded and the welcome is decided; the welcome, when
  // the introduction is unseen, is rendered in that same update.
  await page.locator("main.app-shell[data-started]").waitFor({ timeout: 120_000 });
  const skip = page.getByRole("button", { name: /^(Пока пропустить|Skip for now)$/ });
  if (await skip.isVisible()) {
    await skip.click();
    await skip.waitFor({ state: "detached" });
  }
}

// Latin words the Russian interface may show: units, formats, services, product and measurement names,
// and the backend's codec names ("PCM integer").
export const RUSSIAN_VIEW_LATIN = new Set(
  [
    "Sonvira", "LUFS", "dBTP", "dBFS", "LU", "dB", "Hz", "kHz", "ms", "s", "BPM", "RMS", "True", "Peak", "LRA",
    "WAV", "AIFF", "FLAC", "MP3", "PCM", "JSON", "HTML", "PDF", "DAW", "DJ", "CD", "Streaming", "TikTok", "Spotify", "Apple", "Music",
    "Digital", "Masters", "YouTube", "SoundCloud", "integer", "bit", "KB", "MB", "kbps", "wav", "music", "A", "B", "C", "D", "E", "F", "G",
  ].map((word) => word.toLowerCase()),
);

/** The assessment module built for Node into `dir`, so journeys seed the history entries a check would make. */
export async function buildAssessmentModule(dir) {
  const { build } = await import("vite");
  await build({
    configFile: false,
    root: path.resolve(here, ".."),
    logLevel: "warn",
    build: { ssr: "src/check/assessment.ts", outDir: dir, emptyOutDir: true },
  });
  return import(pathToFileURL(path.join(dir, "assessment.js")).href);
}

/**
 * How a status line looks: its `data-tone` and the kit tone whose text colour, border colour and
 * background it is drawn in (null when it matches none), read from the page's own tokens.
 */
export function statusLook(locator) {
  return locator.evaluate((element) => {
    const probe = document.createElement("span");
    element.parentElement.append(probe);
    const look = (style) => [style.color, style.borderTopColor, style.backgroundColor].join(" / ");
    const tones = {};
    for (const tone of ["info", "success", "warning", "danger"]) {
      probe.style.color = `var(--color-${tone})`;
      probe.style.borderTopColor = `var(--color-${tone}-border)`;
      probe.style.backgroundColor = `var(--color-${tone}-soft)`;
      tones[tone] = look(getComputedStyle(probe));
    }
    probe.remove();
    const own = look(getComputedStyle(element));
    return { tone: element.getAttribute("data-tone"), look: Object.keys(tones).find((tone) => tones[tone] === own) ?? null };
  });
}
