// Another program's page in the same browser: Chromium has opened the shell (its page holds the launch
// token), then a page served by a second loopback server, on another port of 127.0.0.1, tries the shell's
// command, shell-operation, event and test-hook routes (the shell runs with its test hooks). The token
// reaches that server by no road (no cookie, no address, no header), nothing the page asks is done, its
// event stream does not open, and the shell's own page goes on working.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { after, before, describe, it } from "node:test";
import { journeySession, waitUntil } from "./session.mjs";
import { hook, pageInvoke } from "./support.mjs";

// What the other page runs, with the shell's origin as its argument; it reports how each attempt ended.
async function attack(shellOrigin) {
  const outcome = {};
  const post = (path, init) =>
    fetch(shellOrigin + path, { method: "POST", credentials: "include", ...init }).then(
      (response) => `answered (type ${response.type}, status ${response.status})`,
      (error) => `failed: ${error}`,
    );
  // A "simple" request: the browser sends it without asking first, and the page only cannot read the answer.
  outcome.create = await post("/__sonvira/invoke/create_track_project", {
    mode: "no-cors",
    body: JSON.stringify({ name: "Planted by another page" }),
  });
  outcome.clearHistory = await post("/__sonvira/invoke/clear_analysis_history", { mode: "no-cors", body: "{}" });
  outcome.destroy = await post("/__sonvira/shell/window%3Adestroy", { mode: "no-cors", body: "null" });
  // The test hooks: closing the window, queueing a save answer of its own choosing, injecting an event.
  outcome.closeRequest = await post("/__test/close-request", { mode: "no-cors", body: "null" });
  outcome.dialog = await post("/__test/dialog", {
    mode: "no-cors",
    body: JSON.stringify({ kind: "save", answer: "/tmp/planted.html" }),
  });
  outcome.emit = await post("/__test/emit", {
    mode: "no-cors",
    body: JSON.stringify({ event: "analysis-progress", payload: { jobId: "planted", progress: 1 } }),
  });
  // JSON can only be sent after a preflight, which the shell does not answer.
  outcome.createAsJson = await post("/__sonvira/invoke/create_track_project", {
    mode: "cors",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ name: "Planted as JSON" }),
  });
  outcome.events = await new Promise((resolve) => {
    const source = new EventSource(shellOrigin + "/__sonvira/events", { withCredentials: true });
    const timer = setTimeout(() => {
      source.close();
      resolve("still connecting after 5 s");
    }, 5000);
    source.onopen = () => {
      clearTimeout(timer);
      source.close();
      resolve("opened");
    };
    source.onerror = () => {
      clearTimeout(timer);
      // A refused stream is closed for good; one that may come back would be CONNECTING.
      const state = source.readyState === EventSource.CLOSED ? "closed" : "reconnecting";
      source.close();
      resolve(`error, ${state}`);
    };
  });
  return outcome;
}

describe("a page of another origin against the web shell", () => {
  // The shell's own page is opened as it starts; only its commands and events are used.
  const session = journeySession({ name: "origin", page: false });
  let shell;
  let context;
  let own;
  let other;
  let otherServer;
  let otherOrigin;
  // Every request the other page sent to the shell: its path, whether it carried the token, the status.
  let toShell = () => [];
  // Every request the second server received: its address and its headers.
  const otherLog = [];

  before(async () => {
    ({ shell, context } = session);
    otherServer = createServer((request, response) => {
      otherLog.push({ url: request.url, headers: request.headers });
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      response.end("<!doctype html><title>Another program</title><p>Another program's page</p>");
    });
    await new Promise((resolve) => otherServer.listen(0, "127.0.0.1", resolve));
    otherOrigin = `http://127.0.0.1:${otherServer.address().port}`;
    own = await session.openPage({ language: null, welcome: "keep" });
    await own.evaluate(() => window.__SONVIRA_HOST__.ready);
    other = await context.newPage();
    // The browser's own network record: a refused event stream is also a failed cross-origin read, which the
    // page's events do not tell apart from a stream the shell opened, so the statuses come from DevTools.
    const cdp = await context.newCDPSession(other);
    await cdp.send("Network.enable");
    const record = (id) => {
      if (!byId.has(id)) byId.set(id, {});
      return byId.get(id);
    };
    const byId = new Map();
    cdp.on("Network.requestWillBeSent", ({ requestId, request }) =>
      Object.assign(record(requestId), { url: request.url, method: request.method }),
    );
    cdp.on("Network.requestWillBeSentExtraInfo", ({ requestId, headers }) => {
      record(requestId).token = JSON.stringify(headers).includes(shell.token);
    });
    cdp.on("Network.responseReceivedExtraInfo", ({ requestId, statusCode }) => (record(requestId).status = statusCode));
    toShell = () =>
      [...byId.values()]
        .filter((request) => request.url?.startsWith(shell.origin))
        .map((request) => ({ ...request, path: new URL(request.url).pathname }));
    await other.goto(otherOrigin + "/");
  });

  after(() => new Promise((resolve) => (otherServer ? otherServer.close(resolve) : resolve())));

  it("creates, clears and closes nothing, and its event stream does not open", async () => {
    assert.deepEqual(await pageInvoke(own, "create_track_project", { name: "Before" }).then((list) => list.length), 1);
    const outcome = await other.evaluate(attack, shell.origin);
    // The browser made the simple requests, without the token, and the shell refused them.
    assert.match(outcome.create, /^answered \(type opaque, status 0\)$/);
    for (const name of ["clearHistory", "destroy", "closeRequest", "dialog", "emit"]) {
      assert.match(outcome[name], /^answered \(type opaque/, name);
    }
    assert.match(outcome.createAsJson, /^failed: TypeError/);
    assert.equal(outcome.events, "error, closed");
    // The requests that reached the shell (a request held back by its failed preflight has no status).
    const sent = (path) =>
      toShell().filter((request) => request.path === path && request.method !== "OPTIONS" && request.status !== undefined);
    const paths = [
      "/__sonvira/invoke/create_track_project",
      "/__sonvira/invoke/clear_analysis_history",
      "/__sonvira/shell/window%3Adestroy",
      "/__test/close-request",
      "/__test/dialog",
      "/__test/emit",
      "/__sonvira/events",
    ];
    // DevTools reports a request's headers and status apart from the request and may do so after the page
    // has its answer: the record is read once it holds them for every path and for the preflight.
    await waitUntil(
      () =>
        paths.every((path) => sent(path).length >= 1 && sent(path).every((request) => request.token !== undefined)) &&
        toShell().some((request) => request.method === "OPTIONS" && request.status !== undefined),
      { what: "the browser's record of the other page's requests" },
    );
    for (const path of paths) {
      const requests = sent(path);
      assert.ok(requests.length >= 1, `${path} reached the shell: ${JSON.stringify(toShell())}`);
      for (const request of requests) {
        assert.equal(request.token, false, `${path} carried no token`);
        assert.ok(!request.url.includes(shell.token), `${path} named no token`);
        assert.equal(request.status, 403, `${path} was refused`);
      }
    }

    // The JSON request asked first, was refused, and was never sent.
    const preflights = toShell().filter((request) => request.method === "OPTIONS");
    assert.equal(preflights.length, 1, JSON.stringify(toShell()));
    assert.equal(preflights[0].status, 403);
    assert.equal(sent("/__sonvira/invoke/create_track_project").length, 1);

    const projects = await pageInvoke(own, "load_track_projects");
    assert.deepEqual(projects.map((project) => project.name), ["Before"]);
    const window = await hook(shell, "GET", "/__test/window");
    assert.equal(window.destroyed, false);
    // No save answer was queued: the page's own save dialog finds none.
    assert.deepEqual(await own.evaluate(() => window.__SONVIRA_HOST__.shell("dialog:save", {})), {
      err: "File dialog is unavailable in the web shell.",
    });
  });

  it("never hands the token to the other server", async () => {
    assert.ok(otherLog.length >= 1, "the other page was served");
    for (const request of otherLog) {
      assert.ok(!JSON.stringify(request).includes(shell.token), `the other server saw the token: ${JSON.stringify(request)}`);
      assert.equal(request.headers.cookie, undefined, JSON.stringify(request));
    }
    // Nor is it in the shell page's address or history entry.
    assert.ok(!own.url().includes(shell.token), own.url());
    assert.equal(await own.evaluate(() => location.hash), "");
  });

  it("leaves the shell's own page able to create a project and to receive events", async () => {
    const projects = await pageInvoke(own, "create_track_project", { name: "Own page" });
    assert.deepEqual(projects.map((project) => project.name).sort(), ["Before", "Own page"]);
    // A stream of the page's own, beside the bridge's, sees an event the backend sends.
    const received = own.evaluate(
      () =>
        new Promise((resolve, reject) => {
          const token = sessionStorage.getItem("sonvira.webShell.token");
          const source = new EventSource("/__sonvira/events?token=" + encodeURIComponent(token));
          const timer = setTimeout(() => reject(new Error("no event within 10 s")), 10_000);
          source.onopen = () => (window.__ownStreamOpen = true);
          source.onmessage = (event) => {
            clearTimeout(timer);
            source.close();
            resolve(JSON.parse(event.data));
          };
        }),
    );
    await own.waitForFunction(() => window.__ownStreamOpen === true);
    await hook(shell, "POST", "/__test/emit", { event: "analysis-progress", payload: { jobId: "own-page", progress: 0.5 } });
    assert.deepEqual(await received, { name: "analysis-progress", payload: { jobId: "own-page", progress: 0.5 } });
  });
});
