// The projects screen in Chromium through the web shell against the real backend: a project's life, the
// pinned reference, linked files, versions from Track Check with their comparison, release readiness, and
// screenshots of the empty state and the four tabs in both languages and three window sizes.
import assert from "node:assert/strict";
import { existsSync, renameSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { before, describe, it } from "node:test";
import { mix, pulse, sine, writeWav } from "./audio_fixtures.mjs";
import { journeySession, waitUntil } from "./session.mjs";
import { hook, waitForLaunch } from "./support.mjs";

describe("projects screen through the web shell", { timeout: 2_400_000 }, () => {
  // The first page stays in the stored language: the journeys choose theirs.
  const session = journeySession({ name: "projects", language: null, files: true });
  const { problems, invoke, nav, setLanguage } = session;
  let shell;
  let page;
  const audio = {};


  const queueOpen = (answer) => hook(shell, "POST", "/__test/dialog", { kind: "open", answer });
  const message = () => page.locator(".track-projects .tool-message");
  const expectMessage = (text) => message().filter({ hasText: text }).waitFor({ timeout: 60_000 });
  const tab = (name) => page.getByRole("tab", { name }).click();

  /** Leaves the screen and comes back, so that it loads and checks its paths again. */
  async function reopenProjects() {
    await nav("Start");
    await nav("Projects");
    await page.locator(".track-projects").waitFor();
    // The screen loads the projects and then asks which of their paths still exist.
    await session.idle();
  }

  async function noSidewaysScroll(label) {
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.equal(overflow, 0, `no sideways scrolling: ${label}`);
    const inner = await page.evaluate(() => {
      const body = document.querySelector(".workspace-body");
      return body ? body.scrollWidth - body.clientWidth : 0;
    });
    assert.equal(inner, 0, `the workspace does not scroll sideways: ${label}`);
  }

  const shot = (name) => session.shot(`projects-${name}`);

  /** A check made on Track Check and handed to Projects with "Add to Project". */
  async function checkAndAdd(file, targetLabel) {
    await nav("Track Check");
    await page.locator(".analyzer-panel").waitFor();
    await queueOpen(file);
    await page.locator(".drop-zone").click();
    await page.locator(".intake-details .ui-disclosure__title", { hasText: path.basename(file) }).waitFor({ timeout: 80_000 });
    if (targetLabel) await page.locator(".check-setup").getByLabel("Playback target").selectOption({ label: targetLabel });
    await page.locator(".analyze-button").click();
    await page.locator(".analysis-results").waitFor({ timeout: 240_000 });
    const add = page.getByRole("button", { name: "Add to Project" });
    await page.waitForFunction(() => {
      const button = [...document.querySelectorAll("button")].find((b) => b.textContent?.trim() === "Add to Project");
      return button && !button.disabled;
    }, null, { timeout: 120_000 });
    const more = page.locator("details.check-more-actions");
    if (!(await more.evaluate((element) => element.open))) await more.locator("summary").click();
    await add.click();
    await page.locator(".track-projects").waitFor();
  }

  /** Compare shows both files (A, then B) once the hand-over is loaded. */
  async function comparedFiles(a, b, mode) {
    try {
      await page.waitForFunction(
        ([first, second]) => {
          const text = document.querySelector(".workspace-body")?.textContent ?? "";
          return text.includes(first) && text.includes(second);
        },
        [a, b],
        { timeout: 80_000 },
      );
    } catch (error) {
      await shot(`debug-compare-${mode}`);
      throw error;
    }
    const active = await page.locator('.compare-mode-control [aria-pressed="true"]').textContent();
    assert.equal(active, mode === "masters" ? "Master A / Master B" : "Track / Reference");
  }

  before(async () => {
    ({ shell, page } = session);
    const tone = (frequency) => mix(sine({ frequency, amplitude: 0.3 }), pulse({ bpm: 120, gain: 0.25 }));
    for (const [name, frequency] of [["mix-1", 220], ["mix-2", 330], ["ref-a", 440], ["ref-b", 550], ["ref-c", 660]]) {
      audio[name] = path.join(session.files, `${name}.wav`);
      writeWav(audio[name], { sampleRate: 44100, seconds: 3, channels: 2, bitDepth: 16, generator: tone(frequency) });
    }
    audio.cover = path.join(session.files, "cover.png");
    writeFileSync(audio.cover, "not really a picture");
  });

  it("empty state in both languages and three sizes", async () => {
    for (const language of ["ru", "en"]) {
      await setLanguage(language);
      await nav(language === "ru" ? "Проекты" : "Projects");
      await page.locator(".project-empty-state").waitFor();
      for (const viewport of [{ width: 1120, height: 720 }, { width: 760, height: 900 }, { width: 900, height: 600 }]) {
        await page.setViewportSize(viewport);
        await noSidewaysScroll(`empty ${language} ${viewport.width}`);
        await shot(`empty-${language}-${viewport.width}x${viewport.height}`);
      }
    }
    await page.setViewportSize({ width: 1120, height: 720 });
  });

  it("project life: create, rename, status, notes, delete, and the refusal at 50 projects", async () => {
    await nav("Projects");
    await page.getByRole("button", { name: "New Project" }).click();
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute("placeholder")), "For example, New single");
    assert.equal(await page.locator('.project-create-row[data-tour="projects-start"]').count(), 1);
    await page.getByRole("button", { name: "Cancel project creation" }).click();
    await page.locator(".project-empty-state").waitFor();

    await page.getByRole("button", { name: "New Project" }).click();
    await page.getByPlaceholder("For example, New single").fill("First single");
    await page.keyboard.press("Enter");
    await expectMessage("Project created");
    await page.locator(".project-active-header h3").filter({ hasText: "First single" }).waitFor();

    await page.getByLabel("Project name").fill("Debut single");
    await page.getByRole("button", { name: "Rename" }).click();
    await expectMessage("Project renamed");
    await page.getByLabel("Project status").selectOption("mix");
    await expectMessage("Project status saved");

    await page.getByRole("button", { name: "New Project" }).click();
    await page.getByPlaceholder("For example, New single").fill("B-side");
    await page.getByRole("button", { name: "Create Project" }).click();
    await expectMessage("Project created");
    // Notes typed just before switching projects are stored under the project they were typed in.
    await page.getByPlaceholder("Session decisions, changes and items to check").fill("Vocal a bit louder");
    await page.getByLabel("Active project").selectOption({ label: "Debut single" });
    await page.locator(".project-active-header h3").filter({ hasText: "Debut single" }).waitFor();
    // The typed notes are saved a moment after the typing stops.
    await waitUntil(async () => (await invoke("load_track_projects")).find((p) => p.name === "B-side").notes !== "", { what: "the saved notes" });
    const stored = await invoke("load_track_projects");
    assert.equal(stored.find((p) => p.name === "B-side").notes, "Vocal a bit louder");
    assert.equal(stored.find((p) => p.name === "Debut single").notes, "");
    assert.equal(stored.find((p) => p.name === "Debut single").status, "mix");

    // Deleting the selected project selects the most recently updated one.
    await invoke("update_track_project_notes", { projectId: stored.find((p) => p.name === "B-side").id, notes: "Vocal a bit louder" });
    await page.getByRole("button", { name: "New Project" }).click();
    await page.getByPlaceholder("For example, New single").fill("Scrap");
    await page.keyboard.press("Enter");
    await expectMessage("Project created");
    page.once("dialog", (dialog) => dialog.dismiss());
    await page.locator(".project-actions-menu summary").click();
    await page.getByRole("button", { name: "Delete Project" }).click();
    assert.equal((await invoke("load_track_projects")).length, 3);
    page.once("dialog", (dialog) => dialog.accept());
    await page.getByRole("button", { name: "Delete Project" }).click();
    await expectMessage("Project deleted");
    const remaining = await invoke("load_track_projects");
    assert.deepEqual(remaining.map((p) => p.name).sort(), ["B-side", "Debut single"]);
    await page.locator(".project-active-header h3").filter({ hasText: remaining[0].name }).waitFor();

    // At the store's limit one more project is refused and the list stays.
    for (let index = remaining.length; index < 50; index += 1) await invoke("create_track_project", { name: `Seeded ${index}` });
    await reopenProjects();
    await page.locator(".project-count").filter({ hasText: "50 projects" }).waitFor();
    await page.getByRole("button", { name: "New Project" }).click();
    await page.getByPlaceholder("For example, New single").fill("One too many");
    await page.keyboard.press("Enter");
    await expectMessage("The project list cannot contain more than 50 projects.");
    assert.equal(await page.locator(".project-count").textContent(), "50 projects");
    await page.getByRole("button", { name: "Cancel project creation" }).click();
    for (const project of await invoke("load_track_projects")) {
      if (project.name.startsWith("Seeded")) await invoke("delete_track_project", { projectId: project.id });
    }
    await reopenProjects();
    await page.getByLabel("Active project").selectOption({ label: "Debut single" });
  });

  it("notes typed with a pause after a space or a new line keep it in the editor; the store keeps them trimmed", async () => {
    const editor = page.getByPlaceholder("Session decisions, changes and items to check");
    const projectId = (await invoke("create_track_project", { name: "Notes pause" })).find((p) => p.name === "Notes pause").id;
    await reopenProjects();
    await page.getByLabel("Active project").selectOption({ label: "Notes pause" });
    await page.locator(".project-active-header h3").filter({ hasText: "Notes pause" }).waitFor();
    const storedNotes = async () => (await invoke("load_track_projects")).find((p) => p.id === projectId).notes;
    const caption = page.locator(".project-notes-caption");
    // Each case: typed first, what the store holds after the pause, typed after it.
    for (const [first, stored, second] of [
      ["Kick louder, ", "Kick louder,", "bass"],
      ["Vocal up\n", "Vocal up", "Snare"],
    ]) {
      await editor.fill("");
      await editor.click();
      await page.keyboard.type(first);
      // The pause: the autosave stores the trimmed text and its answer reaches the screen.
      await waitUntil(async () => (await storedNotes()) === stored, { what: `the stored ${JSON.stringify(stored)}` });
      await caption.filter({ hasText: "Saved" }).waitFor();
      await page.waitForTimeout(700);
      assert.equal(await editor.inputValue(), first, "the editor keeps what was typed");
      await page.keyboard.type(second);
      const whole = first + second;
      await waitUntil(async () => (await storedNotes()) === whole, { what: `the stored ${JSON.stringify(whole)}` });
      await caption.filter({ hasText: "Saved" }).waitFor();
      assert.equal(await editor.inputValue(), whole);
    }
    await invoke("delete_track_project", { projectId });
    await reopenProjects();
  });

  it("a name holding a right-to-left override is shown isolated in the list and the heading, and stored as typed", async () => {
    const spoofed = "Night \u202Evaw.exe";
    await page.getByRole("button", { name: "New Project" }).click();
    await page.getByPlaceholder("For example, New single").fill(spoofed);
    await page.keyboard.press("Enter");
    await expectMessage("Project created");
    const stored = (await invoke("load_track_projects")).find((p) => p.name === spoofed);
    assert.ok(stored, "the name is stored unchanged");

    const option = page.getByLabel("Active project").locator("option").filter({ hasText: spoofed });
    const heading = page.locator(".project-active-header h3 .ui-name");
    await heading.filter({ hasText: spoofed }).waitFor();
    const shown = async (locator) =>
      locator.evaluate((element) => ({ text: element.textContent, bidi: getComputedStyle(element).unicodeBidi }));
    assert.deepEqual(await shown(option), { text: spoofed, bidi: "isolate" });
    assert.deepEqual(await shown(heading), { text: spoofed, bidi: "isolate" });
    for (const language of ["en", "ru"]) {
      await setLanguage(language);
      await nav(language === "ru" ? "Проекты" : "Projects");
      await heading.filter({ hasText: spoofed }).waitFor();
      for (const viewport of [{ width: 1120, height: 720 }, { width: 760, height: 900 }, { width: 900, height: 600 }]) {
        await page.setViewportSize(viewport);
        await noSidewaysScroll(`isolated name ${language} ${viewport.width}`);
        await shot(`isolated-name-${language}-${viewport.width}x${viewport.height}`);
      }
    }
    await page.setViewportSize({ width: 1120, height: 720 });
    await setLanguage("en");
    await nav("Projects");

    await invoke("delete_track_project", { projectId: stored.id });
    await reopenProjects();
    await page.getByLabel("Active project").selectOption({ label: "Debut single" });
  });

  it("reference: a file, then a library entry; the empty option clears both; a moved file", async () => {
    await tab("Overview");
    await queueOpen(audio["ref-a"]);
    await page.getByRole("button", { name: "Choose Reference" }).click();
    await expectMessage("Project reference saved");
    await page.locator(".project-reference-file strong").filter({ hasText: "ref-a.wav" }).waitFor();
    await page.getByRole("button", { name: "Show in Folder" }).click();
    const launches = await waitForLaunch(shell, session.files);
    assert.ok(launches.includes(session.files), `Show in Folder reached the launcher: ${launches}`);

    const info = await invoke("inspect_audio_file", { path: audio["ref-b"] });
    await invoke("add_reference_entry", {
      entry: { path: audio["ref-b"], fileName: "ref-b.wav", title: "Club reference", artist: "Someone", tags: [], comment: "", file: info, analysis: null },
    });
    await reopenProjects();
    // The library's entries show title and artist as isolated runs.
    await page.getByLabel("Reference library").selectOption({ label: "\u2068Club reference\u2069 · \u2068Someone\u2069" });
    await expectMessage("Project reference saved");
    await page.locator(".project-reference-file strong").filter({ hasText: "ref-b.wav" }).waitFor();
    await page.getByLabel("Reference library").selectOption("");
    await expectMessage("Project reference cleared");
    await page.locator(".project-reference-file strong").filter({ hasText: "No reference selected" }).waitFor();
    const cleared = (await invoke("load_track_projects")).find((p) => p.name === "Debut single");
    assert.equal(cleared.referencePath, null);
    assert.equal(cleared.referenceId, null);

    await queueOpen(audio["ref-c"]);
    await page.getByRole("button", { name: "Choose Reference" }).click();
    await expectMessage("Project reference saved");
    renameSync(audio["ref-c"], `${audio["ref-c"]}.moved`);
    await reopenProjects();
    await page.getByText("Reference file not found. Locate it again.").waitFor();
    assert.equal(await page.getByRole("button", { name: "Show in Folder" }).isDisabled(), true);
    await queueOpen(audio["ref-a"]);
    await page.getByRole("button", { name: "Locate File" }).click();
    await expectMessage("Project reference saved");
    await page.getByText("Reference file not found. Locate it again.").waitFor({ state: "detached" });
  });

  it("linked files: added through the picker, the same file again leaves the list", async () => {
    await tab("Files");
    await page.getByText("No linked files. Files are referenced by path and are not copied.").waitFor();
    for (let round = 0; round < 2; round += 1) {
      await queueOpen(audio.cover);
      await page.getByRole("button", { name: "Add File" }).click();
      await expectMessage("Linked file added");
      // The second round's message is the first one's: the list is read once the add has been answered.
      await session.idle();
      assert.equal(await page.locator(".project-linked-file-list li").count(), 1);
    }
    await page.locator(".project-linked-file-list li strong").filter({ hasText: "cover.png" }).waitFor();
    // The line belongs to the Files tab: the Readiness tab opens without it.
    await tab("Readiness");
    await page.locator(".release-readiness").waitFor();
    assert.equal(await message().filter({ hasText: "Linked file added" }).count(), 0);
  });

  it("versions: two checks from Track Check, their comparison, Compare, edit, relink, delete", async () => {
    await checkAndAdd(audio["mix-1"]);
    await page.getByLabel("Active project").selectOption({ label: "Debut single" });
    await tab("Versions");
    assert.equal(await page.getByLabel("Version name").first().inputValue(), "Version 1");
    await page.getByRole("button", { name: "Add Version" }).click();
    await expectMessage("Version added to the project");
    await page.getByText("This exact check is already saved in the active project.").waitFor();
    assert.equal(await page.locator(".project-version-form").count(), 0);

    await checkAndAdd(audio["mix-2"], "Club");
    await page.getByLabel("Active project").selectOption({ label: "Debut single" });
    await tab("Versions");
    assert.equal(await page.locator(".project-version-form").getByLabel("Version name").inputValue(), "Version 2");
    await page.getByRole("button", { name: "Add Version" }).click();
    await expectMessage("Version added to the project");
    // Both selects still name the first version until the user picks another.
    await page.getByText("Choose two different versions to see changes.").waitFor();
    const toSelect = page.getByLabel("To version");
    const newest = await page.locator(".project-version-entry").first().locator("strong").first().textContent();
    assert.equal(newest, "Version 2");
    await toSelect.selectOption({ index: 0 });
    await page.locator(".project-comparison-grid").waitFor();
    await page.getByText("These versions use different playback targets.", { exact: false }).waitFor();

    await page.getByRole("button", { name: "Listen A/B" }).click();
    await page.waitForFunction(() => document.getElementById("workspace-title")?.textContent === "Compare");
    await comparedFiles("mix-1.wav", "mix-2.wav", "masters");

    await nav("Projects");
    await tab("Versions");
    const latest = page.locator(".project-version-entry").first();
    await latest.locator("summary").click();
    await latest.getByRole("button", { name: "Open in Compare" }).click();
    await page.waitForFunction(() => document.getElementById("workspace-title")?.textContent === "Compare");
    await comparedFiles("mix-2.wav", "ref-a.wav", "reference");

    await nav("Projects");
    await tab("Versions");
    const entry = page.locator(".project-version-entry").first();
    await entry.locator("summary").click();
    await entry.getByLabel("Version name").fill("Club master");
    await entry.getByRole("button", { name: "Save Changes" }).click();
    await expectMessage("Version updated");
    await page.locator(".project-version-entry").first().locator("strong").first().filter({ hasText: "Club master" }).waitFor();

    renameSync(audio["mix-1"], path.join(session.files, "mix-1-moved.wav"));
    await reopenProjects();
    await tab("Versions");
    const moved = page.locator(".project-version-entry").nth(1);
    await moved.locator("summary").click();
    await moved.getByText("The source audio file was not found. Measurements and notes are still saved.").waitFor();
    assert.equal(await moved.getByRole("button", { name: "Open in Compare" }).isDisabled(), true);
    await queueOpen(path.join(session.files, "mix-1-moved.wav"));
    await moved.getByRole("button", { name: "Locate File" }).click();
    await expectMessage("Version file relinked. Measurements and notes were preserved.");
    await moved.getByText("mix-1-moved.wav", { exact: false }).first().waitFor();

    // A third version to delete: the same second check again is refused as a duplicate, so add the first one anew.
    await checkAndAdd(path.join(session.files, "mix-1-moved.wav"));
    await page.getByLabel("Active project").selectOption({ label: "Debut single" });
    await tab("Versions");
    assert.equal(await page.locator(".project-version-form").getByLabel("Version name").inputValue(), "Version 3");
    await page.getByRole("button", { name: "Add Version" }).click();
    await expectMessage("Version added to the project");
    const third = page.locator(".project-version-entry").first();
    await third.locator("summary").click();
    page.once("dialog", (dialog) => dialog.accept());
    await third.getByRole("button", { name: "Delete Version" }).click();
    await expectMessage("Version deleted");
    assert.equal(await page.locator(".project-version-entry").count(), 2);
  });

  it("readiness: final version, tasks, a custom task, a deleted final file, reset", async () => {
    await reopenProjects();
    await tab("Readiness");
    const panel = page.locator(".release-readiness");
    // Shut, the disclosure shows its chevron pointing down, as every other one does; open, pointing up.
    const chevron = () => panel.locator(":scope > summary").evaluate((summary) => {
      const mark = getComputedStyle(summary, "::after");
      return { drawn: mark.content !== "none" && mark.borderRightStyle === "solid" && mark.width !== "0px", turn: mark.transform };
    });
    const shut = await chevron();
    assert.equal(shut.drawn, true, "the closed readiness disclosure shows its chevron");
    await panel.locator("summary").click();
    await panel.locator(".release-readiness-summary").filter({ hasText: "0/12 · 0%" }).waitFor();
    await session.settled();
    const opened = await chevron();
    assert.equal(opened.drawn, true);
    assert.notEqual(opened.turn, shut.turn, "the chevron turns when the disclosure opens");
    await page.getByLabel("Final checked version").selectOption({ index: 1 });
    await expectMessage("Final checked version saved");
    await page.getByRole("checkbox", { name: "Cover artwork is ready" }).click();
    await expectMessage("Release checklist saved");
    await panel.locator(".release-readiness-summary").filter({ hasText: "1/12 ·" }).waitFor();

    await page.getByLabel("Release task").fill("Upload Canvas video");
    await page.getByRole("button", { name: "Add item" }).click();
    await expectMessage("Checklist item added");
    await page.getByRole("checkbox", { name: "Mark Upload Canvas video as done" }).click();
    await panel.locator(".release-readiness-summary").filter({ hasText: "2/13 ·" }).waitFor();

    const stored = (await invoke("load_track_projects")).find((p) => p.name === "Debut single");
    const finalPath = stored.versions.find((v) => v.historyEntry.id === stored.releaseReadiness.finalAnalysisId).historyEntry.path;
    rmSync(finalPath);
    await reopenProjects();
    await tab("Readiness");
    await panel.locator("summary").click();
    await page.getByText("The selected final file was moved or deleted. Its saved measurements remain available.").waitFor();
    const first = page.locator(".release-checklist-list.is-automatic li").first();
    assert.equal(await first.getAttribute("data-completed"), "false");
    assert.ok((await first.innerText()).includes("Needs attention"));

    const dismissed = new Promise((done) => page.once("dialog", (dialog) => dialog.dismiss().then(done)));
    await page.getByRole("button", { name: "Reset marks" }).click();
    await dismissed;
    await session.idle();
    assert.equal(await page.getByRole("checkbox", { name: "Cover artwork is ready" }).isChecked(), true);
    page.once("dialog", (dialog) => dialog.accept());
    await page.getByRole("button", { name: "Reset marks" }).click();
    await expectMessage("Checklist marks reset");
    assert.equal(await page.getByRole("checkbox", { name: "Cover artwork is ready" }).isChecked(), false);
    assert.notEqual(await page.getByLabel("Final checked version").inputValue(), "");
    assert.ok(existsSync(session.files));
  });

  it("the four tabs in both languages at 1120x720, 760 wide and the 900x600 minimum", async () => {
    const names = {
      en: { section: "Projects", tabs: ["Overview", "Versions", "Readiness", "Files"] },
      ru: { section: "Проекты", tabs: ["Обзор", "Версии", "Готовность", "Файлы"] },
    };
    for (const language of ["en", "ru"]) {
      await setLanguage(language);
      await nav(names[language].section);
      await page.locator(".project-active-header").waitFor();
      for (const viewport of [{ width: 1120, height: 720 }, { width: 760, height: 900 }, { width: 900, height: 600 }]) {
        await page.setViewportSize(viewport);
        for (const [index, name] of names[language].tabs.entries()) {
          await tab(name);
          if (index === 1) {
            const entry = page.locator(".project-version-entry").first();
            if (!(await entry.evaluate((element) => element.open))) await entry.locator("summary").click();
          }
          if (index === 2) {
            const panel = page.locator(".release-readiness");
            if (!(await panel.evaluate((element) => element.open))) await panel.locator("summary").click();
          }
          await noSidewaysScroll(`${language} ${names[language].tabs[index]} ${viewport.width}`);
          const size = `${viewport.width}x${viewport.height}`;
          await shot(`${["overview", "versions", "readiness", "files"][index]}-${language}-${size}`);
        }
        // Tabs and the project actions stay reachable at every size.
        for (const name of names[language].tabs) assert.ok(await page.getByRole("tab", { name }).isVisible());
        await page.locator(".project-actions-menu summary").scrollIntoViewIfNeeded();
        assert.ok(await page.locator(".project-actions-menu summary").isVisible());
      }
    }
    // Keyboard: the arrow keys move between the tabs (Direction follows Overview, then the track plan).
    await page.getByRole("tab", { name: "Обзор" }).focus();
    await page.keyboard.press("ArrowRight");
    assert.equal(await page.getByRole("tab", { name: "Направление" }).getAttribute("aria-selected"), "true");
    await page.keyboard.press("ArrowRight");
    assert.equal(await page.getByRole("tab", { name: "План трека" }).getAttribute("aria-selected"), "true");
    await page.keyboard.press("ArrowRight");
    assert.equal(await page.getByRole("tab", { name: "Версии" }).getAttribute("aria-selected"), "true");
    assert.deepEqual(problems.filter((text) => !text.includes("favicon")), []);
  });
});
