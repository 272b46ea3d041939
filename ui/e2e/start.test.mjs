// The Start screen in Chromium through the web shell against the real backend: the first start, the
// continue card for a check and for a project, a direction and a plan saved into projects, the shell's
// requests, and screenshots of every view in both languages.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { pulse, writeWav } from "./audio_fixtures.mjs";
import { journeySession, screenshotDir } from "./session.mjs";
import { RUSSIAN_VIEW_LATIN, tempDir, buildAssessmentModule } from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const uiDir = path.resolve(here, "..");

describe("Start screen through the web shell", { timeout: 3_600_000 }, () => {
  const session = journeySession({ name: "start" });
  const { problems, invoke, setLanguage, noSidewaysScroll } = session;
  let bundle;
  let assessment;
  let page;

  const sidebar = (name) => page.locator(".sidebar").getByRole("button", { name, exact: true });
  const button = (name) => page.getByRole("button", { name, exact: true });
  const card = (id) => page.locator(`.start-action[data-action="${id}"]`);
  const title = () => page.locator("#workspace-title").textContent();
  const projectNamed = async (name) => (await invoke("load_track_projects")).find((project) => project.name === name);

  /** Shows Start afresh (the shell rebuilds the screen) and waits until the latest work has loaded. */
  async function openStart() {
    await sidebar("Projects").click();
    await page.locator(".track-projects").waitFor();
    await sidebar("Start").click();
    await page.locator(".start-action-grid").waitFor();
    await page.getByText("Looking for your latest work").waitFor({ state: "detached" });
  }

  async function runPaletteCommand(name) {
    await page.keyboard.press("Control+k");
    await page.waitForFunction(() => document.activeElement?.classList.contains("command-search"), null, { timeout: 40_000 });
    await page.getByRole("option", { name: new RegExp(`^${name}`) }).click();
    await page.locator(".command-palette").waitFor({ state: "detached" });
  }

  /** Answers the direction questionnaire with the first option of every step and waits for the results. */
  async function findDirection() {
    await page.locator(".creative-intro").waitFor();
    await page.locator('.creative-path[data-path="guided"] .ui-button').click();
    for (let step = 0; step < 7; step += 1) {
      const list = page.locator(".creative-option-list");
      if ((await list.locator("input:checked").count()) === 0) await list.locator(".creative-option").first().click();
      await page.locator(".creative-questionnaire-footer .ui-button").last().click();
    }
    await page.locator(".creative-results").waitFor();
  }

  /** Runs the production wizard with the first option of every group and waits for the plan. */
  async function planTrack() {
    await page.locator(".production-intro-action").click();
    for (let step = 0; step < 8; step += 1) {
      if (await page.locator(".production-plan").count()) break;
      await page.evaluate(() => {
        const groups = new Map();
        for (const radio of document.querySelectorAll(".production-profile input[type=radio]")) {
          groups.set(radio.name, [...(groups.get(radio.name) ?? []), radio]);
        }
        for (const radios of groups.values()) if (!radios.some((radio) => radio.checked)) radios[0].click();
      });
      await page.locator(".production-profile-footer .ui-button--primary").click();
    }
    await page.locator(".production-plan").waitFor();
  }

  async function shots(name) {
    for (const viewport of [{ width: 1120, height: 720 }, { width: 760, height: 900 }, { width: 900, height: 600 }]) {
      await page.setViewportSize(viewport);
      await session.settled();
      // An open save panel is what the picture is about.
      await page.evaluate(() => document.querySelector(".start-save-panel")?.scrollIntoView({ block: "center" }));
      await noSidewaysScroll(`${name} ${viewport.width}`);
      await page.screenshot({ path: path.join(screenshotDir, `start-${name}-${viewport.width}x${viewport.height}.png`), fullPage: true });
    }
    await page.setViewportSize({ width: 1120, height: 720 });
  }

  /** Latin words of the Start screen's own texts in the Russian interface, beyond units, names and files. */
  async function latinWords(allowed) {
    const text = await page.locator(".start-workspace").evaluate((root) => {
      const own = root.cloneNode(true);
      // The embedded flows have texts of their own, checked by their own journeys.
      for (const node of own.querySelectorAll("[class^='creative-'], [class^='production-']")) node.remove();
      // The card pictures are decorative and keep their meter labels (BPM, KEY, LUFS, TP) in every language.
      for (const node of own.querySelectorAll("[aria-hidden='true']")) node.remove();
      for (const node of own.querySelectorAll("*")) node.append(" ");
      return own.textContent;
    });
    const words = text.match(/[A-Za-z][A-Za-z.-]*/g) ?? [];
    return words.filter((word) => !RUSSIAN_VIEW_LATIN.has(word.toLowerCase()) && !allowed.some((name) => name.includes(word)));
  }

  before(async () => {
    ({ page } = session);
    bundle = tempDir("sonvira-e2e-start-assessment-");
    assessment = await buildAssessmentModule(bundle.dir);
  });

  after(() => bundle?.remove());

  it("first start: no continue card and no warning; a direction can only go into a new project", async () => {
    await openStart();
    assert.equal(await page.locator(".start-continue").count(), 0);
    assert.equal(await page.locator(".start-workspace .ui-inline-status").count(), 0);
    assert.deepEqual(
      await page.locator(".start-action").evaluateAll((cards) => cards.map((item) => [item.dataset.action, item.dataset.tour])),
      ["direction", "production", "check", "compare", "training"].map((id) => [id, `start-${id}`]),
    );
    await shots("actions-en");

    await card("direction").click();
    assert.equal(await page.locator(".start-direction-view").getAttribute("aria-label"), "Find a direction");
    await page.getByText("Session only until you save").waitFor();
    await findDirection();
    await button("Save to project").click();
    const panel = page.getByRole("form", { name: "Save this direction" });
    await panel.waitFor();
    assert.equal(await page.getByRole("radio", { name: "Existing project" }).isDisabled(), true);
    assert.equal(await page.getByRole("radio", { name: "New project" }).isChecked(), true);
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("placeholder")), "For example, Night Demo");
    assert.equal(await button("Save direction").isDisabled(), true);
    await shots("direction-save-panel-en");
  });

  it("direction into a new project: the trimmed name holds the brief; the link opens its Direction tab", async () => {
    await page.getByRole("textbox", { name: "New project name" }).fill("  Night Demo  ");
    await button("Save direction").click();
    await page.getByRole("status").filter({ hasText: "Saved in “Night Demo”" }).waitFor();
    assert.equal(await page.locator(".start-save-panel").count(), 0);
    const saved = await projectNamed("Night Demo");
    assert.ok(saved, "the project is stored under the trimmed name");
    assert.equal(saved.creativeBrief.briefVersion, 1);
    assert.ok(saved.creativeBrief.choices.some((choice) => choice.role === "foundation"));

    await page.locator(".start-save-success").getByRole("button", { name: "Open project" }).click();
    assert.equal(await title(), "Projects");
    assert.equal(await page.getByRole("tab", { name: "Direction" }).getAttribute("aria-selected"), "true");
    await page.locator(".creative-results").waitFor();
  });

  it("continue: a newer check reopens in Track Check; after a project change the project is offered", async () => {
    const wavPath = writeWav(path.join(session.data, "audio", "late-night-mix.wav"), { seconds: 4, generator: pulse({ bpm: 120 }) });
    const fileInfo = await invoke("inspect_audio_file", { path: wavPath });
    const { analysis } = JSON.parse(readFileSync(path.join(uiDir, "src/check/fixtures/clean.json"), "utf8"));
    const fresh = assessment.assess_analysis({ analysis, audioInfo: fileInfo, targetId: "streaming" });
    const entry = { ...assessment.build_history_entry(fileInfo, analysis, fresh), score: 7.5 };
    await invoke("add_analysis_history_entry", { entry });

    await openStart();
    const next = page.locator(".start-continue");
    await next.waitFor();
    assert.match(await next.textContent(), /late-night-mix\.wav/);
    assert.match(await next.textContent(), /Latest check · 7\.5\/10/);
    await next.click();
    await page.locator(".ui-toast").filter({ hasText: "Restored: late-night-mix.wav" }).waitFor();
    assert.equal(await title(), "Track Check");

    const project = await projectNamed("Night Demo");
    await invoke("set_track_project_status", { projectId: project.id, status: "mix" });
    await openStart();
    await next.waitFor();
    assert.match(await next.textContent(), /Night Demo/);
    assert.match(await next.textContent(), /Latest active project/);
    await shots("actions-continue-en");
    await next.click();
    assert.equal(await title(), "Projects");
    assert.equal(await page.getByRole("tab", { name: "Overview" }).getAttribute("aria-selected"), "true");
  });

  it("plan into a project: a project with a brief gives the plan its direction, one without gives none", async () => {
    const withBrief = await projectNamed("Night Demo");
    const foundation = withBrief.creativeBrief.choices.find((choice) => choice.role === "foundation");
    await invoke("create_track_project", { name: "Bare Loop" });

    await openStart();
    await card("production").click();
    await page.locator(".start-production-view").waitFor();
    await planTrack();
    await shots("production-plan-en");
    await button("Save to a project").click();
    const panel = page.getByRole("form", { name: "Save this production plan" });
    await panel.waitFor();
    await page.getByText("The project will receive both the production profile and its ordered action map.").waitFor();
    assert.equal(await page.getByRole("radio", { name: "Existing project" }).isChecked(), true);
    await page.getByRole("combobox", { name: "Project" }).selectOption({ label: "Night Demo" });
    await shots("production-save-panel-en");
    await button("Save plan").click();
    await page.getByRole("status").filter({ hasText: "Saved in “Night Demo”" }).waitFor();
    const planned = await projectNamed("Night Demo");
    assert.ok(planned.productionProfile);
    assert.deepEqual(planned.productionPlan.creativeContext, {
      briefVersion: withBrief.creativeBrief.briefVersion,
      catalogVersion: withBrief.creativeBrief.catalogVersion,
      directionId: foundation.directionId,
      subgenreId: foundation.subgenreId,
    });

    // The same plan into the project without a brief.
    await button("Save to a project").click();
    await panel.waitFor();
    await page.getByRole("combobox", { name: "Project" }).selectOption({ label: "Bare Loop" });
    await button("Save plan").click();
    await page.getByRole("status").filter({ hasText: "Saved in “Bare Loop”" }).waitFor();
    const bare = await projectNamed("Bare Loop");
    assert.equal(bare.productionPlan.creativeContext, null);
    assert.deepEqual(bare.productionPlan.steps, planned.productionPlan.steps);
    await page.locator(".start-save-success").getByRole("button", { name: "Open project" }).click();
    assert.equal(await title(), "Projects");
    assert.equal(await page.locator(".project-active-select select").inputValue(), bare.id);
    assert.equal(await page.getByRole("tab", { name: "Track plan" }).getAttribute("aria-selected"), "true");
  });

  it("requests: the palette opens both flows, keeps a shown brief, and Open Start and the sidebar reset them", async () => {
    await openStart();
    await runPaletteCommand("Find a Direction");
    await findDirection();
    await runPaletteCommand("Find a Direction");
    await page.locator(".creative-results").waitFor();
    assert.equal(await button("Save to project").count(), 1, "the shown brief is kept");

    await runPaletteCommand("Plan My Track");
    await page.locator(".start-production-view").waitFor();
    assert.equal(await page.locator(".start-direction-view").count(), 0);
    await runPaletteCommand("Open Start");
    await page.locator(".start-action-grid").waitFor();

    await runPaletteCommand("Find a Direction");
    await page.locator(".start-direction-view").waitFor();
    await sidebar("Start").click();
    await page.locator(".start-action-grid").waitFor();
    // Returning later does not open the flow again.
    await sidebar("Projects").click();
    await page.locator(".track-projects").waitFor();
    await sidebar("Start").click();
    await page.locator(".start-action-grid").waitFor();
    // Once the screen has loaded the latest work and come to rest, a request it should have dropped would
    // have opened the flow.
    await page.getByText("Looking for your latest work").waitFor({ state: "detached" });
    await session.settled();
    assert.equal(await page.locator(".start-direction-view").count(), 0);
  });

  it("Russian: every view written in Russian, screenshots of the cards, both flows and the save panel", async () => {
    await setLanguage("ru");
    await sidebar("Начать").click();
    await page.locator(".start-action-grid").waitFor();
    await page.getByText("Ищем вашу последнюю работу").waitFor({ state: "detached" });
    assert.equal(await page.locator(".start-intro h2").textContent(), "Что вы хотите сделать с треком?");
    assert.deepEqual(await latinWords(["Son Vi Ra", "Night Demo", "Bare Loop", "late-night-mix.wav"]), []);
    await shots("actions-ru");

    await card("direction").click();
    await findDirection();
    await page.getByRole("button", { name: "Сохранить в проект" }).click();
    await page.getByRole("form", { name: "Сохранить это направление" }).waitFor();
    await page.getByRole("radio", { name: "В новый проект" }).check();
    assert.deepEqual(await latinWords(["Night Demo", "Bare Loop"]), []);
    await shots("direction-save-panel-ru");

    await page.getByRole("button", { name: "Назад к началу" }).click();
    await card("production").click();
    await planTrack();
    await page.getByRole("button", { name: "Сохранить в проект" }).click();
    await page.getByRole("form", { name: "Сохранить этот план производства" }).waitFor();
    assert.deepEqual(await latinWords(["Night Demo", "Bare Loop"]), []);
    await shots("production-save-panel-ru");
    await setLanguage("en");
    assert.deepEqual(problems, []);
  });
});
