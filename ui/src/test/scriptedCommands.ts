// A command channel for component tests that fake the host module: each call is recorded and answered by
// the handler of its command name; a command without a handler is refused as the backend refuses it, and
// a handler that throws is a rejection.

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
