// A scripted host for the bridge's tests: records calls, answers from a table, delivers events on demand.
import type { HostEnvelope, HostEventReceiver, SonviraHost } from "./host";
import { reset_host_listeners } from "./host";

export interface RecordedCall {
  kind: "invoke" | "shell";
  name: string;
  payload: unknown;
}

export class FakeHost implements SonviraHost {
  readonly kind = "test";
  calls: RecordedCall[] = [];
  answers = new Map<string, (payload: unknown) => HostEnvelope | Promise<HostEnvelope>>();
  private receiver: HostEventReceiver | null = null;
  private nextId = 1;

  invoke(command: string, args: unknown): Promise<HostEnvelope> {
    this.calls.push({ kind: "invoke", name: command, payload: args });
    const answer = this.answers.get(command);
    return Promise.resolve(answer ? answer(args) : { err: `Command ${command} not found` });
  }

  shell(operation: string, options: unknown): Promise<HostEnvelope> {
    this.calls.push({ kind: "shell", name: operation, payload: options });
    const answer = this.answers.get(operation);
    return Promise.resolve(answer ? answer(options) : { ok: null });
  }

  onEvent(receiver: HostEventReceiver | null): void {
    this.receiver = receiver;
  }

  emit(name: string, payload: unknown): void {
    this.receiver?.(name, this.nextId++, payload);
  }

  shellCalls(operation: string): unknown[] {
    return this.calls.filter((c) => c.kind === "shell" && c.name === operation).map((c) => c.payload);
  }
}

export function install_host(host: FakeHost | null): void {
  reset_host_listeners();
  (globalThis as { __SONVIRA_HOST__?: unknown }).__SONVIRA_HOST__ = host ?? undefined;
}

export const flush = () => new Promise((resolve) => setTimeout(resolve, 0));
