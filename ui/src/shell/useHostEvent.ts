import { useEffect, useLayoutEffect, useRef } from "react";

/** What a handler of a host event does; the close request waits for a handler's promise. */
export type HostEventHandler<P> = (payload: P) => Promise<void> | void;

/** A host subscription as the wrappers of api/host offer it: resolves to the function that ends it. */
export type HostListen<P> = (handler: HostEventHandler<P>) => Promise<() => void>;

/**
 * Follows one host event while `enabled`. The subscription resolves later than the effect runs, so an
 * unmount (or a switch to disabled) before it resolves ends it as soon as it arrives, and a failure to
 * subscribe reaches `onUnavailable` only while the screen still wants the event. The handler and the
 * failure callback are read at call time, so a screen passes fresh closures without subscribing again.
 */
export function useHostEvent<P>(
  listen: HostListen<P>,
  handler: HostEventHandler<P>,
  options: { enabled?: boolean; onUnavailable?: (failure: unknown) => void } = {},
): void {
  const enabled = options.enabled ?? true;
  const latest = useRef({ handler, onUnavailable: options.onUnavailable });
  useLayoutEffect(() => {
    latest.current = { handler, onUnavailable: options.onUnavailable };
  });

  useEffect(() => {
    if (!enabled) return undefined;
    let released = false;
    let stop: (() => void) | null = null;
    listen((payload) => (released ? undefined : latest.current.handler(payload))).then(
      (unlisten) => {
        if (released) unlisten();
        else stop = unlisten;
      },
      (failure: unknown) => {
        if (!released) latest.current.onUnavailable?.(failure);
      },
    );
    return () => {
      released = true;
      stop?.();
    };
  }, [listen, enabled]);
}
