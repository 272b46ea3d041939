// How fast a large answer crosses from the backend to the page: on a store at the project caps (50 projects of
// 100 analysed versions each, about 140 MB), where "load_track_projects" and a notes save each answer the
// whole project list (tens of MB of JSON), timed in the page from the call to the parsed value, in the real
// desktop window (WebKitWebDriver under Xvfb) and in Chromium through the web shell, on two copies of the
// same store. Also the window process's resident memory after the answers. A measurement, not a test: it
// prints figures and fails only when a page cannot be driven.
//
//   cd ui && SONVIRA_BUILD=$PWD/../build xvfb-run -a -s "-screen 0 1600x1000x24" node ../bench/bridge_large_store.mjs [--runs N]
//
// The versions are copies of one real check (the recorded analysis of a 190 s mix and the history entry the
// interface builds from it); the store is written once as the store writes it and read back through the
// commands before anything is measured.
import { spawn } from "node:child_process";
import { cpSync, readFileSync, statSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { loadavg } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const here = path.dirname(fileURLToPath(import.meta.url));
process.env.SONVIRA_BUILD ??= path.resolve(here, "../build");
const support = await import("../ui/e2e/support.mjs");
const { CHROMIUM, CHROMIUM_FLAGS, buildAssessmentModule, buildDir, freePort, openPage, runInvoke, skipWelcome, startWebShell, tempDir, webDriverClient } = support;
const { sine, writeWav } = await import("../ui/e2e/audio_fixtures.mjs");
const { chromium } = createRequire(path.resolve(here, "../ui/package.json"))("playwright-core");

const { values: options } = parseArgs({ options: { runs: { type: "string", default: "3" } } });
const RUNS = Math.max(1, Number(options.runs));
const PROJECTS = 50;
const VERSIONS = 100;
const STORE_FILE = "sonvira.storage.json";

if (!process.env.DISPLAY) {
  console.error("bridge_large_store: no display; run it under xvfb-run");
  process.exit(1);
}

/** Fills `dataHome` with the store at the caps, from one project of two versions made through the commands. */
async function buildStore(dataHome, scratch) {
  const wav = writeWav(path.join(scratch, "mix.wav"), { seconds: 2, generator: sine({ frequency: 220, amplitude: 0.4 }) });
  const [info] = await runInvoke([{ cmd: "inspect_audio_file", args: { path: wav } }], dataHome);
  const { analysis } = JSON.parse(readFileSync(path.resolve(here, "../ui/src/check/fixtures/long.json"), "utf8"));
  const assessment = await buildAssessmentModule(path.join(scratch, "assessment"));
  const assessed = assessment.assess_analysis({ analysis, audioInfo: info.ok, targetId: "streaming" });
  const entry = assessment.build_history_entry(info.ok, analysis, assessed);
  const [added] = await runInvoke([{ cmd: "add_analysis_history_entry", args: { entry } }], dataHome);
  const stored = added.ok[0];
  const notes = "Mix notes: vocal up 0.5 dB, de-essed, bus compression eased, limiter ceiling -1 dBTP. ".repeat(20).slice(0, 1800);
  const seed = await runInvoke([{ cmd: "create_track_project", args: { name: "Seed" } }], dataHome);
  const projectId = seed[0].ok[0].id;
  const versions = await runInvoke(
    [1, 2].map((n) => ({
      cmd: "add_project_version",
      args: { projectId, label: `Mix ${n}`, notes, historyEntry: { ...stored, id: `${stored.id}-seed${n}`, createdAtMs: stored.createdAtMs + n } },
    })),
    dataHome,
  );
  if (versions.some((answer) => answer.err)) throw new Error(`seed versions: ${JSON.stringify(versions.find((answer) => answer.err))}`);
  const file = path.join(dataHome, "com.sonvira.desktop", STORE_FILE);
  const store = JSON.parse(readFileSync(file, "utf8"));
  const [project] = store.trackProjects;
  const [version] = project.versions;
  // Ids as the store makes them, each a variation of the seed's own.
  const vary = (id, tag) => `${id.slice(0, Math.max(0, id.length - tag.length))}${tag}`;
  store.trackProjects = Array.from({ length: PROJECTS }, (_, p) => {
    const pid = vary(project.id, `p${String(p).padStart(3, "0")}`);
    return {
      ...project,
      id: pid,
      name: `Project ${p + 1}`,
      versions: Array.from({ length: VERSIONS }, (_, v) => ({
        ...version,
        id: vary(version.id, `p${String(p).padStart(3, "0")}v${String(v).padStart(3, "0")}`),
        label: `Mix ${v + 1}`,
        historyEntry: { ...version.historyEntry, id: `${stored.id}-p${p}v${v}`, createdAtMs: stored.createdAtMs + v },
      })),
    };
  });
  writeFileSync(file, JSON.stringify(store));
  const [check] = await runInvoke([{ cmd: "load_track_projects", args: {} }], dataHome);
  if (check.err || check.ok.length !== PROJECTS) throw new Error(`the built store does not load: ${check.err ?? check.ok.length}`);
  return { bytes: statSync(file).size, projectId: check.ok[0].id };
}

// What the page measures: each command's time from the call to the parsed answer, and the answer's length.
const MEASURE = `
  const host = window.__SONVIRA_HOST__;
  const timed = async (name, args) => {
    const start = performance.now();
    const answer = await host.invoke(name, args);
    const ms = performance.now() - start;
    if (answer.err) throw new Error(name + ": " + answer.err);
    return { ms, projects: answer.ok.length };
  };
  const figures = { load: [], notes: [] };
  for (let run = 0; run < runs; run += 1) {
    figures.load.push(await timed("load_track_projects", {}));
    figures.notes.push(await timed("update_track_project_notes", { projectId, notes: "Run " + run }));
  }
  return figures;`;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const rssMb = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] ?? 0) / 1024;

const scratch = tempDir("sonvira-bridge-bench-");
const windowData = path.join(scratch.dir, "window");
const webData = path.join(scratch.dir, "web");
let driver;
let session;
let base;
let browser;
let shell;
try {
  console.log("building the store at the caps ...");
  const { bytes, projectId } = await buildStore(windowData, scratch.dir);
  cpSync(windowData, webData, { recursive: true });
  console.log(`store: ${PROJECTS} projects x ${VERSIONS} versions, ${(bytes / 1e6).toFixed(1)} MB; load ${loadavg()[0].toFixed(2)}`);

  // The desktop window.
  const port = await freePort();
  base = `http://127.0.0.1:${port}`;
  driver = spawn("WebKitWebDriver", [`--port=${port}`], { stdio: "ignore", env: { ...process.env, XDG_DATA_HOME: windowData } });
  const { wd, s, runAsync } = webDriverClient(() => ({ base, session }));
  for (let tries = 0; !(await fetch(base + "/status").catch(() => null))?.ok; tries += 1) {
    if (tries > 300) throw new Error("WebKitWebDriver did not start");
    await new Promise((r) => setTimeout(r, 100));
  }
  const created = await wd("POST", "/session", {
    capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: path.join(buildDir, "sonvira-window-test"), args: ["--automation"] } } },
  });
  session = created.sessionId;
  // The script timeout of a session is 30 s; a slow answer may take longer.
  await wd("POST", s("/timeouts"), { script: 600_000 });
  const inWindow = await runAsync(
    `const done = arguments[arguments.length - 1];
    (async (runs, projectId) => { ${MEASURE} })(arguments[0], arguments[1]).then(done, (e) => done({ error: String(e) }));`,
    [RUNS, projectId],
  );
  if (inWindow.error) throw new Error(inWindow.error);
  const windowPid = Number(
    readFileSync(`/proc/${driver.pid}/task/${driver.pid}/children`, "utf8")
      .trim()
      .split(/\s+/)
      .find((pid) => readFileSync(`/proc/${pid}/comm`, "utf8").startsWith("sonvira-window")),
  );
  const windowRss = windowPid ? rssMb(windowPid) : NaN;
  await wd("DELETE", s("")).catch(() => undefined);
  session = null;

  // Chromium through the web shell.
  shell = await startWebShell(webData);
  browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_FLAGS });
  const page = await openPage(await browser.newContext(), shell.url);
  await skipWelcome(page);
  const inChromium = await page.evaluate(`(async (runs, projectId) => { ${MEASURE} })(${RUNS}, ${JSON.stringify(projectId)})`);

  console.log(`each answer holds the ${inWindow.load[0].projects} projects; median of ${RUNS} runs, ms from the call to the parsed value`);
  console.log("command                     | window  | web shell | window / web shell");
  for (const [key, name] of [["load", "load_track_projects"], ["notes", "update_track_project_notes"]]) {
    const w = median(inWindow[key].map((each) => each.ms));
    const c = median(inChromium[key].map((each) => each.ms));
    console.log(`${name.padEnd(27)} | ${w.toFixed(0).padStart(7)} | ${c.toFixed(0).padStart(9)} | ${(w / c).toFixed(2)}`);
  }
  console.log(`window process resident after the answers: ${windowRss.toFixed(0)} MB`);
} finally {
  if (session && base) await fetch(`${base}/session/${session}`, { method: "DELETE" }).catch(() => undefined);
  driver?.kill("SIGTERM");
  await browser?.close();
  await shell?.stop();
  scratch.remove();
}
