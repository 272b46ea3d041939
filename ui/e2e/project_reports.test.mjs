// Project reports in Chromium through the web shell against the real backend: the PDF and the HTML page
// exported from the Versions tab, written by the real save commands and read back with the poppler tools
// (text, fonts, rendered pixels) and as a page of its own. Dialogs are answered through the shell's test
// hooks and their requests read back; the page's requests show when the PDF code and the font are loaded.
// Saves that fail (a missing folder, a read-only and a full disk) say why; the licence notices are served.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath, pathToFileURL } from "node:url";
import { failingFolders, saveFailureCauses } from "./failing_folders.mjs";
import { journeySession, screenshotDir } from "./session.mjs";
import { RUSSIAN_VIEW_LATIN, hook, runInvoke, tempDir, buildAssessmentModule } from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const uiDir = path.resolve(here, "..");

const ATTACK = "<img src=x onerror=alert(1)>";

/** Notes of a version: numbered lines, long enough that three of them fill more than one page. */
const russianNotes = (version) =>
  [
    `Версия ${version}: поправил баланс вокала и бочки, проверил моно-совместимость.`,
    ...Array.from({ length: 8 }, (_, line) => `${line + 1}. Лимитер мягче на ${line + 1} дБ, меньше сибилянтов, шире хоры.`),
    "",
    "Путь к сессии: /home/producer/Музыка/Проекты/Новый-сингл/сессии/очень-длинное-имя-папки-без-пробелов/микс-финальный.wav",
  ].join("\n");

/** A text of `length` characters from the words of a mixing note, starting at word `seed`. */
function filler(length, seed) {
  const words = "поправил баланс вокала и бочки, проверил моно-совместимость; limiter eased sidechain «compression» vocal ride automation office flow ёлка №2 — 12:30".split(" ");
  let text = "";
  for (let index = seed; text.length < length; index += 7) text += `${text ? " " : ""}${words[index % words.length]}`;
  return text.slice(0, length).trimEnd().padEnd(length, "x");
}

/** The largest project the store takes: 100 versions, every text at its limit. */
const LARGEST = {
  name: `Largest ${filler(72, 1)}`,
  label: (n) => `Version ${String(n).padStart(3, "0")} ${filler(88, n)}`,
  notes: (n) => `Notes ${n}: ${filler(1990 - String(n).length, n + 3)}`,
  fileName: (n) => `${filler(247, n + 5)}-${String(n).padStart(3, "0")}.wav`,
};

/**
 * A project whose version notes run to a few sentences, beside a version and a project name of one long
 * unbroken word: the report's short columns must keep their words whole around them.
 */
const LONG_NOTE = {
  name: `Unbroken${"x".repeat(72)}`,
  note:
    "Rebalanced the lead vocal against the kick and eased the limiter by one decibel. The low end now sits under the bass, " +
    "the side channel is narrower below 120 Hz, and the sibilance in the second chorus is tamed. Next: export again at the same target and compare it with the reference.",
  label: `Master${"y".repeat(74)}`,
};

describe("project reports through the web shell", { timeout: 2_400_000 }, () => {
  // The shell starts on a data folder the journey fills first.
  const session = journeySession({ name: "project-reports", shell: false, files: true });
  const { problems, file, nav, setLanguage } = session;
  let data;
  let bundle;
  let context;
  let shell;
  let page;
  const requests = [];
  const projectIds = {};

  const message = () => page.locator(".track-projects .tool-message");
  const dialogRequests = () => hook(shell, "GET", "/__test/dialog-requests");
  const queueSave = (answer) => hook(shell, "POST", "/__test/dialog", { kind: "save", answer });

  /** The Versions tab of the named project. */
  async function openVersions(language, projectName) {
    try {
      await nav(language === "en" ? "Projects" : "Проекты");
      await page.locator(".track-projects").waitFor();
      await page.getByLabel(language === "en" ? "Active project" : "Текущий проект").selectOption({ label: projectName }, { timeout: 32_000 });
      await page.locator(".project-active-header h3", { hasText: projectName }).waitFor();
      await page.getByRole("tab", { name: language === "en" ? "Versions" : "Версии" }).click();
      await page.locator(".project-report-actions").waitFor();
    } catch (error) {
      await shot(`debug-open-${language}`);
      writeFileSync(path.join(screenshotDir, "project-reports-debug.html"), await page.content());
      throw error;
    }
  }

  async function noSidewaysScroll(label) {
    const overflow = await page.evaluate(() => {
      const body = document.querySelector(".workspace-body");
      return [
        document.documentElement.scrollWidth - document.documentElement.clientWidth,
        body ? body.scrollWidth - body.clientWidth : 0,
      ];
    });
    assert.deepEqual(overflow, [0, 0], `no sideways scrolling: ${label}`);
  }

  const shot = (name) => session.shot(`project-reports-${name}`);

  /** The report buttons fully inside the window and not covering each other. */
  async function buttonsInView(label) {
    const boxes = await page.locator(".project-report-actions button").evaluateAll((buttons) =>
      buttons.map((button) => {
        const box = button.getBoundingClientRect();
        return { left: box.left, right: box.right, top: box.top, bottom: box.bottom };
      }),
    );
    const width = page.viewportSize().width;
    assert.equal(boxes.length, 2, label);
    for (const box of boxes) assert.ok(box.left >= 0 && box.right <= width, `${label}: a button leaves the window`);
    const [a, b] = boxes;
    assert.ok(a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top, `${label}: the buttons overlap`);
  }

  const pdfChunkRequests = () => requests.filter((request) => /projectPdfReport-[^/]*\.js$/.test(request.url));
  const assetRequests = (since) => requests.slice(since).filter((request) => /\.(ttf|txt)$/.test(new URL(request.url).pathname));

  const poppler = (tool, args) => execFileSync(tool, args, { encoding: "utf8" });

  /** Dark pixels of a greyscale rendering of one page, in a band of rows (points from the top at 72 dpi). */
  function inkInBand(pdfPath, pageNumber, fromRow, toRow, name) {
    const prefix = path.join(screenshotDir, `project-reports-${name}`);
    execFileSync("pdftoppm", ["-r", "72", "-gray", "-f", String(pageNumber), "-l", String(pageNumber), "-singlefile", pdfPath, prefix]);
    execFileSync("pdftoppm", ["-r", "80", "-png", pdfPath, prefix]);
    const pgm = readFileSync(`${prefix}.pgm`);
    const header = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(pgm.subarray(0, 40).toString("latin1"));
    const [width] = [Number(header[1])];
    const pixels = pgm.subarray(header[0].length);
    let ink = 0;
    for (let row = fromRow; row < toRow; row += 1) {
      for (let column = 48; column < width - 48; column += 1) if (pixels[row * width + column] < 128) ink += 1;
    }
    return ink;
  }

  /** Fills the data folder through the backend before the shell starts on it. */
  async function fillData(dataDir) {
    data = { dir: dataDir };
    bundle = tempDir("sonvira-e2e-project-reports-bundle-");
    mkdirSync(file("out"));

    // History entries built by the interface's own assessment from recorded backend results.
    const assessment = await buildAssessmentModule(bundle.dir);
    let entries = 0;
    const entry = (fixture, fileName, targetId = "streaming") => {
      const recorded = JSON.parse(readFileSync(path.join(uiDir, `src/check/fixtures/${fixture}.json`), "utf8"));
      const fileInfo = { ...recorded.fileInfo, fileName, path: file(fileName) };
      const built = assessment.build_history_entry(fileInfo, recorded.analysis, assessment.assess_analysis({ analysis: recorded.analysis, audioInfo: fileInfo, targetId }));
      entries += 1;
      return { id: `analysis-1765000000000-${entries}`, createdAtMs: 1_765_000_000_000 + entries * 60_000, ...built };
    };

    // The hostile name's reference is a real file, so the Versions tab's path check finds it.
    writeFileSync(file(`${ATTACK}.wav`), "");
    const names = { ru: "Новый сингл «Ёлка»", en: "Debut Single", hostile: `Mix ${ATTACK}`, largest: LARGEST.name, note: LONG_NOTE.name };
    const created = await runInvoke(Object.values(names).map((name) => ({ cmd: "create_track_project", args: { name } })), data.dir);
    assert.deepEqual(created.filter((reply) => "err" in reply), []);
    for (const [key, name] of Object.entries(names)) projectIds[key] = created.at(-1).ok.find((project) => project.name === name).id;

    const add = (key, label, notes, historyEntry) => ({ cmd: "add_project_version", args: { projectId: projectIds[key], label, notes, historyEntry } });
    const added = await runInvoke(
      [
        add("ru", "Первый микс", russianNotes(1), entry("quiet", "Новый сингл — микс 1.wav")),
        add("ru", "Второй микс", russianNotes(2), entry("clipping", "Новый сингл — микс 2.wav")),
        add("ru", "Мастер", russianNotes(3), entry("clean", "Новый сингл — мастер.wav")),
        add("en", "Rough mix", "", entry("quiet", "debut-rough.wav", "club")),
        add("en", "Master", "Limiter eased by 1 dB.", entry("clean", "debut-master.wav", "club")),
        add("hostile", `First ${ATTACK}`, `Notes ${ATTACK}`, entry("quiet", `take ${ATTACK}.wav`)),
        add("hostile", `Latest ${ATTACK}`, `More ${ATTACK}`, entry("clean", `final ${ATTACK}.wav`)),
        { cmd: "set_track_project_reference", args: { projectId: projectIds.hostile, referencePath: file(`${ATTACK}.wav`) } },
        add("note", "Rough mix", LONG_NOTE.note, entry("quiet", "note-rough.wav", "club")),
        add("note", LONG_NOTE.label, LONG_NOTE.note, entry("clipping", "note master final.wav")),
        add("note", "Streaming master", LONG_NOTE.note, entry("clean", "note-streaming-master.wav")),
      ],
      data.dir,
    );
    assert.deepEqual(added.filter((reply) => "err" in reply), []);

    // The largest project, its first version added first (stored last); its reference a long real path.
    const fixtures = ["quiet", "clipping", "clean"];
    const longFolder = path.join(session.files, ...Array.from({ length: 6 }, (_, n) => filler(120, n)));
    mkdirSync(longFolder, { recursive: true });
    writeFileSync(path.join(longFolder, "reference.wav"), "");
    const largest = await runInvoke(
      [
        ...Array.from({ length: 100 }, (_, index) =>
          add("largest", LARGEST.label(index + 1), LARGEST.notes(index + 1), entry(fixtures[index % 3], LARGEST.fileName(index + 1))),
        ),
        { cmd: "set_track_project_reference", args: { projectId: projectIds.largest, referencePath: path.join(longFolder, "reference.wav") } },
      ],
      data.dir,
    );
    assert.deepEqual(largest.filter((reply) => "err" in reply), []);

    // The welcome was seen: a late welcome on a busy machine would cover the screens.
    const [settings] = await runInvoke([{ cmd: "load_settings", args: {} }], data.dir);
    const seen = await runInvoke([{ cmd: "save_settings", args: { settings: { ...settings.ok, onboardingVersion: 5 } } }], data.dir);
    assert.deepEqual(seen.filter((reply) => "err" in reply), []);
  }

  before(async () => {
    ({ context } = session);
    ({ shell } = await session.startShell({ prepare: fillData }));
    session.page = page = await session.openPage({
      shell,
      language: null,
      welcome: "keep",
      onRequest: (request) => requests.push({ url: request.url(), type: request.resourceType() }),
    });
  });

  after(() => bundle?.remove());

  it("the Versions tab with both buttons in both languages and three window sizes; a cancelled PDF dialog shows and fetches nothing", async () => {
    for (const language of ["en", "ru"]) {
      await setLanguage(language);
      await openVersions(language, language === "en" ? "Debut Single" : "Новый сингл «Ёлка»");
      const buttons = await page.locator(".project-report-actions button").allTextContents();
      assert.deepEqual(buttons, language === "en" ? ["PDF Report", "HTML"] : ["Отчёт PDF", "HTML"]);
      for (const viewport of [{ width: 1120, height: 720 }, { width: 760, height: 900 }, { width: 900, height: 600 }]) {
        await page.setViewportSize(viewport);
        await page.locator(".project-report-actions").scrollIntoViewIfNeeded();
        await noSidewaysScroll(`${language} ${viewport.width}`);
        await buttonsInView(`${language} ${viewport.width}`);
        await shot(`versions-${language}-${viewport.width}x${viewport.height}`);
      }
      await page.setViewportSize({ width: 1120, height: 720 });
    }

    // Still in Russian: the dialog is cancelled.
    const asked = (await dialogRequests()).length;
    const since = requests.length;
    await queueSave(null);
    await page.getByRole("button", { name: "Отчёт PDF" }).click();
    await page.waitForFunction(() => [...document.querySelectorAll(".project-report-actions button")].every((button) => !button.disabled));
    const dialogs = await dialogRequests();
    assert.equal(dialogs.length, asked + 1);
    assert.deepEqual(dialogs.at(-1), {
      kind: "save",
      options: { title: "Сохранить PDF-отчёт проекта", defaultPath: "Новый-сингл-Ёлка-sonvira-project.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }], language: "ru" },
    });
    await session.idle();
    assert.equal(await message().count(), 0, "a cancelled dialog leaves no message");
    assert.deepEqual(assetRequests(since), [], "a cancelled dialog fetches nothing");
    assert.deepEqual(pdfChunkRequests(), [], "no PDF code is loaded before the first PDF export");
    assert.deepEqual(problems, []);
  });

  it("project PDF: a Russian project of three versions on two pages with the embedded Noto Sans subset", async () => {
    await setLanguage("ru");
    await openVersions("ru", "Новый сингл «Ёлка»");
    const fontFaceUrl = requests.find((request) => request.type === "font" && request.url.endsWith(".ttf"))?.url;
    assert.ok(fontFaceUrl, "the style sheet's font was loaded");
    assert.deepEqual(pdfChunkRequests(), []);

    const since = requests.length;
    const assetAnswers = [];
    const listener = async (response) => {
      if (/\.(ttf|txt)$/.test(new URL(response.url()).pathname) && response.request().resourceType() === "fetch") {
        assetAnswers.push({ url: response.url(), status: response.status(), policy: (await response.allHeaders())["content-security-policy"] });
      }
    };
    page.on("response", listener);
    const target = file("out/novyi-singl");
    await queueSave(target);
    await page.getByRole("button", { name: "Отчёт PDF" }).click();
    await message().filter({ hasText: `PDF проекта сохранён: ${target}.pdf` }).waitFor({ timeout: 240_000 });
    await page.locator(".ui-toast", { hasText: "PDF проекта сохранён" }).first().waitFor();
    page.off("response", listener);
    await shot("pdf-saved-ru-1120x720");

    // The export fetched the very font file the @font-face loaded, and the licence, under the page's policy.
    const fetched = assetRequests(since).filter((request) => request.type === "fetch").map((request) => request.url);
    assert.equal(fetched.length, 2, fetched.join(", "));
    assert.equal(fetched.find((url) => url.endsWith(".ttf")), fontFaceUrl);
    assert.match(fetched.find((url) => url.endsWith(".txt")), /\/assets\/OFL-Noto-Sans-[\w-]+\.txt$/);
    assert.equal(assetAnswers.length, 2);
    for (const answer of assetAnswers) {
      assert.equal(answer.status, 200);
      assert.match(answer.policy, /font-src 'self'/);
      assert.match(answer.policy, /connect-src 'self'/);
    }
    assert.equal(pdfChunkRequests().length, 1, "the PDF code is loaded on the first PDF export");

    const pdfPath = `${target}.pdf`;
    const bytes = readFileSync(pdfPath);
    assert.equal(bytes.subarray(0, 5).toString("latin1"), "%PDF-");
    assert.ok(statSync(pdfPath).size < 1024 * 1024, `the PDF holds ${statSync(pdfPath).size} bytes`);

    const text = poppler("pdftotext", ["-layout", pdfPath, "-"]);
    for (const expected of ["Новый сингл «Ёлка»", "ОТЧЁТ О ХОДЕ ПРОЕКТА", "Версии проекта", "Заметки:", "Техническая готовность", "От первой версии к последней", "Страница 1 / 2", "Страница 2 / 2"]) {
      assert.ok(text.includes(expected), `the PDF text holds ${expected}`);
    }
    assert.ok(!text.includes("Страница 1 / 3"), "two pages");
    // No English in the Russian PDF but names and units.
    const latin = new Set(text.match(/[A-Za-z]+/g).map((word) => word.toLowerCase()).filter((word) => !RUSSIAN_VIEW_LATIN.has(word)));
    for (const word of ["home", "producer"]) latin.delete(word);
    assert.deepEqual([...latin], []);

    const fonts = poppler("pdffonts", [pdfPath]).trim().split("\n").slice(2);
    assert.equal(fonts.length, 1, fonts.join("\n"));
    const [name, cid, type, , embedded, subset, unicode] = fonts[0].trim().split(/\s+/);
    assert.equal(`${cid} ${type}`, "CID TrueType");
    assert.match(name, /^[A-Z]{6}\+NotoSans-Regular$/);
    assert.deepEqual([embedded, subset, unicode], ["yes", "yes", "yes"]);

    // The name heading of page 1 sits about 66 to 93 pt from the top, under the label: drawn glyphs leave ink there.
    const ink = inkInBand(pdfPath, 1, 62, 95, "ru");
    assert.ok(ink > 800, `the heading band holds ${ink} dark pixels`);
    assert.deepEqual(problems, []);
  });

  it("project PDF in English from the keyboard at the minimum window", async () => {
    await setLanguage("en");
    await page.setViewportSize({ width: 900, height: 600 });
    await openVersions("en", "Debut Single");
    const target = file("out/Debut.PDF");
    await queueSave(target);
    await page.getByRole("button", { name: "PDF Report" }).focus();
    await page.keyboard.press("Enter");
    await message().filter({ hasText: `Project PDF saved: ${target}` }).waitFor({ timeout: 240_000 });
    // The focus is back on the button once the export ends.
    await page.waitForFunction(() => document.activeElement?.textContent === "PDF Report" && !document.activeElement.disabled);
    await shot("pdf-saved-en-900x600");
    await page.setViewportSize({ width: 1120, height: 720 });
    const asked = (await dialogRequests()).at(-1);
    assert.deepEqual(asked.options, { title: "Save Project PDF Report", defaultPath: "Debut-Single-sonvira-project.pdf", filters: [{ name: "PDF", extensions: ["pdf"] }], language: "en" });
    assert.equal(pdfChunkRequests().length, 1, "the PDF code is loaded once");

    const text = poppler("pdftotext", ["-layout", target, "-"]);
    for (const expected of ["Debut Single", "PROJECT PROGRESS REPORT", "Rough mix", "Notes: Limiter eased by 1 dB.", "First Version to Latest", "Rough mix -> Master", "Page 1 / 1"]) {
      assert.ok(text.includes(expected), `the PDF text holds ${expected}`);
    }
    assert.ok(inkInBand(target, 1, 62, 95, "en") > 500);
    assert.deepEqual(problems, []);
  });

  it("the largest project's PDF builds while another section answers at once, and names every version", async (t) => {
    await setLanguage("en");
    await openVersions("en", LARGEST.name);
    // Long tasks of the page's main thread during the export.
    await page.evaluate(() => {
      window.__longTasks = [];
      new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((entry) => entry.duration))).observe({ type: "longtask" });
    });
    const target = file("out/largest");
    const pdfPath = `${target}.pdf`;
    await queueSave(target);
    // Section after section while the PDF is built and saved: each shows at once. The clicks go straight to the
    // window at the buttons' places, as a user's would, without waiting for the page to answer first. The
    // Projects screen is gone, so no message tells of the save: the written file does (written whole, by rename).
    const places = {};
    for (const id of ["training", "home"]) {
      const box = await page.locator(`.section-button[data-section='${id}']`).boundingBox();
      places[id] = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    }
    // Each switch is timed in the page, from the moment the pointer went down (the input's own time stamp, taken
    // before the page's main thread gets to it) to the first frame that shows the section: a main thread busy
    // with the build delays both the handling and that frame. The time from the test's side, which adds the
    // driver's own round trips, is kept for the log.
    await page.evaluate(() => {
      window.__switches = [];
      let pending = null;
      addEventListener("pointerdown", (event) => {
        const section = event.target.closest?.(".section-button")?.dataset.section;
        if (section) pending = { at: event.timeStamp, section };
      }, true);
      new MutationObserver(() => {
        const waiting = pending;
        if (!waiting || !document.querySelector(`.workspace-body[data-section='${waiting.section}']`)) return;
        pending = null;
        requestAnimationFrame(() => {
          const shownAt = performance.now();
          window.__switches.push({ ms: shownAt - waiting.at, shownAt });
        });
      }).observe(document.body, { subtree: true, childList: true, attributes: true, attributeFilter: ["data-section"] });
    });
    // The build runs off the page's main thread and ends before the bytes leave for the backend: a section
    // shown before the save request left the page answered while the build still ran. The request's start is
    // taken in the page, on the same clock as the frames that showed the sections (the driver's request event
    // for a body this large can come after the file is written). Everything is watched before the export
    // starts, and the first switch is clicked as the font arrives, before the worker has even begun; how many
    // more fit in the build is the machine's figure (bench/journey_figures.mjs prints it), not this test's.
    await page.evaluate(() => {
      window.__saveRequestAt = null;
      const fetchBefore = window.fetch;
      window.fetch = function (resource, options) {
        if (window.__saveRequestAt === null && String(resource).includes("/__sonvira/invoke/save_pdf_report")) window.__saveRequestAt = performance.now();
        return fetchBefore.call(this, resource, options);
      };
    });
    const answers = [];
    const fontFetched = page.waitForResponse((response) => response.url().endsWith(".ttf") && response.request().resourceType() === "fetch");
    const started = Date.now();
    await page.getByRole("button", { name: "PDF Report" }).click();
    await fontFetched;
    const written = () => {
      try {
        return statSync(pdfPath).size > 0;
      } catch {
        return false;
      }
    };
    for (const waitUntil = Date.now() + 120_000; !written(); ) {
      assert.ok(Date.now() < waitUntil, "the PDF was written");
      const section = answers.length % 2 === 0 ? "training" : "home";
      const clicked = Date.now();
      await page.mouse.click(places[section].x, places[section].y);
      await page.locator(`.workspace-body[data-section='${section}']`).waitFor();
      answers.push(Date.now() - clicked);
      // The pace of the switching while the PDF is written: a user moving between sections, not a flood.
      await page.waitForTimeout(100);
    }
    const exported = Date.now() - started;
    const { switches, saveRequestAt } = await page.evaluate(() => ({ switches: window.__switches, saveRequestAt: window.__saveRequestAt }));
    const shown = switches.map((entry) => Math.round(entry.ms));
    const shownBeforeSave = saveRequestAt === null ? null : switches.filter((entry) => entry.shownAt < saveRequestAt).length;
    const longTasks = await page.evaluate(() => window.__longTasks);
    t.diagnostic(
      `sections shown in ${shown.join(", ")} ms in the page (${answers.join(", ")} ms from the test's side), ${shownBeforeSave} of them before the save request; export took ${exported} ms; longest main-thread task ${Math.max(0, ...longTasks).toFixed(0)} ms`,
    );
    assert.ok(shown.length >= 3 && shown.length === answers.length, `${shown.length} of ${answers.length} sections were timed while the PDF was built`);
    assert.ok(shownBeforeSave >= 1, `${shownBeforeSave} of ${answers.length} sections showed before the built PDF was sent`);

    assert.equal(readFileSync(pdfPath).subarray(0, 5).toString("latin1"), "%PDF-");
    const text = poppler("pdftotext", ["-layout", pdfPath, "-"]);
    for (let n = 1; n <= 100; n += 1) assert.ok(text.includes(`Version ${String(n).padStart(3, "0")}`), `the PDF names version ${n}`);
    assert.ok(text.includes("Largest"), "the PDF names the project");
    const pages = Number(/Page 1 \/ (\d+)/.exec(text)?.[1]);
    assert.ok(pages > 50, `the PDF has ${pages} pages`);
    assert.ok(text.includes(`Page ${pages} / ${pages}`));
    assert.deepEqual(problems, []);
  });

  it("a save that fails says why: a missing folder, a read-only disk, a full disk and a locked folder, as PDF and HTML in both languages", async () => {
    const folders = failingFolders(file("failing"));
    try {
      const causes = saveFailureCauses(folders);
      const words = {
        en: { project: "Debut Single", pdf: "PDF Report", html: "HTML", pdfFailed: "Could not export the project PDF", htmlFailed: "Could not export the project report" },
        ru: { project: "Новый сингл «Ёлка»", pdf: "Отчёт PDF", html: "HTML", pdfFailed: "Не удалось экспортировать PDF проекта", htmlFailed: "Не удалось экспортировать отчёт проекта" },
      };
      const viewports = [{ width: 1120, height: 720 }, { width: 760, height: 720 }, { width: 900, height: 600 }];
      for (const language of ["en", "ru"]) {
        await setLanguage(language);
        await openVersions(language, words[language].project);
        // Each save's cause differs from the one before, so every reason shown is that save's own.
        for (const kind of ["pdf", "html"]) {
          for (const [index, cause] of causes.entries()) {
            const viewport = viewports[index % viewports.length];
            await page.setViewportSize(viewport);
            const target = path.join(cause.folder, `report.${kind}`);
            await queueSave(target);
            await page.locator(".project-report-actions").getByRole("button", { name: words[language][kind], exact: true }).click();
            await message().filter({ hasText: cause[language] }).waitFor({ timeout: 240_000 });
            await page.locator(".ui-toast", { hasText: words[language][`${kind}Failed`] }).first().waitFor();
            assert.equal(existsSync(target), false, `${target} was not written`);
            if (kind === "pdf") {
              await page.locator(".ui-toast__dismiss").first().click();
              await message().scrollIntoViewIfNeeded();
              await noSidewaysScroll(`${language} ${viewport.width}x${viewport.height}`);
              await shot(`save-failed-${language}-${path.basename(cause.folder)}-${viewport.width}x${viewport.height}`);
            }
          }
        }
      }
      await page.setViewportSize({ width: 1120, height: 720 });
      assert.equal(existsSync(folders.missing), false);
      assert.deepEqual(folders.contents(folders.readOnly), []);
      assert.deepEqual(folders.contents(folders.full), ["filler.bin"]);
      assert.deepEqual(folders.contents(folders.locked), []);
    } finally {
      folders.unmount();
    }
    assert.deepEqual(problems, []);
  });

  it("serves both licence notices as plain text from the page's own origin", async () => {
    const notices = await page.evaluate(async () =>
      Promise.all(
        ["licenses/interface-notices.txt", "licenses/backend-notices.txt"].map(async (name) => {
          const answer = await fetch(new URL(`/${name}`, location.href));
          return { status: answer.status, type: answer.headers.get("content-type"), text: await answer.text() };
        }),
      ),
    );
    for (const notice of notices) {
      assert.equal(notice.status, 200);
      assert.equal(notice.type, "text/plain; charset=utf-8");
    }
    const [ui, backend] = notices;
    for (const name of ["react", "react-dom", "pdf-lib", "fontkit", "lucide-react"]) assert.match(ui.text, new RegExp(`^Package: ${name}$`, "m"));
    for (const name of ["Upstream-Name: webkitgtk", "Upstream-Name: FLAC", "Upstream-Name: RtAudio", "GNU LESSER GENERAL PUBLIC LICENSE"]) {
      assert.ok(backend.text.includes(name), `the backend notice holds ${name}`);
    }
    assert.deepEqual(problems, []);
  });

  it("project HTML: every hostile text escaped, opened as its own page in both languages", async () => {
    for (const language of ["en", "ru"]) {
      await setLanguage(language);
      await openVersions(language, `Mix ${ATTACK}`);
      const target = file(`out/hostile-${language}`);
      await queueSave(target);
      await page.getByRole("button", { name: "HTML", exact: true }).click();
      const saved = language === "en" ? "Project report saved: " : "Отчёт проекта сохранён: ";
      await message().filter({ hasText: `${saved}${target}.html` }).waitFor({ timeout: 120_000 });
      assert.deepEqual((await dialogRequests()).at(-1).options, {
        title: language === "en" ? "Save Project Report" : "Сохранить отчёт проекта",
        defaultPath: "Mix-img-src-x-onerror-alert-1-sonvira-project.html",
        filters: [{ name: "HTML", extensions: ["html"] }],
        language,
      });

      const html = readFileSync(`${target}.html`, "utf8");
      assert.ok(!html.includes("<img"), "no element from the project's texts");
      const report = await context.newPage();
      const reportProblems = [];
      let alerted = false;
      report.on("dialog", async (dialog) => {
        alerted = true;
        await dialog.dismiss();
      });
      report.on("pageerror", (error) => reportProblems.push(String(error)));
      report.on("console", (entry) => {
        if (entry.type() === "error" || entry.type() === "warning") reportProblems.push(entry.text());
      });
      await report.setViewportSize({ width: 1120, height: 720 });
      await report.goto(pathToFileURL(`${target}.html`).href);
      const view = await report.evaluate(() => ({
        elements: document.querySelectorAll("img, script, iframe, object").length,
        heading: document.querySelector("h1").textContent,
        cells: [...document.querySelectorAll("tbody td")].map((cell) => cell.textContent),
        reference: document.querySelector("header .muted").textContent,
        strip: document.querySelectorAll(".comparison > div").length,
        text: document.querySelector("main").innerText,
      }));
      assert.equal(view.elements, 0);
      assert.equal(view.heading, `Mix ${ATTACK}`);
      assert.ok(view.cells.some((cell) => cell.includes(`Latest ${ATTACK}`) && cell.includes(`More ${ATTACK}`)));
      assert.ok(view.cells.includes(`final ${ATTACK}.wav`));
      assert.ok(view.reference.endsWith(`${ATTACK}.wav`));
      assert.equal(view.strip, 5);
      if (language === "ru") {
        const latin = new Set(
          view.text
            .replaceAll(ATTACK, "")
            .replaceAll(session.files, "")
            .match(/[A-Za-z]+/g)
            .map((word) => word.toLowerCase())
            .filter((word) => !RUSSIAN_VIEW_LATIN.has(word)),
        );
        for (const word of ["mix", "take", "final", "first", "latest", "notes", "more"]) latin.delete(word);
        assert.deepEqual([...latin], [], "no English in the Russian page but names and units");
      }
      const overflow = await report.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
      assert.ok(overflow <= 0, `the report scrolls sideways by ${overflow}px`);
      await report.screenshot({ path: path.join(screenshotDir, `project-reports-html-${language}-1120x720.png`), fullPage: true });
      await report.setViewportSize({ width: 760, height: 720 });
      // Units keep their case in the upper-cased heads, and a file name moves to a new line only at one of
      // its separators (a space, "_", "-", "/" or "\\" before the break, or the "." after it).
      const layout = await report.evaluate(() => {
        const wrongBreaks = [];
        for (const name of document.querySelectorAll(".file-name")) {
          const walker = document.createTreeWalker(name, NodeFilter.SHOW_TEXT);
          let previous = null;
          for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            for (let i = 0; i < node.data.length; i += 1) {
              const range = document.createRange();
              range.setStart(node, i);
              range.setEnd(node, i + 1);
              const box = range.getClientRects()[0];
              if (!box) continue;
              const char = node.data[i];
              if (previous && box.top > previous.top + 1 && !/[ _\-/\\]/.test(previous.char) && char !== ".") {
                wrongBreaks.push(`${name.textContent}: ${previous.char}|${char}`);
              }
              previous = { top: box.top, char };
            }
          }
        }
        return { units: document.querySelector("thead th:last-child").innerText, wrongBreaks };
      });
      assert.equal(layout.units, "LUFS / dBTP");
      assert.deepEqual(layout.wrongBreaks, [], `${language}: file names broken inside a word`);
      await report.screenshot({ path: path.join(screenshotDir, `project-reports-html-${language}-760.png`), fullPage: true });
      await report.close();
      assert.equal(alerted, false);
      assert.deepEqual(reportProblems, []);
    }
    assert.deepEqual(problems, []);
  });

  it("project HTML with a long note: the target and score columns keep every word whole, on screen and printed to A4", async () => {
    assert.ok(LONG_NOTE.note.length >= 280, `a note of a few sentences (${LONG_NOTE.note.length} characters)`);
    for (const language of ["en", "ru"]) {
      await setLanguage(language);
      await openVersions(language, LONG_NOTE.name);
      const target = file(`out/long-note-${language}`);
      await queueSave(target);
      await page.getByRole("button", { name: "HTML", exact: true }).click();
      const saved = language === "en" ? "Project report saved: " : "Отчёт проекта сохранён: ";
      await message().filter({ hasText: `${saved}${target}.html` }).waitFor({ timeout: 120_000 });

      const report = await context.newPage();
      await report.goto(pathToFileURL(`${target}.html`).href);
      // Every word of the target and score columns (head and cells) on one line; the page and the table
      // inside the window; the note wrapping in its own column.
      const layout = () =>
        report.evaluate(() => {
          const broken = [];
          const cells = [...document.querySelectorAll("tr")].flatMap((row) => [row.children[2], row.children[3]]);
          for (const cell of cells) {
            const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
              let previous = null;
              for (let i = 0; i < node.data.length; i += 1) {
                const range = document.createRange();
                range.setStart(node, i);
                range.setEnd(node, i + 1);
                const box = range.getClientRects()[0];
                const char = node.data[i];
                if (!box || char === " ") {
                  previous = null;
                  continue;
                }
                if (previous && box.top > previous.top + 1) broken.push(`${cell.textContent}: ${previous.char}|${char}`);
                previous = { top: box.top, char };
              }
            }
          }
          // Each row's cells stand side by side as one row: a cell styled out of the table shows as a box of its own.
          const misaligned = [...document.querySelectorAll("tbody tr")].filter((row) => {
            const boxes = [...row.children].map((cell) => cell.getBoundingClientRect());
            return boxes.some((box) => Math.abs(box.top - boxes[0].top) > 1 || Math.abs(box.bottom - boxes[0].bottom) > 1);
          }).length;
          const main = document.querySelector("main").getBoundingClientRect();
          const table = document.querySelector("table").getBoundingClientRect();
          const note = document.querySelector("tbody td:first-child p");
          return {
            broken,
            misaligned,
            sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
            tableInside: table.left >= main.left - 1 && table.right <= main.right + 1,
            noteLines: Math.round(note.getBoundingClientRect().height / Number.parseFloat(getComputedStyle(note).lineHeight)),
          };
        });
      for (const size of [{ width: 1280, height: 800 }, { width: 900, height: 600 }]) {
        await report.setViewportSize(size);
        const seen = await layout();
        const label = `${language} ${size.width}x${size.height}`;
        assert.deepEqual(seen.broken, [], `${label}: a word of the target or score column broken over two lines`);
        assert.equal(seen.sideways, 0, `${label}: the report scrolls sideways`);
        assert.equal(seen.misaligned, 0, `${label}: rows whose cells do not line up`);
        assert.ok(seen.tableInside, `${label}: the table leaves the page`);
        assert.ok(seen.noteLines >= 2, `${label}: the note wraps in its column (${seen.noteLines} lines)`);
        await report.screenshot({ path: path.join(screenshotDir, `project-reports-long-note-${language}-${size.width}x${size.height}.png`), fullPage: true });
      }

      // Printed to A4 (210 mm less 12 mm margins each side is 702 CSS px): the same layout in print media,
      // and the PDF Chromium prints from it holds every score whole.
      await report.emulateMedia({ media: "print" });
      await report.setViewportSize({ width: 702, height: 1000 });
      const printed = await layout();
      assert.deepEqual(printed.broken, [], `${language} A4: a word of the target or score column broken over two lines`);
      assert.ok(printed.tableInside, `${language} A4: the table leaves the page`);
      assert.equal(printed.misaligned, 0, `${language} A4: rows whose cells do not line up`);
      const pdfPath = `${target}.pdf`;
      await report.pdf({ path: pdfPath, format: "A4", margin: { top: "12mm", bottom: "12mm", left: "12mm", right: "12mm" } });
      const text = poppler("pdftotext", ["-layout", pdfPath, "-"]);
      const scores = await report.evaluate(() => [...document.querySelectorAll("tbody td:nth-child(4)")].map((cell) => cell.textContent));
      assert.equal(scores.length, 3);
      for (const score of scores) assert.ok(text.includes(score), `${language} A4: the score ${score} printed whole`);
      execFileSync("pdftoppm", ["-r", "60", "-png", "-f", "1", "-l", "1", pdfPath, path.join(screenshotDir, `project-reports-long-note-${language}-a4`)]);
      await report.close();
    }
    assert.deepEqual(problems, []);
  });
});
