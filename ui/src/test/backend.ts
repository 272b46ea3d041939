// The real backend for node-environment tests: a host object, as the desktop shells install it, whose
// commands go to the built `sonvira-invoke` over its JSON lines, with a private application-data folder.
// Replies are matched to calls in order, which holds for the commands that answer at once (the storage
// commands); events are handed to the receiver. A missing build fails the test that asks for it.
import { execFileSync, spawn, type ChildProcessWithoutNullStreams } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { createInterface } from "node:readline";
import type { HostEnvelope, HostEventReceiver, SonviraHost } from "../bridge/host";
import type { KeyTables, KeyType } from "./recordTypeCheck";

export function sonvira_build_dir(): string {
  return process.env.SONVIRA_BUILD ?? fileURLToPath(new URL("../../../build", import.meta.url));
}

/** The key table of every record, as the built sonvira-record-keys prints them. */
export function backend_key_tables(): KeyTables {
  const tool = path.join(sonvira_build_dir(), "sonvira-record-keys");
  if (!existsSync(tool)) throw new Error(`${tool} is missing: build the backend (make backend) or set SONVIRA_BUILD`);
  return JSON.parse(execFileSync(tool, { encoding: "utf8" })) as KeyTables;
}

/** The wire strings of the backend's enumeration `name`, in order, wherever a key table holds it. */
export function backend_enum_values(tables: KeyTables, name: string): string[] {
  const find = (type: KeyType): string[] | null => {
    if (type.kind === "string") return type.enum === name && type.values ? type.values : null;
    if (type.kind === "list" || type.kind === "nullable") return find(type.of);
    return null;
  };
  for (const table of Object.values(tables.records)) {
    for (const entry of table) {
      const values = find(entry.type);
      if (values) return values;
    }
  }
  throw new Error(`no key table of the backend holds the enumeration ${name}`);
}

export class InvokeBackend implements SonviraHost {
  readonly kind = "sonvira-invoke";
  readonly dataHome: string;
  private readonly child: ChildProcessWithoutNullStreams;
  private readonly waiting: ((envelope: HostEnvelope) => void)[] = [];
  private receiver: HostEventReceiver | null = null;
  private nextEventId = 1;
  private readonly exited: Promise<void>;

  private constructor(tool: string) {
    this.dataHome = mkdtempSync(path.join(tmpdir(), "sonvira-ui-backend-"));
    this.child = spawn(tool, [], { env: { ...process.env, XDG_DATA_HOME: this.dataHome }, stdio: "pipe" });
    this.exited = new Promise((resolve) => this.child.once("exit", () => resolve()));
    this.child.once("exit", () => {
      for (const waiter of this.waiting.splice(0)) waiter({ err: "sonvira-invoke ended before answering" });
    });
    createInterface({ input: this.child.stdout }).on("line", (line) => this.receive(line));
  }

  /** Starts the tool of the build folder ($SONVIRA_BUILD, else ../build); throws when it is not built. */
  static start(): InvokeBackend {
    const tool = path.join(sonvira_build_dir(), "sonvira-invoke");
    if (!existsSync(tool)) {
      throw new Error(`${tool} is missing: build the backend (make backend) or set SONVIRA_BUILD`);
    }
    return new InvokeBackend(tool);
  }

  private receive(line: string): void {
    const message = JSON.parse(line) as { event?: string; payload?: unknown } & HostEnvelope;
    if (typeof message.event === "string") {
      this.receiver?.(message.event, this.nextEventId++, message.payload);
      return;
    }
    this.waiting.shift()?.(message);
  }

  invoke(command: string, args: unknown): Promise<HostEnvelope> {
    return new Promise((resolve) => {
      this.waiting.push(resolve);
      this.child.stdin.write(`${JSON.stringify({ cmd: command, args })}\n`);
    });
  }

  shell(operation: string): Promise<HostEnvelope> {
    return Promise.resolve({ err: `Shell operation ${operation} is not available in sonvira-invoke` });
  }

  onEvent(receiver: HostEventReceiver | null): void {
    this.receiver = receiver;
  }

  /** Ends the tool once every call is answered and removes its data folder. */
  async stop(): Promise<void> {
    this.child.stdin.end();
    await this.exited;
    rmSync(this.dataHome, { recursive: true, force: true });
  }
}

export class BackendCommandError extends Error {}

/** The backend as a command runner: a value, or a rejection holding the command's text. */
export interface TestBackend {
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  /** Ends the tool and removes its data folder. */
  close(): Promise<void>;
}

export function start_backend(): TestBackend {
  const backend = InvokeBackend.start();
  return {
    async invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
      const envelope = await backend.invoke(cmd, args);
      if (envelope.err !== undefined) throw new BackendCommandError(String(envelope.err));
      return envelope.ok as T;
    },
    close: () => backend.stop(),
  };
}
