// The real backend for node-environment tests: the built sonvira-invoke with a private data folder.
// The build folder comes from SONVIRA_BUILD (as for the browser tests), else the repository's build/.
// A missing tool is an error: a test that needs the backend must never pass without it.
import { spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));

export function invoke_tool_path(): string {
  const buildDir = process.env.SONVIRA_BUILD ?? path.resolve(here, "../../../build");
  return path.join(buildDir, "sonvira-invoke");
}

export class BackendCommandError extends Error {}

export interface TestBackend {
  /** Runs one command; resolves with its value, rejects with a BackendCommandError holding its text. */
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  /** Ends the tool and removes its data folder. */
  close(): Promise<void>;
}

interface Pending {
  resolve: (value: unknown) => void;
  reject: (error: Error) => void;
}

export function start_backend(): TestBackend {
  const tool = invoke_tool_path();
  if (!existsSync(tool)) {
    throw new Error(`${tool} is missing: build the backend first (make backend) or set SONVIRA_BUILD.`);
  }
  const dataDir = mkdtempSync(path.join(tmpdir(), "sonvira-vitest-"));
  const child: ChildProcessWithoutNullStreams = spawn(tool, [], {
    env: { ...process.env, XDG_DATA_HOME: dataDir },
    stdio: ["pipe", "pipe", "pipe"],
  });
  const pending: Pending[] = [];
  let stderr = "";
  let failure: Error | null = null;
  const fail = (error: Error) => {
    failure = error;
    for (const call of pending.splice(0)) call.reject(error);
  };
  child.stderr.on("data", (chunk: Buffer) => {
    stderr += chunk.toString("utf8");
  });
  child.on("error", fail);
  const exited = new Promise<void>((resolve) => {
    child.on("close", (code) => {
      if (pending.length > 0) fail(new Error(`sonvira-invoke ended (code ${code}) with calls unanswered: ${stderr}`));
      resolve();
    });
  });
  // Synchronous commands answer in input order; event lines are not replies.
  createInterface({ input: child.stdout }).on("line", (line) => {
    const reply = JSON.parse(line) as { ok?: unknown; err?: string; event?: string };
    if (reply.event !== undefined) return;
    const call = pending.shift();
    if (!call) return;
    if (reply.err !== undefined) call.reject(new BackendCommandError(reply.err));
    else call.resolve(reply.ok);
  });

  return {
    invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
      if (failure) return Promise.reject(failure);
      return new Promise<T>((resolve, reject) => {
        pending.push({ resolve: resolve as (value: unknown) => void, reject });
        child.stdin.write(`${JSON.stringify({ cmd, args })}\n`);
      });
    },
    async close() {
      child.stdin.end();
      await exited;
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
