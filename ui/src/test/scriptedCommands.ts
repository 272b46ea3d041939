// The command channel of the component tests: each call is recorded and answered by the handler of its
// command name; a command without a handler is refused as the backend refuses it, and a handler that
// throws is a rejection. `scripted_host` puts it behind the bridge's fake host, so the wrappers of api/
// and the bridge under them are the real code.

import { FakeHost } from "../bridge/test_host";
import type { HostEnvelope } from "../bridge/host";

export interface ScriptedCommands {
  calls: { name: string; args: Record<string, unknown> }[];
  handlers: Map<string, (args: Record<string, unknown>) => unknown>;
}

export function scripted_invoke(host: ScriptedCommands) {
  return (name: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    host.calls.push({ name, args });
    const handler = host.handlers.get(name);
    if (!handler) return Promise.reject(`Command ${name} not found`);
    try {
      return Promise.resolve(handler(args));
    } catch (error) {
      return Promise.reject(error);
    }
  };
}

/** The fake host whose commands `commands` answers: a value is the command's answer, a failure its refusal text. */
export class ScriptedHost extends FakeHost {
  private readonly answer: ReturnType<typeof scripted_invoke>;

  constructor(readonly commands: ScriptedCommands) {
    super();
    this.answer = scripted_invoke(commands);
  }

  override invoke(command: string, args: unknown): Promise<HostEnvelope> {
    this.calls.push({ kind: "invoke", name: command, payload: args });
    return this.answer(command, (args ?? {}) as Record<string, unknown>).then(
      (ok): HostEnvelope => ({ ok }),
      (failure: unknown): HostEnvelope => ({ err: failure instanceof Error ? failure.message : String(failure) }),
    );
  }
}
