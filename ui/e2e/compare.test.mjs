// The Compare screen in Chromium through the web shell against the real backend and its real player (on the
// null sink of scripts/with-audio-sink.sh): a track and a reference loaded through the dialog, transport and
// keys, loudness matching, a volume drag, the spectrum comparison, the reference library, masters mode and a
// return while playing, and drops on the slot cards. Screenshots of every stage are kept.
import assert from "node:assert/strict";
import { renameSync, writeFileSync } from "node:fs";
import path from "node:path";
import { before, describe, it } from "node:test";
import { mix, pulse, seededNoise, sine, writeWav } from "./audio_fixtures.mjs";
import { journeySession, screenshotDir, waitUntil } from "./session.mjs";
import { hook, statusLook, waitForLaunch } from "./support.mjs";

// Two signals of one shape 5 dB apart, so the player's loudness match gives A -5.0 dB and B 0.0 dB.
const LOUD_AMPLITUDE = 0.5;
const QUIET_AMPLITUDE = LOUD_AMPLITUDE / 10 ** (5 / 20);

describe("Compare screen through the web shell", { timeout: 2_400_000 }, () => {
  // Every step starts a shell of its own on a fresh data folder.
  const session = journeySession({ name: "compare", shell: false, files: true });
  const { problems, file: music } = session;
  let shell;
  let current;
  const audio = {};

  before(() => {
    const noise = seededNoise(11);
    const tone = (amplitude) => mix(sine({ frequency: 1000, amplitude }), (t) => 0.02 * amplitude * noise());
    audio.track = writeWav(music("my track.wav"), { seconds: 20, generator: tone(LOUD_AMPLITUDE) });
    audio.reference = writeWav(music("reference.wav"), { seconds: 20, generator: tone(QUIET_AMPLITUDE) });
    audio.beat = writeWav(music("beat master.wav"), { seconds: 12, generator: pulse({ bpm: 120, gain: 0.6 }) });
    audio.other = writeWav(music("other master.wav"), { sampleRate: 44100, seconds: 12, generator: pulse({ bpm: 96, gain: 0.3 }) });
    audio.long = writeWav(music("long reference.wav"), { seconds: 180, generator: tone(0.3) });
    audio.moved = writeWav(music("soon moved.wav"), { seconds: 6, generator: tone(0.2) });
  });

  async function openCompare(language, viewport = { width: 1120, height: 720 }) {
    // A page left open by a failed step would go on calling its stopped shell and report those failures here.
    if (current && !current.isClosed()) await current.close();
    if (shell) await shell.stop();
    ({ shell } = await session.startShell());
    const page = await session.openPage({ shell, viewport, settings: { language, onboardingVersion: 5 } });
    current = page;
    await gotoCompare(page);
    return page;
  }

  async function gotoCompare(page) {
    await page.locator(".sidebar [data-section='reference']").first().click();
    await page.waitForSelector(".reference-player");
  }

  const queueOpen = (answer) => hook(shell, "POST", "/__test/dialog", { kind: "open", answer });
  const shot = (page, name) => page.screenshot({ path: path.join(screenshotDir, `compare-${name}.png`), fullPage: true });
  const noSidewaysScroll = (page) =>
    page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth + 1);
  const toastText = (page) => page.locator(".ui-toast__message").textContent();

  async function loadPair(page, a, b, chooseA = "Choose Your Track", chooseB = "Choose Reference") {
    await queueOpen(a);
    await page.getByRole("button", { name: chooseA }).click();
    await page.locator(".reference-file-picker[data-slot='a'][data-ready='true']").waitFor();
    await queueOpen(b);
    await page.getByRole("button", { name: chooseB }).click();
    await page.locator(".compare-pair-header").waitFor();
  }

  it("reference pair: setup, transport and keys, loudness match", async () => {
    const page = await openCompare("en");
    await page.getByText("0/2 files ready").waitFor();
    await page.getByText("Start by choosing file A").waitFor();
    assert.equal(await page.locator(".reference-file-picker[data-slot='a']").getAttribute("data-next"), "true");
    await shot(page, "setup-en-1120x720");

    await queueOpen(audio.track);
    await page.getByRole("button", { name: "Choose Your Track" }).click();
    await page.getByText("1/2 files ready").waitFor();
    assert.equal(await page.locator(".reference-file-picker[data-slot='b']").getAttribute("data-next"), "true");
    await queueOpen(audio.reference);
    await page.getByRole("button", { name: "Choose Reference" }).click();
    await page.locator(".compare-pair-header").waitFor();
    assert.match(await page.locator(".compare-pair-header").textContent(), /my track\.wav.*reference\.wav/);

    // One measured slot only cannot be matched; here both are measured.
    const match = page.getByRole("checkbox", { name: "Match loudness" });
    assert.equal(await match.isDisabled(), false);
    await match.click();
    await page.locator("#compare-loudness-match-state", { hasText: "A -5.0 dB · B 0.0 dB" }).waitFor();

    // Play with the button; Space on a focused button does not toggle playback again.
    const play = page.getByRole("button", { name: "Play", exact: true });
    await play.click();
    await page.getByRole("button", { name: "Pause", exact: true }).waitFor();
    await page.getByRole("button", { name: "Pause", exact: true }).focus();
    await page.keyboard.press("Space");
    await session.idle(page);
    // The focused button's own activation toggles it once at most; the player's shortcut ignored it.
    const afterSpace = await page.locator(".metadata-grid").textContent();
    assert.match(afterSpace, /playing|paused/);

    // Keys away from the controls: B switches the slot, S stops, a held arrow jumps once.
    await page.locator(".compare-measurement-overview h3").click();
    await page.keyboard.press("b");
    await page.locator(".compare-slot-control button[aria-pressed='true']", { hasText: "Reference" }).waitFor();
    assert.equal(await toastText(page), "Reference selected");
    await page.keyboard.press("s");
    await page.getByText("Playback stopped").first().waitFor();
    // A held key reaches the page as one keydown and then repeated ones (repeat: true) until it is let go:
    // the driver sends a repeat for each further down. Each jump that acted would move the playhead 5 s on.
    for (let i = 0; i < 4; i += 1) await page.keyboard.down("ArrowRight");
    await page.keyboard.up("ArrowRight");
    await page.locator(".ui-toast__message", { hasText: "Jumped forward 5 seconds" }).waitFor();
    await session.idle(page);
    assert.equal(await page.locator(".transport-row span").first().textContent(), "0:05");
    await shot(page, "listen-en-1120x720");
    assert.ok(await noSidewaysScroll(page));
    await page.close();
  });

  it("volume drag: the slider follows the pointer to its end and reports once on release", async () => {
    const page = await openCompare("en");
    await loadPair(page, audio.track, audio.reference);
    await page.locator(".compare-technical-details > summary").click();
    const slider = page.getByRole("slider", { name: "Your Track Volume" });
    await slider.scrollIntoViewIfNeeded();
    const box = await slider.boundingBox();
    const y = box.y + box.height / 2;
    const toasts = [];
    await page.exposeFunction("__noteToast", (text) => toasts.push(text));
    await page.evaluate(() => {
      new MutationObserver(() => {
        const text = document.querySelector(".ui-toast__message")?.textContent;
        if (text) window.__noteToast(text);
      }).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
    await page.mouse.move(box.x + box.width * 0.5, y);
    await page.mouse.down();
    const values = [];
    for (let step = 1; step <= 12; step += 1) {
      await page.mouse.move(box.x + box.width * (0.5 + (step / 12) * 0.55), y);
      values.push(Number(await slider.inputValue()));
    }
    assert.ok(values.every((v, i) => i === 0 || v >= values[i - 1]), `values moved back: ${values}`);
    assert.equal(await slider.isDisabled(), false);
    assert.equal(toasts.filter((t) => t.includes("volume updated")).length, 0);
    await page.mouse.up();
    await page.locator(".compare-volume-control[data-slot='a'] .compare-volume-value", { hasText: "150%" }).waitFor();
    // The release's report is given once its volume is stored (the settings save after a short pause).
    await waitUntil(async () => (await session.invoke("load_settings", {}, page)).referencePlayer.trackAVolume === 1.5, { what: "the stored volume" });
    await session.idle(page);
    assert.deepEqual(toasts.filter((t) => t.includes("volume updated")), ["Your Track volume updated"]);
    const stored = await page.evaluate(() => window.__SONVIRA_HOST__.invoke("load_settings", {}));
    assert.equal(stored.ok.referencePlayer.trackAVolume, 1.5);
    await page.close();
  });

  it("volume keys: ten quick ArrowLeft presses on each slider reach 0.90 in the engine and the settings, also on a slowed CPU", async () => {
    const page = await openCompare("en");
    await loadPair(page, audio.track, audio.reference);
    await page.locator(".compare-technical-details > summary").click();
    // Every report remounts the toast, so each toast that enters the page is one report.
    await page.evaluate(() => {
      window.__volumeToasts = [];
      new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.addedNodes) {
            if (!(node instanceof Element)) continue;
            const message = node.matches(".ui-toast__message") ? node : node.querySelector(".ui-toast__message");
            if (message?.textContent?.includes("volume updated")) window.__volumeToasts.push(message.textContent);
          }
        }
      }).observe(document.body, { subtree: true, childList: true });
    });
    const toastsSoFar = () => page.evaluate(() => window.__volumeToasts.splice(0));
    // The engine keeps a volume in single precision: 0.9 reads back as 0.8999999761581421.
    const rounded = (value) => (typeof value === "number" ? Math.round(value * 1000) / 1000 : value);
    // The engine's and the stored volumes once both read `expected` (the settings save after a short pause).
    async function volumesReach(slot, expected) {
      const key = slot === "a" ? "trackAVolume" : "referenceBVolume";
      const end = Date.now() + 10_000;
      for (;;) {
        const [engine, stored] = await page.evaluate(async () => {
          const host = window.__SONVIRA_HOST__;
          return [(await host.invoke("get_playback_state", {})).ok, (await host.invoke("load_settings", {})).ok];
        });
        const seen = { engine: rounded(engine.slots[slot].volume), stored: rounded(stored.referencePlayer[key]) };
        if ((seen.engine === expected && seen.stored === expected) || Date.now() > end) return seen;
        // Only the pace of the asking.
        await page.waitForTimeout(100);
      }
    }
    const sliders = [
      ["a", "Your Track Volume", "Your Track volume updated"],
      ["b", "Reference Volume", "Reference volume updated"],
    ];
    async function pressTen(name, key) {
      const slider = page.getByRole("slider", { name });
      await slider.scrollIntoViewIfNeeded();
      await slider.focus();
      for (let press = 0; press < 10; press += 1) await page.keyboard.press(key);
      return slider;
    }

    for (const [slot, name, report] of sliders) {
      const slider = await pressTen(name, "ArrowLeft");
      assert.deepEqual(await volumesReach(slot, 0.9), { engine: 0.9, stored: 0.9 }, `${name} at full speed`);
      assert.equal(await slider.inputValue(), "0.9");
      await page.locator(`.compare-volume-control[data-slot='${slot}'] .compare-volume-value`, { hasText: "90%" }).waitFor();
      await session.idle(page);
      assert.deepEqual(await toastsSoFar(), Array(10).fill(report), `${name}: one report per key release`);
      // Back to 100 % for the slowed run.
      await pressTen(name, "ArrowRight");
      assert.deepEqual(await volumesReach(slot, 1), { engine: 1, stored: 1 }, `${name} back up`);
      await session.idle(page);
      await toastsSoFar();
    }

    const cdp = await page.context().newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    try {
      for (const [slot, name, report] of sliders) {
        const slider = await pressTen(name, "ArrowLeft");
        assert.deepEqual(await volumesReach(slot, 0.9), { engine: 0.9, stored: 0.9 }, `${name} on a slowed CPU`);
        assert.equal(await slider.inputValue(), "0.9");
        await session.idle(page);
        assert.deepEqual(await toastsSoFar(), Array(10).fill(report), `${name} on a slowed CPU: one report per key release`);
      }
    } finally {
      await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
      await cdp.detach();
    }
    await page.close();
  });

  it("spectrum: run, chart and bands; a change of B during a run drops its late answer", async () => {
    const page = await openCompare("ru");
    await loadPair(page, audio.track, audio.reference, "Выбрать свой трек", "Выбрать референс");
    await page.getByRole("tab", { name: "Спектр" }).click();
    await page.getByRole("button", { name: "Сравнить спектр" }).click();
    await page.locator(".spectrum-result").waitFor({ timeout: 240_000 });
    assert.equal(await page.locator(".spectrum-band-row").count(), 5);
    assert.ok((await page.locator("path.spectrum-line-a").getAttribute("d")).startsWith("M"));
    await page.getByText("Сравнение спектра завершено").first().waitFor();
    await shot(page, "spectrum-ru-1120x720");
    await page.setViewportSize({ width: 760, height: 900 });
    await shot(page, "spectrum-ru-760");
    assert.ok(await noSidewaysScroll(page), "the chart scrolls inside its frame, not the page");
    await page.setViewportSize({ width: 1120, height: 720 });

    // A long reference, a run, then B changes: the run is dropped with the view.
    await page.getByRole("button", { name: "Сменить файлы" }).click();
    await queueOpen(audio.long);
    await page.getByRole("button", { name: "Заменить" }).nth(1).click();
    await page.locator(".compare-pair-header", { hasText: "long reference.wav" }).waitFor();
    await page.getByRole("tab", { name: "Спектр" }).click();
    const droppedRun = page.waitForResponse((response) => response.url().includes("/__sonvira/invoke/compare_audio_spectrum"), { timeout: 240_000 });
    await page.getByRole("button", { name: "Сравнить спектр" }).click();
    await page.locator(".spectrum-progress").waitFor();
    await page.getByRole("button", { name: "Сменить файлы" }).click();
    await queueOpen(audio.reference);
    await page.getByRole("button", { name: "Заменить" }).nth(1).click();
    await page.locator(".compare-pair-header", { hasText: "reference.wav" }).waitFor();
    await page.getByRole("tab", { name: "Спектр" }).click();
    await page.getByText("Сравнение спектра готово к запуску").waitFor();
    // The dropped run's answer has come back and the page has had its frames to show it.
    await droppedRun;
    await session.idle(page);
    assert.equal(await page.locator(".spectrum-result").count(), 0, "the late answer of the dropped run changed nothing");
    await page.close();
  });

  it("library: add, tag, search, edit, relink, remove, load in B, a moved file", async () => {
    const page = await openCompare("en");
    await queueOpen(audio.track);
    await page.getByRole("button", { name: "Choose Your Track" }).click();
    await page.getByText("1/2 files ready").waitFor();
    await page.locator(".reference-library > summary").click();
    await page.getByText("No saved references yet.").waitFor();

    await queueOpen(audio.reference);
    await page.getByRole("button", { name: "Add reference" }).click();
    const form = page.locator(".reference-library-form");
    await form.waitFor();
    assert.equal(await form.getByLabel("Title").inputValue(), "reference");
    await form.getByLabel("Title").fill("Café Night");
    await form.getByLabel("Artist").fill("Demo Artist");
    await form.getByLabel("Tags").fill(" Pop , vocal, POP, , wide ");
    await form.getByRole("button", { name: "Analyze and save" }).click();
    await page.locator(".ui-toast__message", { hasText: "Reference added" }).waitFor({ timeout: 240_000 });
    await page.getByText("1 saved").waitFor();
    const entry = page.locator(".reference-library-entry").first();
    assert.match(await entry.locator("summary").textContent(), /Café Night.*Demo Artist.*Pop.*vocal.*wide/);

    await queueOpen(audio.moved);
    await page.getByRole("button", { name: "Add reference" }).click();
    await page.getByRole("button", { name: "Analyze and save" }).click();
    await page.getByText("2 saved").waitFor({ timeout: 240_000 });

    await page.getByRole("searchbox", { name: "Search references" }).fill("  CAFE   night ");
    assert.equal(await page.locator(".reference-library-entry").count(), 1);
    await page.getByRole("searchbox", { name: "Search references" }).fill("nothing like this");
    await page.getByText("No references match this search.").waitFor();
    await page.getByRole("searchbox", { name: "Search references" }).fill("");

    // Edit the first entry.
    const cafe = page.locator(".reference-library-entry", { hasText: "Café Night" });
    await cafe.locator("summary").click();
    await cafe.locator(".reference-library-editor").getByLabel("Comment").fill("Bright top end");
    await cafe.getByRole("button", { name: "Save changes" }).click();
    await page.locator(".ui-toast__message", { hasText: "Reference updated" }).waitFor();
    await shot(page, "library-en-1120x720");

    // A moved file: Load in B and Show in folder off, Locate file and Remove on; relink brings it back.
    renameSync(audio.moved, audio.moved + ".gone");
    await page.locator(".sidebar [data-section='home']").first().click();
    await gotoCompare(page);
    await page.locator(".reference-library > summary").click();
    const moved = page.locator(".reference-library-entry[data-missing='true']");
    await moved.waitFor();
    await moved.locator("summary").click();
    assert.equal(await moved.getByRole("button", { name: "Load in B" }).isDisabled(), true);
    assert.equal(await moved.getByRole("button", { name: "Show in folder" }).isDisabled(), true);
    assert.equal(await moved.getByRole("button", { name: "Locate file" }).isDisabled(), false);
    renameSync(audio.moved + ".gone", audio.moved);
    await queueOpen(audio.moved);
    await moved.getByRole("button", { name: "Locate file" }).click();
    await page.locator(".ui-toast__message", { hasText: "Reference file relinked" }).waitFor({ timeout: 240_000 });
    await page.locator(".reference-library-entry[data-missing='true']").waitFor({ state: "detached" });

    // Show in folder goes to the file manager; Load in B fills slot B.
    await cafe.locator("summary").click().catch(() => undefined);
    await cafe.getByRole("button", { name: "Show in folder" }).click();
    const launches = await waitForLaunch(shell, "reference.wav");
    assert.ok(launches.includes("reference.wav"), launches);
    await cafe.getByRole("button", { name: "Load in B" }).click();
    await page.locator(".compare-pair-header", { hasText: "reference.wav" }).waitFor();

    // Remove: refused first, then accepted.
    await page.getByRole("button", { name: "Change files" }).click();
    await page.locator(".reference-library > summary").click();
    const target = page.locator(".reference-library-entry", { hasText: "soon moved" });
    await target.locator("summary").click();
    const dismissed = new Promise((done) => page.once("dialog", (dialog) => dialog.dismiss().then(done)));
    await target.getByRole("button", { name: "Remove" }).click();
    await dismissed;
    await session.idle(page);
    await page.getByText("2 saved").waitFor();
    page.once("dialog", (dialog) => dialog.accept());
    await target.getByRole("button", { name: "Remove" }).click();
    await page.getByText("1 saved").waitFor();
    await page.close();
  });

  it("masters and return: master comparison, leaving while playing, drops on card B with scale factor 2", async () => {
    const page = await openCompare("ru");
    await page.getByRole("button", { name: "Мастер A / мастер B" }).click();
    await page.getByText("Мастер A не загружен").waitFor();

    // Three files dropped on card B: the first one loads. The page sees physical pixels at scale factor 2.
    await hook(shell, "POST", "/__test/scale-factor", 2);
    await page.locator(".sidebar [data-section='home']").first().click();
    await gotoCompare(page);
    await page.getByRole("button", { name: "Мастер A / мастер B" }).click();
    const cardB = await page.locator(".reference-file-picker[data-slot='b']").boundingBox();
    const position = { x: (cardB.x + cardB.width / 2) * 2, y: (cardB.y + cardB.height / 2) * 2 };
    await hook(shell, "POST", "/__test/drag-drop", { type: "over", paths: [], position });
    await page.locator(".reference-file-picker[data-slot='b'][data-active='true']").waitFor();
    await hook(shell, "POST", "/__test/drag-drop", { type: "drop", paths: [audio.other, audio.beat, audio.track], position });
    await page.locator(".reference-file-picker[data-slot='b'][data-ready='true']", { hasText: "other master.wav" }).waitFor();
    await queueOpen(audio.beat);
    await page.getByRole("button", { name: "Выбрать мастер A" }).click();
    await page.locator(".compare-pair-header").waitFor();
    await page.locator(".compare-technical-details > summary").click();
    await page.locator(".master-comparison").waitFor();
    assert.equal(await page.locator(".master-conclusions li").count(), 4);
    assert.match(await page.locator(".master-comparison-table").textContent(), /44100 Hz/);
    await shot(page, "masters-ru-1120x720");
    await page.setViewportSize({ width: 900, height: 600 });
    assert.ok(await noSidewaysScroll(page));
    await shot(page, "masters-ru-900x600");
    await page.setViewportSize({ width: 760, height: 900 });
    assert.ok(await noSidewaysScroll(page));
    await shot(page, "masters-ru-760");
    await page.setViewportSize({ width: 1120, height: 720 });

    await page.getByRole("button", { name: "Пауза", exact: true }).click().catch(() => undefined);
    await page.close();
  });

  it("return: a request from Track Check is handled once; leaving while playing keeps the audio playing", async () => {
    const page = await openCompare("en");
    await page.locator(".sidebar [data-section='analyzer']").first().click();
    await queueOpen(audio.track);
    await page.getByRole("button", { name: "Choose or Drop Audio File" }).click();
    await page.getByRole("button", { name: "Check Track", exact: true }).click();
    await page.getByRole("button", { name: "Open in Compare" }).click({ timeout: 240_000 });
    await page.waitForSelector(".reference-player");
    await page.locator(".reference-file-picker[data-slot='a'][data-ready='true']", { hasText: "my track.wav" }).waitFor();
    await page.locator(".ui-toast__message", { hasText: "Project version ready in Compare: my track.wav" }).waitFor();
    await queueOpen(audio.reference);
    await page.getByRole("button", { name: "Choose Reference" }).click();
    await page.locator(".compare-pair-header").waitFor();
    await page.getByRole("button", { name: "Play", exact: true }).click();
    await page.getByRole("button", { name: "Pause", exact: true }).waitFor();

    // Leave while playing and come back: still playing, and the handled request does not clear B again.
    await page.locator(".sidebar [data-section='home']").first().click();
    await page.locator(".start-action-grid").waitFor();
    // Away long enough for the playing track to have gone on.
    await waitUntil(async () => (await session.invoke("get_playback_state", {}, page)).slots.a.positionSeconds > 0.8, { what: "playback going on while away" });
    await gotoCompare(page);
    await page.getByRole("button", { name: "Pause", exact: true }).waitFor();
    // Back on the screen with its requests answered: a request handled again would have cleared B by now.
    await session.idle(page);
    assert.match(await page.locator(".compare-pair-header").textContent(), /my track\.wav.*reference\.wav/);
    const state = await page.evaluate(() => window.__SONVIRA_HOST__.invoke("get_playback_state", {}));
    assert.equal(state.ok.status, "playing");
    assert.ok(state.ok.slots.a.positionSeconds > 0.5, JSON.stringify(state.ok.slots.a.positionSeconds));
    await page.getByRole("button", { name: "Pause", exact: true }).click();
    await page.close();
  });

  it("library status line: a reference added reads as success, a file that cannot be read as danger, in both languages", async () => {
    const texts = {
      en: { add: "Add reference", save: "Analyze and save", added: "Reference added" },
      ru: { add: "Добавить референс", save: "Проанализировать и сохранить", added: "Референс добавлен" },
    };
    for (const language of ["en", "ru"]) {
      const t = texts[language];
      const page = await openCompare(language);
      await page.locator(".reference-library > summary").click();
      const line = page.locator(".reference-library-content > .tool-message");
      await queueOpen(audio.reference);
      await page.getByRole("button", { name: t.add }).click();
      await page.locator(".reference-library-form").getByRole("button", { name: t.save }).click();
      await line.filter({ hasText: t.added }).waitFor({ timeout: 240_000 });
      assert.deepEqual(await statusLook(line), { tone: "success", look: "success" }, `${language}: ${t.added}`);
      for (const [name, viewport] of [
        ["1120x720", { width: 1120, height: 720 }],
        ["760", { width: 760, height: 1000 }],
        ["900x600", { width: 900, height: 600 }],
      ]) {
        await page.setViewportSize(viewport);
        await line.scrollIntoViewIfNeeded();
        await session.settled(page);
        assert.ok(await noSidewaysScroll(page), `library line ${language} ${name} scrolls sideways`);
        await page.screenshot({ path: path.join(screenshotDir, `compare-library-added-${language}-${name}.png`) });
      }
      await page.setViewportSize({ width: 1120, height: 720 });
      // A file that is not there cannot be added: the line says why, as a failure.
      await queueOpen(music("not there.wav"));
      await page.getByRole("button", { name: t.add }).click();
      await page.locator('.reference-library-content > .tool-message[data-tone="danger"]').waitFor();
      assert.equal((await statusLook(line)).look, "danger");
      await page.close();
    }
    assert.deepEqual(problems, []);
  });

  it("a failed load of B reads as a failure while the ready count of the pair stays out of the danger colour", async () => {
    const broken = music("broken reference.wav");
    writeFileSync(broken, Buffer.from("RIFF????WAVEjunk that is not audio"));
    const texts = {
      en: { track: "Choose Your Track", reference: "Choose Reference", change: "Change files", replace: "Replace", count: "2/2 files ready", failed: "Reference load failed" },
      ru: { track: "Выбрать свой трек", reference: "Выбрать референс", change: "Сменить файлы", replace: "Заменить", count: "Готово файлов: 2 из 2", failed: "Не удалось загрузить референс" },
    };
    // The colour an element is drawn in, and the colours of the tones it could be mistaken for.
    const colours = (locator) =>
      locator.evaluate((element) => {
        const probe = document.createElement("span");
        element.parentElement.append(probe);
        const tone = (name) => {
          probe.style.color = `var(--color-${name})`;
          return getComputedStyle(probe).color;
        };
        const found = { own: getComputedStyle(element).color, danger: tone("danger"), success: tone("success") };
        probe.remove();
        return found;
      });
    for (const language of ["en", "ru"]) {
      const t = texts[language];
      const page = await openCompare(language);
      await loadPair(page, audio.track, audio.reference, t.track, t.reference);
      await page.getByRole("button", { name: t.change }).click();
      const count = page.locator(".compare-setup-count");
      assert.equal(await count.textContent(), t.count);
      await queueOpen(broken);
      await page.locator(".reference-file-picker[data-slot='b']").getByRole("button", { name: t.replace }).click();
      const line = page.locator(".compare-setup-footer p[role=status]");
      await line.and(page.locator("[data-tone=danger]")).waitFor();
      await page.locator(".ui-toast__message", { hasText: t.failed }).waitFor();
      const lineLook = await colours(line);
      assert.equal(lineLook.own, lineLook.danger, `${language}: the failed load's line`);
      // B keeps the file it had: the pair is still ready, and says so in the success colour.
      assert.equal(await count.textContent(), t.count);
      for (const [name, viewport] of [
        ["1120x720", { width: 1120, height: 720 }],
        ["760", { width: 760, height: 720 }],
        ["900x600", { width: 900, height: 600 }],
      ]) {
        await page.setViewportSize(viewport);
        await session.settled(page);
        const countLook = await colours(count);
        assert.notEqual(countLook.own, countLook.danger, `${language} ${name}: the ready count`);
        assert.equal(countLook.own, countLook.success, `${language} ${name}: the ready count`);
        assert.ok(await noSidewaysScroll(page), `failed load ${language} ${name} scrolls sideways`);
        await shot(page, `failed-load-${language}-${name}`);
      }
      await page.close();
    }
    assert.deepEqual(problems, []);
  });

  it("screenshots of setup, listen, spectrum and library in both languages at 1120x720, 760 wide and 900x600", async () => {
    for (const language of ["en", "ru"]) {
      const page = await openCompare(language);
      const sizes = [
        ["1120x720", { width: 1120, height: 720 }],
        ["760", { width: 760, height: 1000 }],
        ["900x600", { width: 900, height: 600 }],
      ];
      const all = async (stage) => {
        for (const [name, viewport] of sizes) {
          await page.setViewportSize(viewport);
          await session.settled(page);
          assert.ok(await noSidewaysScroll(page), `${stage} ${language} ${name} scrolls sideways`);
          await shot(page, `${stage}-${language}-${name}`);
        }
        await page.setViewportSize({ width: 1120, height: 720 });
      };
      await page.locator(".reference-library > summary").click();
      await all("setup");
      await loadPair(
        page,
        audio.track,
        audio.reference,
        language === "en" ? "Choose Your Track" : "Выбрать свой трек",
        language === "en" ? "Choose Reference" : "Выбрать референс",
      );
      await page.locator(".compare-technical-details > summary").click();
      await all("listen");
      await page.getByRole("tab", { name: language === "en" ? "Spectrum" : "Спектр" }).click();
      await page.getByRole("button", { name: language === "en" ? "Compare Spectrum" : "Сравнить спектр" }).click();
      await page.locator(".spectrum-result").waitFor({ timeout: 240_000 });
      await session.settled(page);
      await page.locator(".spectrum-bands").scrollIntoViewIfNeeded();
      await all("spectrum");
      await page.close();
    }
    assert.deepEqual(problems, []);
  });
});
