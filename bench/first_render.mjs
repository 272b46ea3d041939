// The longest main-thread task when a check's results appear on Track Check and when the largest project the
// store allows (100 versions) opens in Projects, measured in Chromium through the web shell against the real
// backend. A measurement, not a test: it prints figures and fails only when the journey itself cannot run.
//
//   make bench                       (runs it after the C++ benchmarks, on the bench build)
//   cd ui && SONVIRA_BUILD=$PWD/../build ../scripts/with-audio-sink.sh node ../bench/first_render.mjs [options]
//
// Options: --runs N (default 3) repeats each measurement; --seconds S (default 240) is the length of the
// checked file; --profile DIR writes a CPU profile of each measured window there and prints the functions
// with the most self time (names are readable when the interface was built without minifying); --shots DIR
// keeps a screenshot of the last run's results and Versions tab.
// Long tasks are the browser's own (PerformanceObserver "longtask", 50 ms and longer); a window's figure is
// its longest task, and the sum of its long tasks beside it. The machine's load is printed with the figures.
import { closeSync, mkdirSync, openSync, writeFileSync, writeSync } from "node:fs";
import { createRequire } from "node:module";
import { loadavg, cpus } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const here = path.dirname(fileURLToPath(import.meta.url));
const uiDir = path.resolve(here, "../ui");
process.env.SONVIRA_BUILD ??= path.resolve(here, "../build");

const { values: options } = parseArgs({
  options: {
    runs: { type: "string", default: "3" },
    seconds: { type: "string", default: "240" },
    profile: { type: "string" },
    shots: { type: "string" },
  },
});
const RUNS = Math.max(1, Number(options.runs));
const SECONDS = Math.max(10, Number(options.seconds));

const { CHROMIUM, CHROMIUM_FLAGS, hook, openPage, pageInvoke, skipWelcome, startWebShell, stopWebShells, tempDir } = await import(
  "../ui/e2e/support.mjs"
);
const { settled, setLanguage } = await import("../ui/e2e/session.mjs");
const { chromium } = createRequire(path.join(uiDir, "package.json"))("playwright-core");

// How long after the results (or the project) appear the page is still watched: the saved entry, the
// history list and the entrances follow within it.
const WATCH_MS = 1500;
const VERSIONS = 100;

/**
 * A 16-bit stereo 44.1 kHz WAV of `seconds`, written in pieces: a tone over a beat, with a clipped burst every
 * 5 s and a stretch in opposite phase, so the check finds every kind of problem it marks.
 */
function writeTrack(file, seconds) {
  const rate = 44100;
  const frames = rate * seconds;
  const header = Buffer.alloc(44);
  header.write("RIFF", 0);
  header.writeUInt32LE(36 + frames * 4, 4);
  header.write("WAVEfmt ", 8);
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(2, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 4, 28);
  header.writeUInt16LE(4, 32);
  header.writeUInt16LE(16, 34);
  header.write("data", 36);
  header.writeUInt32LE(frames * 4, 40);
  const fd = openSync(file, "w");
  writeSync(fd, header);
  const block = rate;
  const buffer = Buffer.alloc(block * 4);
  for (let start = 0; start < frames; start += block) {
    const count = Math.min(block, frames - start);
    for (let i = 0; i < count; i += 1) {
      const n = start + i;
      const t = n / rate;
      const beat = (t * 2) % 1;
      let left = 0.3 * Math.sin(2 * Math.PI * 220 * t) + (beat < 0.05 ? 0.4 * Math.sin(2 * Math.PI * 60 * t) : 0);
      if (t % 5 < 0.05) left *= 4;
      const opposite = t > seconds * 0.4 && t < seconds * 0.5;
      let right = opposite ? -left : 0.9 * left;
      left = Math.max(-1, Math.min(1, left));
      right = Math.max(-1, Math.min(1, right));
      buffer.writeInt16LE(Math.round(left * 32767), i * 4);
      buffer.writeInt16LE(Math.round(right * 32767), i * 4 + 2);
    }
    writeSync(fd, buffer, 0, count * 4);
  }
  closeSync(fd);
}

// Before the page's scripts: every long task, and the moment a watched selector first appears.
function watchPage() {
  window.__longTasks = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.__longTasks.push({ start: entry.startTime, duration: entry.duration });
  }).observe({ type: "longtask", buffered: true });
  window.__appeared = null;
  window.__watch = (selector) => {
    window.__appeared = null;
    // A part already on the page when the watch starts is not the one awaited: a new one replaces it.
    const before = document.querySelector(selector);
    const seen = () => {
      const now = document.querySelector(selector);
      if (window.__appeared === null && now && now !== before) window.__appeared = performance.now();
    };
    const observer = new MutationObserver(seen);
    observer.observe(document, { childList: true, subtree: true });
    window.__stopWatch = () => observer.disconnect();
  };
}

/** The long tasks from the one that was running when the watched part appeared to WATCH_MS after it. */
async function windowTasks(page) {
  await page.waitForFunction(() => window.__appeared !== null, null, { timeout: 120_000 });
  await page.waitForTimeout(WATCH_MS);
  await settled(page);
  return page.evaluate((watch) => {
    window.__stopWatch();
    const from = window.__appeared;
    return window.__longTasks.filter((task) => task.start + task.duration >= from && task.start <= from + watch);
  }, WATCH_MS);
}

function summary(tasks) {
  const longest = tasks.reduce((most, task) => Math.max(most, task.duration), 0);
  const total = tasks.reduce((sum, task) => sum + task.duration, 0);
  return { longest: Math.round(longest), total: Math.round(total), count: tasks.length };
}

/** A CPU profile around `work` when --profile is given; prints the functions with the most self time. */
async function profiled(page, name, work) {
  if (!options.profile) return work();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  await cdp.send("Profiler.start");
  const answer = await work();
  const { profile } = await cdp.send("Profiler.stop");
  mkdirSync(options.profile, { recursive: true });
  writeFileSync(path.join(options.profile, `${name}.cpuprofile`), JSON.stringify(profile));
  const self = new Map();
  const deltas = profile.timeDeltas;
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  profile.samples.forEach((id, index) => {
    const frame = byId.get(id).callFrame;
    const key = `${frame.functionName || "(anonymous)"} ${path.basename(frame.url || "")}:${frame.lineNumber + 1}:${frame.columnNumber + 1}`;
    self.set(key, (self.get(key) ?? 0) + (deltas[index] ?? 0) / 1000);
  });
  const top = [...self.entries()].filter(([key]) => !key.startsWith("(idle)") && !key.startsWith("(program)")).sort((a, b) => b[1] - a[1]);
  console.log(`  profile ${name}: top self time`);
  for (const [key, ms] of top.slice(0, 15)) console.log(`    ${ms.toFixed(1).padStart(8)} ms  ${key}`);
  await cdp.detach();
  return answer;
}

const load = () => `load ${loadavg().map((value) => value.toFixed(2)).join(" ")} on ${cpus().length} CPUs`;

const data = tempDir("sonvira-bench-render-data-");
const files = tempDir("sonvira-bench-render-files-");
let browser;
try {
  const track = path.join(files.dir, "long-mix.wav");
  writeTrack(track, SECONDS);
  const shell = await startWebShell(data.dir);
  browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_FLAGS });
  const context = await browser.newContext();
  let page = await openPage(context, shell.url, { initScript: watchPage });
  await skipWelcome(page);
  await setLanguage(page, "en");
  const nav = (section) => page.locator(".sidebar").getByRole("button", { name: section, exact: true }).click();

  async function check() {
    await nav("Track Check");
    await page.locator(".analyzer-panel").waitFor();
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: track });
    await page.locator(".drop-zone").click();
    await page.locator(".check-setup .analyze-button").waitFor({ timeout: 30_000 });
    await page.evaluate(() => window.__watch(".analysis-results"));
    await page.locator(".analyze-button").click();
    return windowTasks(page);
  }

  // A first check gives the entry the history and the project are filled with: the history then holds the
  // store's 100 entries, and each measured check has a previous one to compare with.
  await check();
  const [entry] = await pageInvoke(page, "load_analysis_history");
  for (let n = 1; n < 100; n += 1) {
    await pageInvoke(page, "import_analysis_history_entry", { entry: { ...entry, createdAtMs: entry.createdAtMs - n * 60_000 } });
  }
  const projects = await pageInvoke(page, "create_track_project", { name: "Largest project" });
  const projectId = projects[0].id;
  const notes = "Mix notes: vocal up 0.5 dB, de-essed, bus compression eased, limiter ceiling -1 dBTP. ".repeat(20).slice(0, 1800);
  for (let n = 1; n <= VERSIONS; n += 1) {
    await pageInvoke(page, "add_project_version", {
      projectId,
      label: `Mix ${n}`,
      notes,
      historyEntry: { ...entry, id: `${entry.id}-v${n}`, createdAtMs: entry.createdAtMs + n * 60_000 },
    });
  }
  // A fresh page: what the user meets after starting the program on a full store.
  await page.close();
  page = await openPage(context, shell.url, { initScript: watchPage });
  await skipWelcome(page);

  const figures = { results: [], project: [], versions: [] };
  for (let run = 1; run <= RUNS; run += 1) {
    figures.results.push(summary(await profiled(page, `results-${run}`, check)));

    await nav("Start");
    await page.locator(".sidebar").waitFor();
    await settled(page);
    await page.evaluate(() => window.__watch(".track-projects .project-tab-panel"));
    figures.project.push(summary(await profiled(page, `project-${run}`, async () => {
      await nav("Projects");
      return windowTasks(page);
    })));

    await page.evaluate(() => window.__watch(".project-versions-section"));
    figures.versions.push(summary(await profiled(page, `versions-${run}`, async () => {
      await page.getByRole("tab", { name: "Versions" }).click();
      return windowTasks(page);
    })));
    if (options.shots && run === RUNS) {
      mkdirSync(options.shots, { recursive: true });
      await page.screenshot({ path: path.join(options.shots, "versions-100.png"), fullPage: true });
      const shown = await page.locator(".project-version-entry").count();
      console.log(`  versions on the page once it has settled: ${shown}`);
      await page.locator(".project-version-entry").last().scrollIntoViewIfNeeded();
      await page.screenshot({ path: path.join(options.shots, "versions-100-end.png") });
      await nav("Track Check");
      await page.locator(".analysis-results").waitFor();
      await settled(page);
      await page.screenshot({ path: path.join(options.shots, "results-full-history.png"), fullPage: true });
    }
  }

  console.log(`first render: longest main-thread task (ms), sum of long tasks (ms) and their count, ${RUNS} runs, ${load()}`);
  for (const [name, what] of [
    ["results", `a check's results appear (${SECONDS} s WAV, 100 history entries)`],
    ["project", `Projects opens on a project with ${VERSIONS} versions (overview tab)`],
    ["versions", `that project's Versions tab opens`],
  ]) {
    const runs = figures[name];
    const worst = Math.max(...runs.map((run) => run.longest));
    console.log(`  ${what}: longest ${worst} ms; runs ${runs.map((run) => `${run.longest}/${run.total}/${run.count}`).join("  ")}`);
  }
  await browser.close();
  browser = null;
  await shell.stop();
} finally {
  await browser?.close();
  await stopWebShells();
  data.remove();
  files.remove();
}
