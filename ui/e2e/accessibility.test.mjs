// What the screens say to assistive technology, in Chromium through the web shell against the real backend:
// axe-core's WCAG 2.1 A and AA rules and its best practices over every screen in both languages, at the
// largest and the smallest window, and Chromium's own accessibility tree for the names a reader hears
// (a named block, the first fix of a result, the palette's entries, the brand). Dialogs come through the
// shell's test hooks; a check runs on a generated track.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { describe, it } from "node:test";
import { pulse, writeWav } from "./audio_fixtures.mjs";
import { journeySession } from "./session.mjs";
import { hook } from "./support.mjs";

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

const SIZES = [
  { width: 1280, height: 800 },
  { width: 900, height: 600 },
];

/**
 * Findings the layout sets on purpose, reported without failing, each only where it is meant (`within`:
 * the selector the flagged element sits in; `titled`: the element is a region named like the section).
 * Every other finding fails, whatever its impact: a critical one, a label on an element without a role
 * (aria-prohibited-attr, which a browser drops unheard), and any rule not named here.
 */
const ACCEPTED = [
  {
    rule: "heading-order",
    within: ".workspace-body",
    reason: "the frame's h1 is followed by the levels the screens set for their cards (h3 on Projects and the Start flows)",
  },
  {
    rule: "landmark-unique",
    titled: true,
    reason: "a screen's own region carries the section title that also names the workspace region (Track Check, Start)",
  },
  {
    rule: "color-contrast",
    within: ".onboarding-route",
    reason: "the welcome route's stop labels are drawn at 4.31:1 in the muted colour the design sets",
  },
];

const writeTrack = (filePath, gain) =>
  writeWav(filePath, { sampleRate: 48000, seconds: 6, channels: 2, bitDepth: 24, generator: pulse({ bpm: 120, gain }) });

describe("accessibility of every screen", { timeout: 2_400_000 }, () => {
  // Each language runs on a shell and data folder of its own, so each starts as a first start does.
  const session = journeySession({ name: "accessibility", shell: false, page: false, files: true });
  const { file, problems } = session;
  let shell;
  const queueOpen = (answer) => hook(shell, "POST", "/__test/dialog", { kind: "open", answer });
  const accepted = new Map();

  /** axe over the page as it stands: answers the findings that fail and counts the accepted ones. */
  async function audit(page, state) {
    await session.idle(page);
    if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(AXE_SOURCE);
    const findings = await page.evaluate(async (acceptedRules) => {
      const results = await window.axe.run(document, {
        runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "best-practice"] },
        resultTypes: ["violations"],
      });
      return results.violations.map((violation) => {
        const rule = acceptedRules.find((entry) => entry.rule === violation.id);
        const nodes = violation.nodes.map((node) => {
          const element = document.querySelector(node.target.join(" "));
          const labelledBy = element?.getAttribute("aria-labelledby");
          const name = element?.getAttribute("aria-label") ?? (labelledBy ? document.getElementById(labelledBy)?.textContent : null) ?? "";
          const title = document.querySelector("#workspace-title")?.textContent ?? null;
          const fits =
            !!rule &&
            !!element &&
            (rule.within === undefined || element.closest(rule.within) !== null) &&
            (rule.titled === undefined || name === title);
          return { target: node.target.join(" "), html: node.html.slice(0, 160), impact: node.impact, accepted: fits };
        });
        return { id: violation.id, impact: violation.impact, help: violation.help, nodes };
      });
    }, ACCEPTED);
    const failing = [];
    for (const finding of findings) {
      for (const node of finding.nodes) {
        if (node.accepted) {
          accepted.set(finding.id, (accepted.get(finding.id) ?? 0) + 1);
          continue;
        }
        failing.push(`${state}: ${finding.id} (${node.impact}) ${finding.help} at ${node.target}: ${node.html}`);
      }
    }
    return failing;
  }

  /** axe at both window sizes, with a screenshot at each; the page is left at the first size. */
  async function auditAtSizes(page, state, failures) {
    for (const size of SIZES) {
      await page.setViewportSize(size);
      failures.push(...(await audit(page, `${state} ${size.width}x${size.height}`)));
      await session.shot(`a11y-${state}-${size.width}x${size.height}`, { page, fullPage: false });
    }
    await page.setViewportSize(SIZES[0]);
  }

  /** The nodes of Chromium's accessibility tree that a reader meets: role, name and, for text, its words. */
  async function readerTree(page) {
    const cdp = await page.context().newCDPSession(page);
    try {
      const { nodes } = await cdp.send("Accessibility.getFullAXTree");
      return nodes.filter((node) => !node.ignored).map((node) => ({ role: node.role?.value ?? "", name: String(node.name?.value ?? "") }));
    } finally {
      await cdp.detach();
    }
  }

  const section = async (page, id) => {
    await page.locator(`.section-button[data-section="${id}"]`).click();
    await page.locator(`.workspace-body[data-section="${id}"]`).waitFor();
  };

  it("meets the rules on every screen in both languages, and the reader hears the names the screens give", { timeout: 2_200_000 }, async () => {
    const failures = [];
    const quiet = file("quiet mix.wav");
    writeTrack(quiet, 0.02);
    const loud = file("loud reference.wav");
    writeTrack(loud, 0.6);
    const texts = {
      en: { check: "Track Check", problem: "Measured integrated loudness is below the reference range for the selected target.", openStart: "Open Start, S", back: "Back to Start", guided: "Start guided choice", session: "Start session", safe: "The test sound is quiet", proceed: "Continue to session" },
      ru: { check: "Проверка трека", problem: null, openStart: "Открыть начало, S", back: "Назад к началу", guided: "Начать подбор", session: "Начать сессию", safe: "Тестовый звук тихий", proceed: "Перейти к сессии" },
    };
    for (const language of ["en", "ru"]) {
      const t = texts[language];
      // The welcome of a first start, in the chosen language.
      ({ shell } = await session.startShell());
      const page = await session.openPage({ shell, settings: { language, onboardingVersion: 0 } });
      await page.locator(".onboarding-welcome").waitFor();
      await auditAtSizes(page, `welcome-${language}`, failures);
      // The tour's first step, then closed.
      await page.locator(".onboarding-welcome-actions .ui-button").nth(1).click();
      await page.locator(".onboarding-coachmark").waitFor();
      await auditAtSizes(page, `tour-${language}`, failures);
      await page.locator(".onboarding-coachmark .onboarding-close").click();
      await page.locator(".onboarding-coachmark").waitFor({ state: "detached" });

      // Start, its two flows and the palette.
      await section(page, "home");
      await page.locator(".start-action-grid").waitFor();
      await auditAtSizes(page, `start-${language}`, failures);
      const tree = await readerTree(page);
      const words = tree.filter((node) => node.role === "StaticText").map((node) => node.name);
      assert.ok(words.includes("Sonvira"), `${language}: the brand is heard as one word`);
      assert.ok(!words.some((text) => /Son Vi Ra/i.test(text)), `${language}: the brand is not spelled in syllables`);
      assert.ok(
        tree.some((node) => node.role === "group" && node.name === (language === "en" ? "Start" : "Начать")),
        `${language}: the workspace body is a group named by the section title`,
      );
      for (const flow of ["direction", "production"]) {
        await page.locator(`.start-action[data-action="${flow}"]`).click();
        await page.locator(`.start-${flow}-view`).waitFor();
        await auditAtSizes(page, `start-${flow}-${language}`, failures);
        if (flow === "direction") {
          await page.getByRole("button", { name: t.guided, exact: true }).click();
          await page.locator(".creative-preferences, .creative-questionnaire").first().waitFor();
        } else {
          await page.locator(".production-intro-action").click();
          await page.locator(".production-profile-wizard").waitFor();
        }
        await auditAtSizes(page, `start-${flow}-wizard-${language}`, failures);
        await page.getByRole("button", { name: t.back, exact: true }).click();
        await page.locator(".start-action-grid").waitFor();
      }
      await page.keyboard.press("Control+k");
      await page.locator(".command-palette").waitFor();
      await auditAtSizes(page, `palette-${language}`, failures);
      const options = (await readerTree(page)).filter((node) => node.role === "option").map((node) => node.name);
      assert.equal(options.length, 12);
      // Chromium sets the hidden separator apart with blanks of its own: "Open Start , S".
      assert.equal(options[0].replace(/\s+,/, ","), t.openStart, `${language}: the palette entry's name and shortcut are heard apart`);
      await page.keyboard.press("Escape");
      await page.locator(".command-palette").waitFor({ state: "detached" });

      // Track Check, empty and with a result whose details are all open.
      await section(page, "analyzer");
      await auditAtSizes(page, `check-empty-${language}`, failures);
      await queueOpen(quiet);
      await page.locator(".drop-zone").click();
      await page.locator(".analyze-button:not([disabled])").waitFor();
      await page.locator(".analyze-button").click();
      await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
      await page.locator("details:not([open]) > summary").evaluateAll((summaries) => summaries.forEach((summary) => summary.click()));
      await auditAtSizes(page, `check-result-${language}`, failures);
      const card = page.locator(".primary-recommendation .recommendation-compact");
      const heard = (await readerTree(page)).filter((node) => node.role === "group").map((node) => node.name);
      const cardLabel = await card.getAttribute("aria-label");
      assert.ok(heard.includes(cardLabel), `${language}: the first fix is a group named ${cardLabel}`);
      if (t.problem) assert.ok(cardLabel.startsWith(t.problem), `the first fix is heard with its problem: ${cardLabel}`);
      assert.ok(heard.includes(t.check), `${language}: the workspace body is named by the section title`);

      // Compare, Projects with a refused name, the tools, the Ear Lab and Settings.
      await section(page, "reference");
      await auditAtSizes(page, `compare-${language}`, failures);
      await queueOpen(quiet);
      await page.locator(".reference-file-picker[data-slot='a'] .ui-button").click();
      await page.locator(".reference-file-picker[data-slot='a'][data-ready='true']").waitFor();
      await queueOpen(loud);
      await page.locator(".reference-file-picker[data-slot='b'] .ui-button").click();
      await page.locator(".compare-pair-header").waitFor({ timeout: 120_000 });
      await auditAtSizes(page, `compare-pair-${language}`, failures);
      await section(page, "projects");
      await page.locator(".track-projects").waitFor();
      await auditAtSizes(page, `projects-${language}`, failures);
      await page.locator(".project-new-button").first().click();
      await page.locator(".project-create-row .primary-button").click();
      const nameField = page.locator(".project-create-row input");
      await page.locator('.project-create-row input[aria-invalid="true"]').waitFor();
      const refusal = await nameField.evaluate((field) => ({
        focused: document.activeElement === field,
        description: document.getElementById(field.getAttribute("aria-describedby"))?.textContent,
      }));
      assert.deepEqual(refusal, { focused: true, description: language === "en" ? "Enter a project name" : "Введите название проекта" });
      await auditAtSizes(page, `projects-refused-${language}`, failures);
      // A project holding the check just made, on its Versions tab.
      await nameField.fill(`Single ${language}`);
      await page.locator(".project-create-row .primary-button").click();
      await page.locator(".project-create-row").waitFor({ state: "detached" });
      await section(page, "analyzer");
      const more = page.locator("details.check-more-actions");
      if (!(await more.evaluate((details) => details.open))) await more.locator(":scope > summary").click();
      await page.locator(".check-next-buttons .ui-button").nth(1).click();
      await page.locator(".track-projects").waitFor();
      await page.locator("#project-tab-versions").click();
      await page.locator(".project-version-form .primary-button").click();
      await page.locator(".project-report-actions").waitFor();
      await auditAtSizes(page, `projects-versions-${language}`, failures);
      await section(page, "bpm");
      for (const tool of ["bpm", "delay", "note", "export-name", "stems"]) {
        await page.locator(`#tool-tab-${tool}`).click();
        await page.locator(`#active-tool-panel[aria-labelledby="tool-tab-${tool}"]`).waitFor();
        await auditAtSizes(page, `tools-${tool}-${language}`, failures);
      }
      // A tempo the delay tool refuses: the field is invalid and described by the message it shows.
      await page.locator("#tool-tab-delay").click();
      const tempo = page.locator('#active-tool-panel input[type="number"]').first();
      await tempo.fill("0");
      const alert = page.locator("#active-tool-panel .tool-validation[role='alert']");
      await alert.waitFor();
      assert.equal(await tempo.getAttribute("aria-invalid"), "true");
      assert.equal(await tempo.evaluate((field) => document.getElementById(field.getAttribute("aria-describedby"))?.textContent), await alert.textContent());
      await auditAtSizes(page, `tools-delay-refused-${language}`, failures);
      await section(page, "training");
      await page.locator('.ear-progress-overview[aria-busy="false"]').waitFor();
      await auditAtSizes(page, `training-${language}`, failures);
      await page.getByRole("button", { name: t.session, exact: true }).click();
      await page.locator(".ear-safety-workspace").waitFor();
      await auditAtSizes(page, `training-safety-${language}`, failures);
      await page.getByRole("checkbox", { name: new RegExp(t.safe) }).check();
      await page.getByRole("button", { name: t.proceed, exact: true }).click();
      await page.locator(".ear-round-shell").waitFor();
      await auditAtSizes(page, `training-round-${language}`, failures);
      await section(page, "settings");
      await auditAtSizes(page, `settings-${language}`, failures);
      assert.ok(
        (await readerTree(page)).some((node) => node.role === "group" && node.name === (language === "en" ? "Settings" : "Настройки")),
        `${language}: the settings panel is a named group`,
      );
      await page.close();
    }
    for (const [rule, count] of accepted) {
      const { reason } = ACCEPTED.find((entry) => entry.rule === rule);
      process.stdout.write(`# accepted ${rule} on ${count} elements: ${reason}\n`);
    }
    assert.deepEqual(failures, []);
    assert.deepEqual(problems, []);
  });
});
