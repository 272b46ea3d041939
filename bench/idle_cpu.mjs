// What the real desktop window costs while nobody touches it: the processor time its web process (and the
// window's own process beside it) takes over 10 s on the idle Start screen, on the Ear Lab's landing view, on
// the first step of the guided tour, on a shown Track Check result, on Compare with both files loaded and on
// Compare while A plays (under a sound server: scripts/with-audio-sink.sh gives one a null sink),
// read from /proc/<pid>/stat (user + system time); each screen once as it is shown, and once with another
// window over the whole window. The window is the one the window test drives (WebKitWebDriver under Xvfb),
// and its test program puts the other window over it. A measurement, not a test: it prints figures and fails
// only when the window cannot be driven.
//
//   make bench                       (runs it after the C++ benchmarks, on the bench build, under xvfb-run)
//   cd ui && SONVIRA_BUILD=$PWD/../build xvfb-run -a -s "-screen 0 1600x1000x24" node ../bench/idle_cpu.mjs [options]
//
// Options: --seconds S (default 10) is the length of each measured stretch; --runs N (default 2) repeats each
// screen; --shots DIR keeps a screenshot of each screen; --only WORDS measures only the screens whose names hold
// one of the comma-separated words (--only tour,Start).
// A figure is a share of one core: 1.00 is one core busy the whole time. The machine's load is printed beside
// the figures, since a busy machine slows the window down but does not make it spend less.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { cpus, loadavg } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const here = path.dirname(fileURLToPath(import.meta.url));
process.env.SONVIRA_BUILD ??= path.resolve(here, "../build");
const { buildDir, freePort, tempDir, webDriverClient, windowScreenshot } = await import("../ui/e2e/support.mjs");
const { sine, writeWav } = await import("../ui/e2e/audio_fixtures.mjs");

const { values: options } = parseArgs({
  options: {
    seconds: { type: "string", default: "10" },
    runs: { type: "string", default: "2" },
    shots: { type: "string" },
    only: { type: "string" },
  },
});
const SECONDS = Math.max(1, Number(options.seconds));
const RUNS = Math.max(1, Number(options.runs));
// Linux counts process times in clock ticks of 1/100 s (USER_HZ) on every architecture it runs on here.
const TICKS_PER_SECOND = 100;

if (!process.env.DISPLAY) {
  console.error("idle_cpu: no display; run it under xvfb-run");
  process.exit(1);
}

/** Parent pid and user + system ticks of a process, or null when it is gone. */
function processTimes(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    // The command name sits in parentheses and may hold blanks; the fields after it are plain numbers.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;
  }
}

function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return "";
  }
}

/** Every process below `root`, with its command name. */
function descendants(root) {
  const children = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const times = processTimes(Number(name));
    if (!times) continue;
    if (!children.has(times.ppid)) children.set(times.ppid, []);
    children.get(times.ppid).push(Number(name));
  }
  const found = [];
  const queue = [root];
  while (queue.length > 0) {
    const pid = queue.shift();
    for (const child of children.get(pid) ?? []) {
      found.push({ pid: child, name: commandName(child) });
      queue.push(child);
    }
  }
  return found;
}

let base;
let session;
const { wd, s, run, runAsync } = webDriverClient(() => ({ base, session }));

async function waitFor(check, what, timeoutMs = 120_000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (await check().catch(() => false)) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** Stores the settings with `patch` applied and loads the page again, waiting for the new frame. */
async function restartWith(patch) {
  await runAsync(`
    const done = arguments[arguments.length - 1];
    const host = window.__SONVIRA_HOST__;
    host.invoke("load_settings", {})
      .then((answer) => host.invoke("save_settings", { settings: { ...answer.ok, ...arguments[0] } }))
      .then(() => done(null), (error) => done(String(error)));`, [patch]);
  await run("window.__benchReloading = true; location.reload(); return null");
  await waitFor(
    async () => (await run("return window.__benchReloading !== true && !!document.querySelector('main.app-shell[data-started]')")) === true,
    "the frame",
  );
}

// Waits for the entrance animations to end (endless ones never do), so that only what runs at rest is measured;
// an animation that waits for something else (a paused one) is given 5 s.
const settled = () =>
  runAsync(`
    const done = arguments[arguments.length - 1];
    const ending = document.getAnimations().filter((animation) => animation.effect?.getTiming().iterations !== Infinity);
    const finished = Promise.all(ending.map((animation) => animation.finished.catch(() => null)));
    Promise.race([finished, new Promise((resolve) => setTimeout(resolve, 5000))]).then(() => done(null));`);

/** Hands the page a file dropped at the middle of the element, as the window reports a real drop. */
async function dropOn(selector, filePath, index = 0) {
  await run(`
    const box = document.querySelectorAll(arguments[0])[arguments[2]].getBoundingClientRect();
    const position = { x: Math.round((box.left + box.width / 2) * devicePixelRatio), y: Math.round((box.top + box.height / 2) * devicePixelRatio) };
    window.__sonvira_host_event("window:drag-drop", JSON.stringify({ type: "enter", paths: [arguments[1]], position }));
    window.__sonvira_host_event("window:drag-drop", JSON.stringify({ type: "drop", paths: [arguments[1]], position }));
    return null;`, [selector, filePath, index]);
}

/** Gives the window's test program an order for the window and waits until it has carried it out. */
async function orderWindow(order) {
  const file = path.join(orders, "window-do");
  writeFileSync(file, order);
  await waitFor(async () => !existsSync(file), `the window to ${order}`);
}

async function openCompare() {
  await restartWith({ onboardingVersion: 5, language: "en" });
  await run("document.querySelector(\".section-button[data-section='reference']\").click(); return null");
  // The playback slots outlive the page: a later run finds both files still loaded, once the screen has read
  // the playback state (it shows the file slots until then).
  const loaded = async () => (await run("return !!document.querySelector('.compare-slot-control')")) === true;
  await waitFor(loaded, "the files still loaded", 3000).catch(() => undefined);
  if (!(await loaded())) {
    await waitFor(async () => (await run("return document.querySelectorAll('.reference-file-picker').length")) === 2, "the Compare slots");
    await dropOn(".reference-file-picker", tracks.a, 0);
    await waitFor(async () => (await run("return !!document.querySelector('.reference-file-name')?.title")) === true, "slot A");
    await dropOn(".reference-file-picker", tracks.b, 1);
  }
  await waitFor(async () => (await run("return !!document.querySelector('.compare-slot-control')")) === true, "the A/B workspace");
}

const SCREENS = [
  {
    name: "Start, idle",
    async open() {
      await restartWith({ onboardingVersion: 5, language: "en" });
      await run("document.querySelector(\".section-button[data-section='home']\").click(); return null");
      await waitFor(async () => (await run("return document.querySelectorAll('.start-action-grid [data-action]').length")) === 5, "the Start cards");
    },
  },
  {
    name: "Ear Lab, landing",
    async open() {
      await restartWith({ onboardingVersion: 5, language: "en" });
      await run("document.querySelector(\".section-button[data-section='training']\").click(); return null");
      await waitFor(async () => (await run("return !!document.querySelector('.ear-orbit-inner')")) === true, "the Ear Lab");
    },
  },
  {
    name: "tour, first step",
    async open() {
      await restartWith({ onboardingVersion: 0, language: "en" });
      await waitFor(async () => (await run("return !!document.querySelector('.onboarding-welcome')")) === true, "the welcome");
      await run(`
        const button = [...document.querySelectorAll(".onboarding-welcome button")].find((b) => b.textContent.trim() === "Tour the whole app");
        button.click();
        return null;`);
      await waitFor(async () => (await run("return !!document.querySelector('.onboarding-target-ring')")) === true, "the tour's ring");
    },
  },
  {
    name: "Check, result",
    async open() {
      await restartWith({ onboardingVersion: 5, language: "en" });
      await run("document.querySelector(\".section-button[data-section='analyzer']\").click(); return null");
      await waitFor(async () => (await run("return !!document.querySelector('.drop-zone')")) === true, "Track Check");
      await dropOn(".drop-zone", tracks.a);
      await waitFor(async () => (await run("return document.querySelector('.analyzer-panel')?.getAttribute('data-stage')")) === "ready", "the dropped track");
      await run("document.querySelector('.analyze-button').click(); return null");
      await waitFor(async () => (await run("return document.querySelector('.analyzer-panel')?.getAttribute('data-stage')")) === "result", "the result");
    },
  },
  {
    name: "Compare, A and B",
    open: openCompare,
  },
  {
    // Both files loaded and A playing from its start: what the screen's own updating costs while the playhead,
    // the meters and the clock move.
    name: "Compare, playing",
    async open() {
      await openCompare();
      const playing = async () => (await run("return document.querySelector('.compare-play-button')?.getAttribute('aria-label')")) === "Pause";
      if (!(await playing())) {
        await run("document.querySelector(\".compare-transport-buttons button[aria-label='To start']\").click(); return null");
        await waitFor(async () => (await run("return document.querySelector('.compare-play-button')?.disabled")) === false, "the play button");
        await run("document.querySelector('.compare-play-button').click(); return null");
      }
      await waitFor(playing, "the playback");
    },
  },
];

const data = tempDir("sonvira-idle-cpu-");
const orders = path.join(data.dir, "orders");
mkdirSync(orders);
const tracks = { a: path.join(data.dir, "mix-a.wav"), b: path.join(data.dir, "mix-b.wav") };
// Long enough for a screen's runs while a file plays (each run plays from the start).
writeWav(tracks.a, { seconds: 150, generator: sine({ frequency: 220, amplitude: 0.4 }) });
writeWav(tracks.b, { seconds: 150, generator: sine({ frequency: 330, amplitude: 0.25 }) });
const port = await freePort();
base = `http://127.0.0.1:${port}`;
const driver = spawn("WebKitWebDriver", [`--port=${port}`], { stdio: "ignore", env: { ...process.env, XDG_DATA_HOME: data.dir, SONVIRA_WINDOW_TEST_DIALOGS: orders } });
try {
  await waitFor(async () => (await fetch(base + "/status")).ok, "WebKitWebDriver");
  const created = await wd("POST", "/session", {
    capabilities: {
      alwaysMatch: {
        "webkitgtk:browserOptions": { binary: path.join(buildDir, "sonvira-window-test"), args: ["--automation"] },
      },
    },
  });
  session = created.sessionId;
  await waitFor(async () => (await run("return !!document.querySelector('main.app-shell[data-started]')")) === true, "the interface");

  const processes = descendants(driver.pid);
  const window = processes.find((each) => each.name.startsWith("sonvira-window"));
  const web = processes.filter((each) => each.name.startsWith("WebKitWebProces"));
  if (!window || web.length === 0) throw new Error(`window processes not found: ${JSON.stringify(processes)}`);
  if (options.shots) mkdirSync(options.shots, { recursive: true });

  // The window's view paints without accelerated compositing (without a GPU WebKit would composite every frame
  // of a running animation in software GL, the whole window each time).
  console.log(`idle CPU of the desktop window over ${SECONDS} s, share of one core (${cpus().length} cores, compositing off)`);
  console.log("screen              | window  | run | web process | window process | both  | load before");
  const ticks = () => web.reduce((sum, each) => sum + (processTimes(each.pid)?.ticks ?? 0), 0) + processTimes(window.pid).ticks;
  // What follows a load (the page before it given back, fonts, late answers) keeps the window busy well above what
  // runs at rest, in a burst that starts a second or two after the first paint and lasts a few seconds: the stretch
  // is measured from 6 s on, once two spans of 2 s in a row cost about the same (within 15 % of each other, or 2 %
  // of a core), and at the latest after 20 s.
  const levelled = async () => {
    const start = Date.now();
    let before = ticks();
    let last = Infinity;
    while (Date.now() - start < 20_000) {
      await new Promise((r) => setTimeout(r, 2000));
      const now = ticks();
      const spent = now - before;
      before = now;
      if (Date.now() - start >= 6000 && Math.abs(spent - last) <= Math.max(4, last * 0.15)) return;
      last = spent;
    }
  };
  const measure = async (screen, shown, index) => {
    const load = loadavg()[0];
    const before = { web: web.map((each) => processTimes(each.pid)?.ticks ?? 0), window: processTimes(window.pid).ticks };
    await new Promise((r) => setTimeout(r, SECONDS * 1000));
    const after = { web: web.map((each) => processTimes(each.pid)?.ticks ?? 0), window: processTimes(window.pid).ticks };
    const webTicks = after.web.reduce((sum, ticks, i) => sum + ticks - before.web[i], 0);
    const windowTicks = after.window - before.window;
    const share = (ticks) => (ticks / TICKS_PER_SECOND / SECONDS).toFixed(3);
    console.log(
      `${screen.name.padEnd(19)} | ${shown.padEnd(7)} | ${String(index + 1).padStart(3)} | ${share(webTicks).padStart(11)} | ${share(windowTicks).padStart(14)} | ${share(webTicks + windowTicks)} | ${load.toFixed(2)}`,
    );
  };
  const only = options.only?.split(",").map((word) => word.trim().toLowerCase()) ?? null;
  for (const screen of SCREENS.filter(({ name }) => !only || only.some((word) => name.toLowerCase().includes(word)))) {
    for (let index = 0; index < RUNS; index += 1) {
      await screen.open();
      await settled();
      await levelled();
      await measure(screen, "shown", index);
      if (options.shots && index === 0) {
        const png = await windowScreenshot(wd, session);
        writeFileSync(path.join(options.shots, `idle-${screen.name.split(",")[0].toLowerCase().replace(/\s+/g, "-")}.png`), png);
      }
      await orderWindow("cover");
      // The window system tells the window at once; the page marks its root when it holds its animations (a
      // window that does not is measured after 2 s all the same).
      await waitFor(async () => (await run("return document.documentElement.hasAttribute('data-page-hidden')")) === true, "the page to hold", 2000).catch(() => undefined);
      // Taking the mark restyles the whole page once; on a busy machine the window works that off (and what it
      // was given before) for several seconds more, which is not the covered window at rest.
      await new Promise((r) => setTimeout(r, 8000));
      await measure(screen, "covered", index);
      await orderWindow("uncover");
    }
  }
} finally {
  if (session) await wd("DELETE", s("")).catch(() => undefined);
  driver.kill("SIGTERM");
  data.remove();
}
