// The interface in Chromium, served by the loopback web shell with the real dispatcher.
import assert from "node:assert/strict";
import { before, describe, it } from "node:test";
import { chromium } from "playwright-core";
import { journeySession } from "./session.mjs";
import { CHROMIUM, CHROMIUM_FLAGS, hook, tempDir } from "./support.mjs";

describe("interface through the web shell", () => {
  // The page as a first start opens it: the welcome offered and the interface in its first language.
  const session = journeySession({ name: "browser", page: false });
  const { problems } = session;
  let shell;
  let page;

  before(async () => {
    ({ shell } = session);
    page = await session.openPage({ language: null, welcome: "keep" });
  });

  it("shows the interface under the policy, with no script or policy errors", async () => {
    assert.equal(await page.title(), "Sonvira");
    assert.equal(await page.evaluate(() => document.documentElement.lang), "ru");
    assert.equal(await page.evaluate(() => window.__SONVIRA_HOST__.kind), "web");
    const response = await page.request.get(shell.origin + "/");
    assert.match(response.headers()["content-security-policy"], /^default-src 'self'; script-src 'self';/);
    assert.deepEqual(problems, []);
  });

  it("calls real commands and gets their answers and rejections", async () => {
    const answers = await page.evaluate(async () => {
      const host = window.__SONVIRA_HOST__;
      return [
        await host.invoke("cancel_audio_analysis", { jobId: "analysis-1" }),
        await host.invoke("Load_settings", {}),
        await host.invoke("add_recent_file", { path: 5 }),
      ];
    });
    assert.deepEqual(answers, [
      { ok: false },
      { err: "Command Load_settings not found" },
      { err: "invalid args `path` for command `add_recent_file`: invalid type: integer `5`, expected a string" },
    ]);
  });

  it("receives events as they are sent", async () => {
    await page.evaluate(async () => {
      await window.__SONVIRA_HOST__.ready;
      window.__received = new Promise((resolve) => {
        window.__SONVIRA_HOST__.onEvent((name, id, payload) => {
          if (name === "analysis-progress") resolve({ name, payload });
        });
      });
    });
    await hook(shell, "POST", "/__test/emit", {
      event: "analysis-progress",
      payload: { jobId: "analysis-1", progress: 0.25 },
    });
    assert.deepEqual(await page.evaluate(() => window.__received), {
      name: "analysis-progress",
      payload: { jobId: "analysis-1", progress: 0.25 },
    });
  });

  it("answers the dialogs from the test hooks", async () => {
    await hook(shell, "POST", "/__test/dialog", { kind: "open", answer: "/music/mix.wav" });
    const answer = await page.evaluate(() => window.__SONVIRA_HOST__.shell("dialog:open", { multiple: false }));
    assert.deepEqual(answer, { ok: "/music/mix.wav" });
  });

  it("keeps the token out of the address and refuses bridge requests without it", async () => {
    // The page took the token from the fragment, keeps it for the tab and dropped the fragment.
    const held = await page.evaluate(() => ({ href: location.href, stored: sessionStorage.getItem("sonvira.webShell.token") }));
    assert.equal(held.href, shell.origin + "/");
    assert.equal(held.stored, shell.token);
    // A reload has no fragment any more and still reaches the backend.
    await page.reload();
    assert.deepEqual(
      await page.evaluate(async () => {
        await window.__SONVIRA_HOST__.ready;
        return window.__SONVIRA_HOST__.invoke("cancel_audio_analysis", { jobId: "after-reload" });
      }),
      { ok: false },
    );

    // A token one character off (never the real one, whatever its first character is).
    const wrong = (shell.token[0] === "0" ? "1" : "0") + shell.token.slice(1);
    for (const headers of [{}, { "X-Sonvira-Token": wrong }]) {
      const invoke = await fetch(shell.origin + "/__sonvira/invoke/cancel_audio_analysis", {
        method: "POST",
        headers: { ...headers, Origin: shell.origin, "Content-Type": "application/json" },
        body: JSON.stringify({ jobId: "x" }),
      });
      assert.equal(invoke.status, 403, JSON.stringify(headers));
      assert.equal(invoke.headers.get("set-cookie"), null);
    }
    // A second browser profile that opens the plain address gets the page, which holds nothing secret, but
    // no command answers it.
    const stranger = tempDir("sonvira-e2e-stranger-");
    const other = await chromium.launchPersistentContext(stranger.dir, {
      executablePath: CHROMIUM,
      headless: true,
      args: CHROMIUM_FLAGS,
    });
    try {
      const strangerPage = other.pages()[0] ?? (await other.newPage());
      const response = await strangerPage.goto(shell.origin + "/");
      assert.equal(response.status(), 200);
      assert.deepEqual(
        await strangerPage.evaluate(() => window.__SONVIRA_HOST__.invoke("cancel_audio_analysis", { jobId: "x" })),
        { err: "Bridge request failed with HTTP status 403." },
      );
    } finally {
      await other.close();
      stranger.remove();
    }
  });
});
