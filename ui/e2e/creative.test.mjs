// The creative-direction workspace in a project's Direction tab, in Chromium through the web shell against
// the real backend: the guided questionnaire with a rhythm preview, the surprise path with its taste
// profile, editing and starting again, reference searches through the recording launcher, and screenshots
// of every view in both languages at three window sizes.
import assert from "node:assert/strict";
import path from "node:path";
import { before, describe, it } from "node:test";
import { journeySession, screenshotDir, waitUntil } from "./session.mjs";
import { hook } from "./support.mjs";

// The pause before an idea is drawn when motion is not reduced (CREATIVE_DRAW_DELAY_MS of the workspace).
const CREATIVE_DRAW_PAUSE_MS = 720;
const HOSTS = { "yandex-music": "music.yandex.ru", spotify: "open.spotify.com", "apple-music": "music.apple.com", "youtube-music": "music.youtube.com" };

describe("creative direction through the web shell", { timeout: 3_600_000 }, () => {
  const requested = [];
  const session = journeySession({ name: "creative", onRequest: (request) => requested.push(request.url()) });
  const { problems, invoke, nav, setLanguage, noSidewaysScroll } = session;
  let shell;
  let page;
  let projectId;

  const button = (name) => page.getByRole("button", { name, exact: true });
  const storedBrief = async () => (await invoke("load_track_projects")).find((p) => p.id === projectId)?.creativeBrief ?? null;

  async function openDirection() {
    await nav("Projects");
    await page.locator(".track-projects").waitFor();
    await page.getByRole("tab", { name: "Direction" }).click();
  }

  async function shots(name) {
    for (const viewport of [{ width: 1120, height: 720 }, { width: 760, height: 900 }, { width: 900, height: 600 }]) {
      await page.setViewportSize(viewport);
      await session.settled();
      await noSidewaysScroll(`${name} ${viewport.width}`);
      await page.screenshot({ path: path.join(screenshotDir, `creative-${name}-${viewport.width}x${viewport.height}.png`), fullPage: true });
    }
    await page.setViewportSize({ width: 1120, height: 720 });
  }

  async function answerAll() {
    for (let step = 0; step < 7; step += 1) {
      const list = page.locator(".creative-option-list");
      const checked = await list.locator("input:checked").count();
      if (checked === 0) await list.locator(".creative-option").first().click();
      await page.locator(".creative-questionnaire-footer .ui-button").last().click();
    }
    await page.locator(".creative-results").waitFor();
  }

  before(async () => {
    ({ shell, page } = session);
    const list = await invoke("create_track_project", { name: "Night drive" });
    projectId = list[0].id;
  });

  it("guided: seven steps, a suggestion, a rhythm preview, results kept across screens", async () => {
    await nav("Projects");
    await page.locator(".track-projects").waitFor();
    assert.ok(!requested.some((url) => url.includes("CreativeDirectionWorkspace")), "the workspace loads on first use");
    await page.getByRole("tab", { name: "Direction" }).click();
    await page.locator(".creative-intro").waitFor();
    assert.ok(requested.some((url) => url.includes("CreativeDirectionWorkspace")));
    await page.getByText("The result will be saved in this project").waitFor();
    await shots("intro-en");

    await button("Start guided choice").click();
    await page.getByRole("radio", { name: /^Dark/ }).check();
    await button("Next").click();
    await page.getByText("Sonvira suggests Trap & Drill").waitFor();
    assert.match(await page.locator(".creative-option-shell", { hasText: "Driven" }).textContent(), /Works with your earlier choices/);
    await button("Use suggestion").click();
    assert.equal(await page.getByRole("radio", { name: /^Driven/ }).isChecked(), true);
    await button("Next").click();

    const preview = page.getByRole("button", { name: /^Play rhythm example: / }).first();
    await preview.click();
    await page.getByRole("button", { name: /^Stop rhythm example: / }).first().waitFor();
    assert.equal(await page.getByText("Audio preview is unavailable on this device.").count(), 0);
    await shots("questionnaire-rhythm-en");
    await page.getByRole("button", { name: /^Stop rhythm example: / }).first().click();
    await page.getByRole("button", { name: /^Stop rhythm example: / }).waitFor({ state: "detached" });

    await page.locator(".creative-option").first().click();
    await button("Next").click();
    for (let step = 3; step < 6; step += 1) {
      await page.locator(".creative-option").first().click();
      await button("Next").click();
    }
    await shots("questionnaire-instruments-en");
    await page.locator(".creative-option").first().click();
    await button("Show directions").click();
    await page.getByText("Saved in this project").waitFor({ timeout: 60_000 });
    await shots("results-en");
    assert.equal((await storedBrief()).answers.energy, "high");

    await nav("Start");
    await openDirection();
    await page.locator(".creative-results").waitFor();
    await page.getByText("Saved in this project").waitFor();
  });

  it("surprise: preferences first, Another idea, reduced motion, restore and the kept profile", async () => {
    await page.getByRole("button", { name: "Start again" }).click();
    await page.locator(".creative-intro").waitFor();
    await button("Generate idea").click();
    await page.locator(".creative-preferences").waitFor();
    assert.equal(await button("Save and generate").isDisabled(), true);
    await shots("preferences-en");
    for (const name of ["House", "Techno", "Pop", "Hip-Hop"]) {
      const option = page.locator(".creative-preference-option", { hasText: new RegExp(`^${name}$`) });
      if (await option.count()) await option.locator("input").click({ force: true }).catch(() => undefined);
    }
    assert.equal(await page.locator(".creative-preference-option input:checked").count(), 3);
    await button("Save and generate").click();
    await page.getByText("Your personal idea is ready").waitFor();
    await page.getByText("Saved in this project").waitFor({ timeout: 60_000 });

    for (let round = 0; round < 3; round += 1) {
      const before = (await storedBrief()).choices[0].directionId;
      await button("Another idea").click();
      await page.waitForFunction(async () => true);
      // The new idea is in the store once the stored brief leads with another direction.
      await waitUntil(async () => (await storedBrief()).choices[0].directionId !== before, { what: "another stored idea" });
      await page.getByText("Saved in this project").waitFor({ timeout: 60_000 });
      const after = await storedBrief();
      assert.ok(!after.choices.some((choice) => choice.directionId === before), `${before} did not come back`);
    }

    // Under reduced motion the new idea is drawn at once rather than after the draw's pause: it is shown before
    // a timer of that pause, started in the same click, fires (a held-back draw is due after that timer).
    await page.emulateMedia({ reducedMotion: "reduce" });
    await page.evaluate((pauseMs) => {
      const results = () => document.querySelector(".creative-results")?.textContent ?? "";
      window.__reducedDraw = null;
      addEventListener(
        "click",
        () => {
          const before = results();
          const observer = new MutationObserver(() => {
            const drawn = results() !== "" && results() !== before && !document.querySelector(".creative-results [data-spinning='true']");
            if (drawn && window.__reducedDraw === null) window.__reducedDraw = "at once";
          });
          observer.observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
          setTimeout(() => {
            observer.disconnect();
            window.__reducedDraw ??= "held back";
          }, pauseMs);
        },
        { capture: true, once: true },
      );
    }, CREATIVE_DRAW_PAUSE_MS);
    await button("Another idea").click();
    await page.waitForFunction(() => window.__reducedDraw !== null);
    assert.equal(await page.evaluate(() => window.__reducedDraw), "at once");
    await page.getByText("Saved in this project").waitFor({ timeout: 60_000 });
    await page.emulateMedia({ reducedMotion: null });

    await page.reload();
    await page.waitForSelector(".app-shell");
    await openDirection();
    await page.locator(".creative-results").waitFor();
    await page.getByText("Saved in this project").waitFor();
    await button("Start again").click();
    await page.locator(".creative-preference-summary").waitFor();
    assert.match(await page.locator(".creative-preference-summary").textContent(), /Your taste: /);
  });

  it("edit and restart: a change marks the brief stale, Start again clears the stored brief", async () => {
    await button("Start guided choice").click();
    await answerAll();
    await page.getByText("Saved in this project").waitFor({ timeout: 60_000 });
    const before = await storedBrief();
    await button("Edit answers").click();
    await page.locator(".creative-option").nth(1).click();
    await button("Back").click();
    await page.getByText("Changes will save after recalculation").waitFor();
    assert.deepEqual(await storedBrief(), before);
    await button("Start guided choice").click();
    await answerAll();
    await button("Start again").click();
    await page.locator(".creative-intro").waitFor();
    await waitUntil(async () => (await storedBrief()) === null, { what: "the cleared brief" });
    assert.equal(await storedBrief(), null);
  });

  it("reference search: each service opens its own host with the track's query", async () => {
    await button("Start guided choice").click();
    await answerAll();
    const select = page.locator(".creative-reference-platform select");
    assert.equal(await select.inputValue(), "spotify");
    const first = page.locator(".creative-reference-find").first();
    for (const platform of Object.keys(HOSTS)) {
      await select.selectOption(platform);
      await first.click();
      await page.waitForFunction(() => !document.querySelector(".creative-reference-find[aria-busy='true']"));
    }
    const launches = JSON.stringify(await hook(shell, "GET", "/__test/launches"));
    const urls = [...launches.matchAll(/https:\/\/[^"\\]+/g)].map((m) => m[0]);
    const label = await first.getAttribute("aria-label");
    for (const [platform, host] of Object.entries(HOSTS)) {
      const url = urls.find((item) => new URL(item).host === host);
      assert.ok(url, `${platform} launched on ${host}: ${launches}`);
      const decoded = decodeURIComponent(url.replace(/\+/g, " "));
      const [artist] = label.replace(/^Find /, "").split(" ");
      assert.ok(decoded.includes(artist), `${decoded} holds the track's query`);
    }
    assert.equal(await page.locator(".creative-reference-panel .ui-inline-status").count(), 0);
  });

  it("Russian screenshots of every view", async () => {
    await setLanguage("ru");
    await nav("Проекты");
    await page.getByRole("tab", { name: "Направление" }).click();
    await page.locator(".creative-results").waitFor();
    await page.locator("details.creative-alternatives summary").click();
    await shots("results-ru");
    await page.getByRole("button", { name: "Начать заново" }).click();
    await page.locator(".creative-intro").waitFor();
    await shots("intro-ru");
    await page.getByRole("button", { name: "Изменить вкус" }).click();
    await shots("preferences-ru");
    await page.getByRole("button", { name: "Назад", exact: true }).click();
    await page.getByRole("button", { name: "Начать подбор" }).click();
    await page.locator(".creative-option").first().click();
    await page.getByRole("button", { name: "Дальше", exact: true }).click();
    await page.locator(".creative-option").first().click();
    await page.getByRole("button", { name: "Дальше", exact: true }).click();
    await shots("questionnaire-ru");
    assert.deepEqual(problems.filter((text) => !/favicon/.test(text)), []);
  });
});
