// The production plan in Chromium through the web shell against the real backend: a project planned and
// saved, a two-DAW split with its handoff and stem check, the style cues of a final version seeded from a
// recorded analysis, outside pages through the recording launcher, the detail levels, and screenshots of
// every view in both languages at three widths.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { journeySession, screenshotDir } from "./session.mjs";
import { RUSSIAN_VIEW_LATIN, hook, statusLook, tempDir, buildAssessmentModule, waitForLaunch } from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const uiDir = path.resolve(here, "..");

describe("production plan through the web shell", { timeout: 3_600_000 }, () => {
  const requested = [];
  // The page's calendar stands on a day inside the guides' review window, so the journeys do not depend on
  // the day they run; timers keep running.
  const session = journeySession({
    name: "production",
    clock: new Date("2026-09-01T10:00:00Z"),
    onRequest: (request) => requested.push(request.url()),
  });
  const { problems, invoke, nav, setLanguage, noSidewaysScroll } = session;
  let bundle;
  let shell;
  let page;
  let assessment;

  const button = (name) => page.getByRole("button", { name, exact: typeof name === "string" });
  const radio = (name) => page.getByRole("radio", { name });
  const workspace = () => page.locator('.production-project-pane:not([hidden])');
  const storedProject = async (name) => (await invoke("load_track_projects")).find((project) => project.name === name);

  /** Opens the project's Production tab from another screen, so the projects are loaded again. */
  async function openProduction(name, language = "en") {
    await nav(language === "en" ? "Start" : "Начать");
    await nav(language === "en" ? "Projects" : "Проекты");
    await page.locator(".project-active-select select").waitFor();
    await page.locator(".project-active-select select").selectOption({ label: name });
    await page.getByRole("tab", { name: language === "en" ? "Track plan" : "План трека" }).click();
    await workspace().locator(".production-profile").waitFor({ timeout: 80_000 });
  }

  const shot = (name) => session.shot(`production-${name}`);

  /** A screenshot at 1120x720, 760 and 1180 px wide, and the 900x600 minimum checked for sideways scrolling. */
  async function shots(name) {
    for (const viewport of [{ width: 1120, height: 720 }, { width: 760, height: 900 }, { width: 1180, height: 800 }, { width: 900, height: 600 }]) {
      await page.setViewportSize(viewport);
      await noSidewaysScroll(`${name} ${viewport.width}x${viewport.height}`);
      await shot(`${name}-${viewport.width}x${viewport.height}`);
    }
    // The whole view at once, for looking over: a window tall enough that nothing scrolls.
    const tall = await page.evaluate(() => document.querySelector(".workspace-body")?.scrollHeight ?? 720);
    await page.setViewportSize({ width: 1120, height: Math.min(6000, tall + 80) });
    await shot(`${name}-full`);
    await page.setViewportSize({ width: 1120, height: 720 });
  }

  // Every label of an open map action stands on a line of its own above the text it introduces.
  async function labelsStandApart(label) {
    const first = workspace().locator(".production-plan-map-step").first();
    if (!(await first.evaluate((details) => details.open))) await first.locator("summary").click();
    const fields = await workspace()
      .locator(".production-plan-map-step[open] .production-plan-map-field")
      .evaluateAll((list) =>
        list.map((field) => {
          const name = field.querySelector(".production-plan-map-label");
          const text = name?.nextElementSibling;
          return {
            name: name?.textContent ?? "",
            apart: Boolean(name && text) && name.getBoundingClientRect().bottom <= text.getBoundingClientRect().top + 0.5,
          };
        }),
      );
    assert.ok(fields.length >= 3, `${label}: the open map actions show their labels`);
    assert.deepEqual(fields.filter((field) => !field.apart), [], `${label}: labels run into their text`);
  }

  async function createProject(name) {
    await invoke("create_track_project", { name });
  }

  /** The wizard from its first step: one DAW (or two with the secondary's areas as the defaults give them). */
  async function answerWizard({ intent, stage, daw, secondDaw = null, level, material, budget }) {
    await radio(new RegExp(`^${intent}`)).check({ force: true });
    await button("Continue").click();
    await radio(new RegExp(`^${stage}`)).check({ force: true });
    await button("Continue").click();
    await radio(new RegExp(`^${daw}`)).check({ force: true });
    if (secondDaw) {
      await button("Two DAWs").click();
      await page.locator(".production-secondary-daw select").selectOption({ label: secondDaw });
      await button("Continue").click();
      await page.getByText("Where does each part happen?").waitFor();
    }
    await button("Continue").click();
    await radio(level).check({ force: true });
    await radio(material).check({ force: true });
    await radio(budget).check({ force: true });
    await button("Show my plan").click();
  }

  /** A final version whose analysis carries energy and transient profiles, from the recorded clean check. */
  async function seedFinalVersion(projectName) {
    const { fileInfo, analysis } = JSON.parse(readFileSync(path.join(uiDir, "src/check/fixtures/clean.json"), "utf8"));
    assert.ok(analysis.musicalAnalysis.energyProfile && analysis.musicalAnalysis.transientProfile);
    const fresh = assessment.assess_analysis({ analysis, audioInfo: fileInfo, targetId: "streaming" });
    const [stored] = await invoke("add_analysis_history_entry", { entry: assessment.build_history_entry(fileInfo, analysis, fresh) });
    const project = await storedProject(projectName);
    await invoke("add_project_version", { projectId: project.id, label: "Final", notes: "", historyEntry: stored });
    await invoke("set_project_final_analysis", { projectId: project.id, historyEntryId: stored.id });
    return stored;
  }

  before(async () => {
    ({ shell, page } = session);
    bundle = tempDir("sonvira-e2e-production-assessment-");
    assessment = await buildAssessmentModule(bundle.dir);
  });

  after(() => bundle?.remove());

  it("plan a project: intro, one-DAW wizard, result, save, build, save; reopened as saved; a changed profile clears the plan", async () => {
    await createProject("Night drive");
    assert.ok(!requested.some((url) => url.includes("ProductionProfileWorkspace")), "the workspace loads on first use");
    await openProduction("Night drive");
    assert.ok(requested.some((url) => url.includes("ProductionProfileWorkspace")));
    await page.getByRole("heading", { name: "Get a clear plan for your track" }).waitFor();
    await shots("intro-en");

    await button("Get my plan").click();
    await page.getByText("Step 1 of 4").waitFor();
    await shots("wizard-en");
    // Keyboard: an option is chosen with Space and shows its focus ring; Continue answers Enter.
    await radio(/^Beat/).focus();
    await page.keyboard.press("Space");
    assert.equal(await radio(/^Beat/).isChecked(), true);
    const ring = await page.locator(".production-option", { has: radio(/^Beat/) }).evaluate((option) => getComputedStyle(option).outlineStyle);
    assert.notEqual(ring, "none", "the focused option shows its ring");
    await button("Continue").focus();
    await page.keyboard.press("Enter");
    await page.getByText("Step 2 of 4").waitFor();
    await button("Back").click();
    await page.getByText("Step 1 of 4").waitFor();
    await answerWizard({ intent: "Beat", stage: "Arrangement", daw: "FL Studio", level: "With explanations", material: "Stems", budget: "Free plugins allowed" });
    await page.getByRole("heading", { name: "Plan settings are ready" }).waitFor();
    assert.equal(await button("Build production plan").count(), 0, "the profile is saved before a plan is built");
    await shots("result-en");

    await button("Save profile").click();
    await page.getByText("Profile saved in this project").waitFor();
    const saved = await storedProject("Night drive");
    assert.deepEqual(
      [saved.productionProfile.projectIntent, saved.productionProfile.productionStage, saved.productionProfile.workflowSplit.assignments],
      ["beat", "arrangement", [{ dawId: "fl-studio", areas: ["beat-production", "arrangement", "mixing", "mastering", "export"] }]],
    );
    await button("Build production plan").click();
    await page.getByRole("heading", { name: "What to do next" }).waitFor();
    const next = await workspace().locator(".production-plan-next-grid h4").allTextContents();
    assert.equal(next.length, 3);
    assert.equal(await workspace().locator('.production-plan-step[data-priority="now"]').count(), 1);
    await shots("plan-en");
    await button("Save plan").click();
    await page.getByText("Plan saved in this project").waitFor();
    assert.equal((await storedProject("Night drive")).productionPlan.sourceProfile.productionStage, "arrangement");

    await openProduction("Night drive");
    await page.getByRole("heading", { name: "What to do next" }).waitFor();
    await page.getByText("Plan saved in this project").waitFor();
    assert.equal(await button("Save plan").isDisabled(), true);

    await button("Edit answers").click();
    await button("Edit profile").click();
    await page.getByText("Step 1 of 4").waitFor();
    assert.equal(await radio(/^Beat/).isChecked(), true, "the answers are kept");
    await button("Continue").click();
    await radio(/^Mixing/).check({ force: true });
    await button("Continue").click();
    await button("Continue").click();
    await button("Show my plan").click();
    await button("Save profile").click();
    // The store drops the plan of a changed profile; the rebuilt workspace opens on the result view.
    await page.getByText("Profile saved in this project").waitFor();
    await page.getByRole("heading", { name: "Plan settings are ready" }).waitFor();
    const changed = await storedProject("Night drive");
    assert.equal(changed.productionProfile.productionStage, "mixing");
    assert.equal(changed.productionPlan ?? null, null);
  });

  it("two DAWs: the split step and its error, the handoff's transfers, the stem check inside", async () => {
    await createProject("Split vocal");
    await openProduction("Split vocal");
    await button("Get my plan").click();
    await radio(/^Vocal track/).check({ force: true });
    await button("Continue").click();
    await radio(/^Recording/).check({ force: true });
    await button("Continue").click();
    await radio(/^Logic Pro/).check({ force: true });
    await button("Two DAWs").click();
    await page.locator(".production-secondary-daw select").selectOption({ label: "FL Studio" });
    await page.getByText("Step 3 of 5").waitFor();
    await button("Continue").click();
    await page.getByText("Where does each part happen?").waitFor();
    // Both foundation areas to the second DAW leaves the first without any: the step refuses.
    for (const area of ["Musical foundation", "Arrangement"]) {
      await page.getByRole("group", { name: area, exact: true }).getByRole("button", { name: "FL Studio" }).click();
    }
    await page.getByText("Both DAWs need at least one production area.").waitFor();
    assert.equal(await button("Continue").isDisabled(), true);
    await shots("split-error-en");
    for (const area of ["Musical foundation", "Arrangement"]) {
      await page.getByRole("group", { name: area, exact: true }).getByRole("button", { name: "Logic Pro" }).click();
    }
    assert.equal(await page.getByText("Both DAWs need at least one production area.").count(), 0);
    // Mixing back to Logic Pro splits the work into four handoffs.
    await page.getByRole("group", { name: "Mixing", exact: true }).getByRole("button", { name: "Logic Pro" }).click();
    await button("Continue").click();
    await radio("Technical").check({ force: true });
    await radio("Vocals and stems").check({ force: true });
    await radio("Paid plugins allowed").check({ force: true });
    await button("Show my plan").click();
    await button("Save profile").click();
    await button("Build production plan").click();

    const handoff = workspace().locator(".production-handoff");
    await handoff.waitFor();
    assert.equal(await workspace().locator(".production-plan-handoff-disclosure").evaluate((details) => details.open), true);
    const runs = handoff.getByRole("group", { name: "Handoff point" }).getByRole("button");
    assert.deepEqual(await runs.allTextContents(), ["Transfer 1", "Transfer 2", "Transfer 3", "Final export"]);
    await handoff.getByRole("heading", { name: "Logic Pro → FL Studio" }).waitFor();
    await handoff.getByText("After Arrangement · before Vocal recording").waitFor();
    await handoff.getByText("File → Bounce → Project or Section", { exact: true }).waitFor();
    await handoff.getByText("Browser / Finder → Playlist", { exact: true }).waitFor();
    await handoff.getByRole("checkbox", { name: /Sample rate/ }).check({ force: true });
    await handoff.getByText("1 of 7").waitFor();
    await runs.nth(1).click();
    await handoff.getByRole("heading", { name: "FL Studio → Logic Pro" }).waitFor();
    await handoff.getByText("0 of 7").waitFor();
    await runs.nth(0).click();
    await handoff.getByText("1 of 7").waitFor();

    await handoff.getByRole("button", { name: "Check the stems folder" }).click();
    await handoff.locator(".production-handoff-stem-check .stem-set-checker, .production-handoff-stem-check section").first().waitFor();
    assert.equal(await handoff.getByRole("button", { name: "Close stems check" }).getAttribute("aria-expanded"), "true");
    await shots("handoff-en");
    await button("Save plan").click();
    await page.getByText("Plan saved in this project").waitFor();
  });

  it("style cue: the final version offers two cues; choosing one shows its templates and marks the plan unsaved", async () => {
    await createProject("Measured");
    const final = await seedFinalVersion("Measured");
    const project = await storedProject("Measured");
    const stored = {
      profileVersion: 1,
      projectIntent: "beat",
      productionStage: "idea",
      workflowSplit: { assignments: [{ dawId: "ableton-live", areas: ["beat-production", "arrangement", "mixing", "mastering", "export"] }] },
      pluginBudget: "free-allowed",
      experienceLevel: "beginner",
      materialReadiness: "not-yet",
    };
    await invoke("set_project_production_profile", { projectId: project.id, productionProfile: stored });
    await openProduction("Measured");
    await button("Build production plan").click();
    await button("Save plan").click();
    await page.getByText("Plan saved in this project").waitFor();

    const cues = workspace().getByRole("group", { name: "Choose the character that matches your intent" }).getByRole("button");
    assert.equal(await cues.count(), 2);
    await workspace().getByText(`Final version: ${final.fileName}`).waitFor();
    assert.equal(await workspace().locator(".production-musical-templates").count(), 0);
    await cues.nth(1).click();
    assert.equal(await cues.nth(1).getAttribute("aria-pressed"), "true");
    await workspace().getByText("Rhythm start").waitFor();
    await workspace().getByText("Arrangement start").waitFor();
    assert.equal(await page.getByText("Plan saved in this project").count(), 0);
    assert.equal(await button("Save plan").isDisabled(), false);
    await shots("style-cue-en");
    await button("Save plan").click();
    await page.getByText("Plan saved in this project").waitFor();
    const plan = (await storedProject("Measured")).productionPlan;
    assert.equal(plan.musicalInsight.sourceHistoryEntryId, final.id);
  });

  it("outside pages: an official manual and a product page reach the launcher with their exact addresses", async () => {
    // "Split vocal" is professional: the full map is open, so every action's guide and tools are reachable.
    await openProduction("Split vocal");
    const step = workspace().locator(".production-plan-map-step", { hasText: "Control vocal dynamics" }).first();
    if (!(await step.evaluate((details) => details.open))) await step.locator("summary").click();
    await step.locator(".production-manual-button").click();
    const tool = step.locator(".production-plugin-row", { hasText: "TDR Kotelnikov" });
    await tool.getByRole("button", { name: /^Official page/ }).click();
    for (const url of [
      "https://support.apple.com/guide/logicpro/mixer-interface-lgcpe9cc43f6/mac",
      "https://www.tokyodawn.net/tdr-kotelnikov/",
    ]) {
      const launches = await waitForLaunch(shell, JSON.stringify(url).slice(1, -1));
      assert.ok(launches.includes(JSON.stringify(url).slice(1, -1)), `${url} reached the launcher: ${launches}`);
    }
    assert.equal(await workspace().locator(".production-manual-error").count(), 0);
    await step.scrollIntoViewIfNeeded();
    await labelsStandApart("en");
    await shots("map-step-en");
  });

  it("levels: beginner views closed, professional views open", async () => {
    await openProduction("Measured");
    const open = (selector) => workspace().locator(selector).evaluateAll((list) => list.map((details) => details.open));
    for (const selector of [".production-plan-handoff-disclosure", ".production-plan-map", ".production-plan-completion"]) {
      const states = await open(selector);
      assert.ok(states.length > 0 && states.every((state) => state === false), `${selector} closed for a beginner`);
    }
    await openProduction("Split vocal");
    for (const selector of [".production-plan-handoff-disclosure", ".production-plan-map", ".production-plan-completion", ".production-plan-route-preview"]) {
      const states = await open(selector);
      assert.ok(states.length > 0 && states.every((state) => state === true), `${selector} open for a professional`);
    }
  });

  it("Start → plan → handoff: every question reads as its step's title at every width, the stem check opens idle as information, both languages", async () => {
    for (const language of ["en", "ru"]) {
      await setLanguage(language);
      await nav(language === "en" ? "Start" : "Начать");
      await page.locator('.start-action[data-action="production"]').click();
      await page.locator(".start-production-view").waitFor();
      await page.locator(".production-intro-action").click();
      const titles = [];
      for (let step = 0; step < 8; step += 1) {
        if (await page.locator(".production-plan").count()) break;
        const title = page.locator(".production-step-title");
        await title.waitFor();
        titles.push(await title.textContent());
        for (const width of [1180, 1120, 980, 900, 760, 700, 480, 360]) {
          await page.setViewportSize({ width, height: 720 });
          const sizes = await page.evaluate(() => {
            const size = (selector) => Number.parseFloat(getComputedStyle(document.querySelector(selector)).fontSize);
            return { title: size(".production-step-title"), body: size(".production-step-body") };
          });
          assert.ok(sizes.title > sizes.body, `${language} "${titles.at(-1)}" at ${width}: title ${sizes.title}px, body ${sizes.body}px`);
          assert.equal(sizes.title, 18, `${language} "${titles.at(-1)}" at ${width}: the title size`);
        }
        await page.setViewportSize({ width: 1120, height: 720 });
        if (titles.at(-1) === (language === "en" ? "Which DAW do you use?" : "В какой DAW вы работаете?")) {
          for (const viewport of [{ width: 1120, height: 720 }, { width: 760, height: 900 }, { width: 900, height: 600 }]) {
            await page.setViewportSize(viewport);
            await shot(`wizard-daw-title-${language}-${viewport.width}x${viewport.height}`);
          }
          await page.setViewportSize({ width: 1120, height: 720 });
        }
        await page.evaluate(() => {
          const groups = new Map();
          for (const radio of document.querySelectorAll(".production-profile input[type=radio]")) {
            groups.set(radio.name, [...(groups.get(radio.name) ?? []), radio]);
          }
          for (const radios of groups.values()) if (!radios.some((radio) => radio.checked)) radios[0].click();
        });
        await page.locator(".production-profile-footer .ui-button--primary").click();
      }
      assert.deepEqual(
        titles,
        language === "en"
          ? ["What are you making?", "Where are you right now?", "Which DAW do you use?", "How should the plan be shown?"]
          : ["Что вы создаёте?", titles[1], "В какой DAW вы работаете?", titles[3]],
      );

      await page.locator(".production-plan").waitFor();
      const disclosure = page.locator(".production-plan-handoff-disclosure");
      if (!(await disclosure.evaluate((details) => details.open))) await disclosure.locator("summary").click();
      await page.getByRole("button", { name: language === "en" ? "Check the stems folder" : "Проверить папку стемов", exact: true }).click();
      const line = page.locator(".production-handoff-stem-check .stem-actions .tool-message");
      await line.waitFor();
      assert.equal(await line.textContent(), language === "en" ? "Stem set check ready" : "Проверка набора stems готова");
      assert.deepEqual(await statusLook(line), { tone: "info", look: "info" });
      for (const viewport of [{ width: 1120, height: 720 }, { width: 760, height: 900 }, { width: 900, height: 600 }]) {
        await page.setViewportSize(viewport);
        await noSidewaysScroll(`handoff stem check ${language} ${viewport.width}x${viewport.height}`);
        await line.scrollIntoViewIfNeeded();
        await session.settled();
        await page.screenshot({ path: path.join(screenshotDir, `production-handoff-stem-idle-${language}-${viewport.width}x${viewport.height}.png`) });
      }
      await page.setViewportSize({ width: 1120, height: 720 });
    }
    await setLanguage("en");
    assert.deepEqual(problems, []);
  });

  it("Russian screenshots of every view, without English words outside names", async () => {
    await setLanguage("ru");
    await createProject("Эскиз");
    await openProduction("Эскиз", "ru");
    const latin = async (label) => {
      const text = await workspace().evaluate((element) => element.innerText);
      const words = [...text.matchAll(/[A-Za-z][A-Za-z-]*/g)].map((match) => match[0]);
      const names = new Set(["fl", "studio", "logic", "pro", "ableton", "live", "fender", "stems", "stem"]);
      const english = [...new Set(words)].filter((word) => !RUSSIAN_VIEW_LATIN.has(word.toLowerCase()) && !names.has(word.toLowerCase()));
      assert.deepEqual(english, [], `${label}: Latin words in the Russian view`);
    };
    await latin("intro");
    await shots("intro-ru");
    await page.getByRole("button", { name: "Получить план" }).click();
    await latin("wizard");
    await shots("wizard-ru");
    await openProduction("Night drive", "ru");
    await latin("result");
    await shots("result-ru");
    await openProduction("Split vocal", "ru");
    await labelsStandApart("ru");
    await shots("plan-ru");
    await openProduction("Measured", "ru");
    await shots("style-cue-ru");
    await setLanguage("en");
    assert.deepEqual(problems, []);
  });
});
