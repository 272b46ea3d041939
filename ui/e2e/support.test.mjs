// The journeys' support itself: a journey file that fails before it closes its page still ends, within its
// own timeout, with none of its web shells left running, and the log says how a shell ended that the
// journey did not stop. Each case runs fixtures/failing_journey.mjs in a child `node --test`.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { chmodSync, existsSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { buildDir, tempDir } from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const fixture = path.join(here, "fixtures/failing_journey.mjs");

// The fixture's own timeout is 60 s; a child that has not ended 30 s after that is stuck.
const CHILD_LIMIT_MS = 90_000;

/** Runs the fixture in `mode`; resolves to { code, signal, output, pids, killed, ms }. */
function runFixture(mode, folder, env = {}) {
  const pidFile = path.join(folder, "pids");
  writeFileSync(pidFile, "");
  // A child of a test file is told so by NODE_TEST_CONTEXT and would not run the file as its own run.
  const { NODE_TEST_CONTEXT: _, ...outer } = process.env;
  return new Promise((resolve) => {
    const started = Date.now();
    const child = spawn(process.execPath, ["--test", "--test-reporter=tap", fixture], {
      env: { ...outer, SONVIRA_BUILD: buildDir, ...env, SONVIRA_FIXTURE_MODE: mode, SONVIRA_FIXTURE_PIDS: pidFile },
      stdio: ["ignore", "pipe", "pipe"],
    });
    let output = "";
    child.stdout.on("data", (chunk) => (output += chunk));
    child.stderr.on("data", (chunk) => (output += chunk));
    let killed = false;
    const limit = setTimeout(() => {
      killed = true;
      child.kill("SIGKILL");
    }, CHILD_LIMIT_MS);
    child.once("close", (code, signal) => {
      clearTimeout(limit);
      const pids = readFileSync(pidFile, "utf8").split("\n").filter(Boolean).map(Number);
      resolve({ code, signal, output, pids, killed, ms: Date.now() - started });
    });
  });
}

/** Whether a process with this pid still runs as sonvira-web (an ended one not yet reaped does not count). */
function runsAsShell(pid) {
  const stat = `/proc/${pid}/stat`;
  if (!existsSync(stat)) return false;
  try {
    const text = readFileSync(stat, "utf8");
    const state = text.slice(text.lastIndexOf(")") + 2, text.lastIndexOf(")") + 3);
    return text.includes("(sonvira-web)") && state !== "Z" && state !== "X";
  } catch {
    return false;
  }
}

/**
 * Waits for the shells to go, as an end by signal is seen by the system a moment later: up to ten seconds, far
 * above the moment it takes, so that a loaded machine does not miss it.
 */
async function shellsLeft(pids) {
  for (let i = 0; i < 200; i += 1) {
    const left = pids.filter(runsAsShell);
    if (left.length === 0) return [];
    await new Promise((done) => setTimeout(done, 50));
  }
  return pids.filter(runsAsShell);
}

describe("journey support", { timeout: 1_600_000 }, () => {
  const cases = [
    { mode: "after", shells: 2, says: [], saysNot: [/ended before the journey stopped it/, /still running when the journey file ended/] },
    { mode: "forgotten", shells: 2, says: [/sonvira-web \(pid \d+\) was still running when the journey file ended; it is killed/] },
    {
      mode: "killed",
      shells: 2,
      says: [/sonvira-web \(pid \d+\) ended before the journey stopped it \(exit code null, signal SIGKILL\)\. It wrote nothing on stderr\./],
    },
    {
      mode: "crashing",
      shells: 1,
      standIn: true,
      says: [/ended before the journey stopped it \(exit code 3, signal null\)\. Its last stderr lines:/, /\| stderr line 11\b/, /\| stderr line 50\b/],
      // Only the last forty lines are kept.
      saysNot: [/\| stderr line 10\b/],
    },
  ];

  for (const { mode, shells, standIn, says, saysNot = [] } of cases) {
    it(`a failing journey ends with no shell left: ${mode}`, { timeout: CHILD_LIMIT_MS + 10_000 }, async () => {
      const folder = tempDir("sonvira-e2e-support-");
      try {
        const env = {};
        if (standIn) {
          // The real shell writes nothing on stderr when it is killed; this one stands in for a shell
          // that fails after it started, so the kept lines can be checked.
          const program = path.join(folder.dir, "sonvira-web");
          writeFileSync(
            program,
            '#!/bin/sh\necho "http://127.0.0.1:9/?token=t"\ni=1\nwhile [ $i -le 50 ]; do echo "stderr line $i" >&2; i=$((i+1)); done\nexit 3\n',
          );
          chmodSync(program, 0o755);
          env.SONVIRA_BUILD = folder.dir;
        }
        const run = await runFixture(mode, folder.dir, env);
        assert.equal(run.killed, false, `the child did not end within ${CHILD_LIMIT_MS} ms:\n${run.output}`);
        assert.equal(run.code, 1, `the failure is the child's exit code:\n${run.output}`);
        assert.match(run.output, /^not ok 1 - a journey that fails before it closes its page/m);
        assert.match(run.output, /failing on purpose/);
        assert.equal(run.pids.length, shells, run.output);
        assert.deepEqual(await shellsLeft(run.pids), [], `shells left running:\n${run.output}`);
        for (const pattern of says) assert.match(run.output, pattern);
        for (const pattern of saysNot) assert.doesNotMatch(run.output, pattern);
      } finally {
        folder.remove();
      }
    });
  }
});
