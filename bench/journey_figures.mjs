// Figures that journeys measure on their way and print as diagnostics, without holding them as limits (a
// loaded machine moves them): each journey below is run on its own, and its figures are printed beside the
// targets they are measured against. A measurement, not a test: it fails only when a journey cannot run.
//
//   make bench                       (runs it after the C++ benchmarks, on the bench build)
//   cd ui && SONVIRA_BUILD=$PWD/../build ../scripts/with-audio-sink.sh node ../bench/journey_figures.mjs
//
// The targets, on an idle machine:
// - a section shows within 300 ms of its click while the largest project's PDF is built;
// - a 3-hour check's result shows within 1 s of the analysis reply, and no main-thread task lasts over 200 ms.
import { spawnSync } from "node:child_process";
import { cpus, loadavg } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const uiDir = path.resolve(here, "../ui");
const env = { ...process.env, SONVIRA_BUILD: process.env.SONVIRA_BUILD ?? path.resolve(here, "../build") };
// A child of a test run would not run the file as its own run.
delete env.NODE_TEST_CONTEXT;

const numbers = (text) => text.split(",").map((value) => Number(value.trim()));
const max = (values) => Math.max(...values);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const journeys = [
  {
    name: "sections while the largest project's PDF is built",
    file: "e2e/project_reports.test.mjs",
    test: "the largest project's PDF builds while another section answers at once",
    figures(line) {
      const shown = /sections shown in ([\d, ]+) ms in the page/.exec(line);
      const exported = /export took (\d+) ms/.exec(line);
      const longest = /longest main-thread task (\d+) ms/.exec(line);
      const beforeSave = /(\d+) of them before the save request/.exec(line);
      if (!shown) return null;
      const times = numbers(shown[1]);
      return [
        `section shown after its click: median ${median(times)} ms, longest ${max(times)} ms of ${times.length} (target 300 ms)`,
        `${beforeSave?.[1]} of the ${times.length} sections shown while the PDF was still being built`,
        `PDF export ${exported?.[1]} ms; longest main-thread task ${longest?.[1]} ms`,
      ];
    },
  },
  {
    name: "a 3-hour check with a full history",
    file: "e2e/check.test.mjs",
    test: "a 3-hour check with a full history",
    figures(line) {
      const result = /result (\d+) ms after it; (\d+) long tasks, (\d+) ms in all, the longest (\d+) ms/.exec(line);
      if (!result) return null;
      return [
        `result shown ${result[1]} ms after the analysis reply (target 1000 ms)`,
        `longest main-thread task ${result[4]} ms (target 200 ms); ${result[2]} long tasks, ${result[3]} ms in all`,
      ];
    },
  },
];

const [one, five, fifteen] = loadavg();
console.log(`load ${one.toFixed(1)} ${five.toFixed(1)} ${fifteen.toFixed(1)} on ${cpus().length} processors`);
let failed = false;
for (const journey of journeys) {
  const run = spawnSync(process.execPath, ["--test", "--test-reporter=tap", `--test-name-pattern=${journey.test}`, journey.file], {
    cwd: uiDir,
    env,
    encoding: "utf8",
    maxBuffer: 64 << 20,
  });
  const lines = run.stdout.split("\n").map((line) => line.replace(/^\s*# /, ""));
  const figures = lines.map((line) => journey.figures(line)).find(Boolean);
  console.log(`== ${journey.name}`);
  if (run.status !== 0 || !figures) {
    failed = true;
    console.log(`the journey did not run to its figures (exit ${run.status}):\n${run.stdout.slice(-4000)}${run.stderr.slice(-2000)}`);
    continue;
  }
  for (const figure of figures) console.log(`   ${figure}`);
}
process.exit(failed ? 1 : 0);
