#pragma once
// The page-side end of the window's bridge, injected before any page script runs. It exposes one frozen
// object, `window.__SONVIRA_HOST__`, which the interface's bridge module uses; calls go to the script message
// handler "sonvira" and come back as promises, events arrive as function arguments (never as generated script
// text).

namespace sonvira::shell::gtk {

inline constexpr const char* kHostScript = R"JS((() => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.sonvira;
  if (!channel || window.__SONVIRA_HOST__) return;
  let receiver = null;
  let nextEventId = 1;
  // The window answers a value as its JSON text ({json}); the page gets it as {ok: value}, and a text that is
  // not JSON as null.
  const envelope = (answer) => {
    if (answer === null || typeof answer !== "object" || typeof answer.json !== "string") return answer;
    try { return { ok: JSON.parse(answer.json) }; } catch (_) { return { ok: null }; }
  };
  const host = Object.freeze({
    kind: "gtk",
    invoke: (cmd, args) =>
      channel.postMessage({ kind: "invoke", cmd: String(cmd), args: args === undefined ? {} : args }).then(envelope),
    shell: (op, options) =>
      channel.postMessage({ kind: "shell", op: String(op), options: options === undefined ? null : options })
        .then(envelope),
    onEvent: (fn) => { receiver = typeof fn === "function" ? fn : null; },
  });
  Object.defineProperty(window, "__SONVIRA_HOST__", { value: host });
  // The key presses the page has been handed, for the window: a close waits until the page has seen the
  // keys typed before it.
  let keyPresses = 0;
  window.addEventListener("keydown", () => { keyPresses += 1; }, true);
  Object.defineProperty(window, "__sonvira_host_key_presses", { value: () => keyPresses });
  Object.defineProperty(window, "__sonvira_host_event", {
    value: (name, payloadJson) => {
      if (!receiver) return;
      let payload = null;
      try { payload = JSON.parse(payloadJson); } catch (_) { return; }
      receiver(String(name), nextEventId++, payload);
    },
  });
})();)JS";

}  // namespace sonvira::shell::gtk
