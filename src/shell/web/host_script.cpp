/*
 * Gives the page a frozen host object whose calls become POST requests carrying the token and
 * whose events come over one EventSource. The token is settled first, because the requests and the
 * stream both use it. Calls share one helper, which turns a failed HTTP status into an `err`
 * object, while a fetch that fails outright rejects.
 */
#include "shell/web/host_script.h"

namespace sonvira::shell::web {
namespace {

// A second run returns at once, so the page keeps one stream. From "#a=1&token=0f3" the token is
// "0f3"; "0F3" does not match, and session storage is tried instead. `ready` resolves at the
// stream's first open and never rejects. Events arriving while no receiver is set are dropped
// without using up an id.
constexpr std::string_view kHostScript = R"JS((() => {
  "use strict";
  if (window.__SONVIRA_HOST__) return;
  // The launch token comes in the address's fragment, which a browser sends to no server. The tab keeps it
  // in memory and in its session storage (per origin, so per port, and per tab: a reload still has it), and
  // the fragment leaves the address and the history at once.
  const KEY = "sonvira.webShell.token";
  let token = "";
  const given = /(?:^#|&)token=([0-9a-f]+)(?:&|$)/.exec(location.hash);
  if (given) {
    token = given[1];
    try { sessionStorage.setItem(KEY, token); } catch (_) {}
    history.replaceState(history.state, "", location.pathname + location.search);
  } else {
    try { token = sessionStorage.getItem(KEY) || ""; } catch (_) {}
  }
  let receiver = null;
  let nextEventId = 1;
  const post = async (path, body) => {
    const response = await fetch(path, {
      method: "POST",
      headers: { "Content-Type": "application/json", "X-Sonvira-Token": token },
      body: JSON.stringify(body === undefined ? null : body),
      credentials: "omit",
      cache: "no-store",
    });
    if (!response.ok) return { err: "Bridge request failed with HTTP status " + response.status + "." };
    return response.json();
  };
  let opened;
  const ready = new Promise((resolve) => { opened = resolve; });
  // An event stream cannot send headers; its own address, which only the shell receives, names the token.
  const source = new EventSource("/__sonvira/events?token=" + encodeURIComponent(token));
  source.onopen = () => opened();
  source.onmessage = (event) => {
    let message;
    try { message = JSON.parse(event.data); } catch (_) { return; }
    if (receiver) receiver(String(message.name), nextEventId++, message.payload);
  };
  const host = Object.freeze({
    kind: "web",
    ready,
    invoke: (cmd, args) =>
      post("/__sonvira/invoke/" + encodeURIComponent(String(cmd)), args === undefined ? {} : args),
    shell: (op, options) =>
      post("/__sonvira/shell/" + encodeURIComponent(String(op)), options === undefined ? null : options),
    onEvent: (fn) => { receiver = typeof fn === "function" ? fn : null; },
  });
  Object.defineProperty(window, "__SONVIRA_HOST__", { value: host });
})();
)JS";

}  // namespace

// The view refers to static storage, so it stays valid for the whole run.
std::string_view host_script() {
  return kHostScript;
}

}  // namespace sonvira::shell::web
