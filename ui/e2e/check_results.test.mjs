// The check results view in Chromium under the production content security policy: a test-only
// preview page (built apart from the embedded interface) fed with results recorded from the
// backend, served from a loopback server with the web shell's own policy header. Real-backend journeys come with Track Check.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { fileURLToPath } from "node:url";
import { journeySession, screenshotDir } from "./session.mjs";
import { RUSSIAN_VIEW_LATIN, runInvoke, tempDir, buildAssessmentModule } from "./support.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const uiDir = path.resolve(here, "..");

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".ttf": "font/ttf" };


describe("check results view in Chromium", { timeout: 960_000 }, () => {
  // The pages are the preview's, not the shell's; a shell is started only to read its policy.
  const session = journeySession({ name: "check-results", shell: false });
  const { problems } = session;
  let built;
  let context;
  let csp;
  let server;
  let origin;

  before(async () => {
    ({ context } = session);
    built = tempDir("sonvira-check-preview-");
    execFileSync(
      path.join(uiDir, "node_modules/.bin/vite"),
      ["build", "--config", "vite.preview.config.ts", "--outDir", built.dir, "--logLevel", "warn"],
      { cwd: uiDir, stdio: "inherit" },
    );
    // The policy is the one the web shell sends with the embedded page.
    const { shell } = await session.startShell();
    try {
      csp = (await fetch(shell.url)).headers.get("content-security-policy");
    } finally {
      await shell.stop();
    }
    assert.match(csp, /^default-src 'self'; script-src 'self';/);
    // A loopback server for the built preview; every answer carries the shell's policy.
    server = createServer((request, response) => {
      const url = new URL(request.url, "http://localhost");
      if (url.pathname === "/favicon.ico") {
        response.writeHead(204).end();
        return;
      }
      const file = path.join(built.dir, path.normalize(decodeURIComponent(url.pathname)));
      let body;
      try {
        if (!file.startsWith(built.dir + path.sep)) throw new Error("outside");
        body = readFileSync(file);
      } catch {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] ?? "application/octet-stream",
        "Content-Security-Policy": csp,
        "Cache-Control": "max-age=600",
      });
      response.end(body);
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    origin = `http://127.0.0.1:${server.address().port}`;
    await context.addInitScript(() => {
      document.addEventListener("securitypolicyviolation", (event) => {
        console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
      });
    });
  });

  after(async () => {
    await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
    built?.remove();
  });

  async function newPage(viewport) {
    const page = await context.newPage();
    page.on("console", (message) => {
      if (message.type() === "error") problems.push(message.text());
    });
    page.on("pageerror", (error) => problems.push(String(error)));
    await page.setViewportSize(viewport);
    return page;
  }

  async function show(page, query) {
    await page.goto(`${origin}/preview/check-results.html?${query}`);
    await page.waitForSelector(".analysis-results");
    // The staggered entrances (their delays with them) have played before anything is measured.
    await session.settled(page);
  }

  async function open(query, viewport) {
    const page = await newPage(viewport);
    await show(page, query);
    return page;
  }

  const sideways = (page) =>
    page.evaluate(() =>
      [document.documentElement, ...document.querySelectorAll(".workspace-body, .analysis-results, .analysis-results *")]
        .filter((element) => element.scrollWidth > element.clientWidth + 1 && getComputedStyle(element).overflowX !== "hidden")
        .filter((element) => element === document.documentElement || ["auto", "scroll"].includes(getComputedStyle(element).overflowX))
        .map((element) => element.className || element.tagName),
    );

  it("places bars, markers and bands through custom properties under the policy", async () => {
    const page = await open("case=clipping&lang=en&details=1", { width: 1120, height: 720 });
    const layout = await page.evaluate(() => {
      const timeline = document.querySelector(".problem-map-marker-layer").getBoundingClientRect();
      const marker = document.querySelector(".problem-map-marker").getBoundingClientRect();
      const bars = [...document.querySelectorAll(".problem-map-waveform-peak")].map((bar) => bar.getBoundingClientRect().height);
      const band = document.querySelector(".check-metric-target").getBoundingClientRect();
      const rail = document.querySelector(".check-metric-rail").getBoundingClientRect();
      return {
        markerLeft: (marker.left + marker.width / 2 - timeline.left) / timeline.width,
        markerTop: (marker.top + marker.height / 2 - timeline.top) / timeline.height,
        distinctBarHeights: new Set(bars.map((height) => Math.round(height))).size,
        bandShare: band.width / rail.width,
        dash: document.querySelector(".assessment-score-value").getAttribute("stroke-dasharray"),
      };
    });
    // the clipping marker at 15 s of 24 s, in the top lane
    assert.ok(Math.abs(layout.markerLeft - 15 / 24) < 0.02, `marker at ${layout.markerLeft}`);
    assert.ok(Math.abs(layout.markerTop - 0.1) < 0.05, `marker lane at ${layout.markerTop}`);
    assert.ok(layout.distinctBarHeights > 1);
    // streaming band -16..-11 on the -30..-5 scale
    assert.ok(Math.abs(layout.bandShare - 0.2) < 0.02, `band ${layout.bandShare}`);
    assert.equal(layout.dash, "70 100");
    await page.close();
    assert.deepEqual(problems, []);
  });

  it("selects problem-map markers from the keyboard with a visible focus", async () => {
    const page = await open("case=clipping&lang=en&details=1", { width: 1120, height: 720 });
    const markers = page.locator(".problem-map-marker");
    await markers.first().focus();
    await page.keyboard.press("Tab");
    const focused = await page.evaluate(() => ({
      label: document.activeElement.getAttribute("aria-label"),
      outline: getComputedStyle(document.activeElement).outlineStyle,
    }));
    assert.equal(focused.label, "Possible hard end, 0:24, Note");
    assert.equal(focused.outline, "solid");
    await page.keyboard.press("Enter");
    assert.equal(await markers.nth(1).getAttribute("aria-pressed"), "true");
    assert.match(await page.locator(".problem-map-detail").textContent(), /Possible hard end/);
    await page.close();
    assert.deepEqual(problems, []);
  });

  it("keeps the score ring's label inside the ring's inner circle with clearance at every width and density", async () => {
    const page = await newPage({ width: 1120, height: 720 });
    for (const language of ["ru", "en"]) {
      for (const density of ["comfortable", "compact"]) {
        for (const width of [1180, 1120, 981, 980, 900, 761, 760, 700, 600, 481, 480, 360]) {
          await page.setViewportSize({ width, height: 900 });
          await show(page, `case=clipping&lang=${language}&density=${density}`);
          const fit = await page.evaluate(() => {
            const svg = document.querySelector(".assessment-score svg");
            const circle = svg.querySelector(".assessment-score-track");
            const label = document.querySelector(".assessment-score-copy small");
            const ring = svg.getBoundingClientRect();
            const scale = ring.width / svg.viewBox.baseVal.width;
            const stroke = Number.parseFloat(getComputedStyle(circle).strokeWidth) * scale;
            const inner = circle.r.baseVal.value * scale - stroke / 2;
            const cx = ring.left + circle.cx.baseVal.value * scale;
            const cy = ring.top + circle.cy.baseVal.value * scale;
            const box = label.getBoundingClientRect();
            const far = Math.max(
              ...[box.left, box.right].flatMap((x) => [box.top, box.bottom].map((y) => Math.hypot(x - cx, y - cy))),
            );
            return { shown: box.width > 0, text: label.textContent, ring: ring.width, inner, far, clearance: inner - far };
          });
          const where = `${language} ${density} ${width}px: "${fit.text}" in a ${fit.ring}px ring`;
          if (width <= 480) {
            // the smallest ring shows the score alone
            assert.equal(fit.shown, false, where);
            continue;
          }
          assert.ok(fit.shown, where);
          assert.ok(fit.clearance >= 2, `${where}: the label's farthest corner is ${fit.far.toFixed(1)}px from the centre, the stroke begins at ${fit.inner.toFixed(1)}px`);
        }
      }
      await page.setViewportSize({ width: 760, height: 900 });
      await show(page, `case=clipping&lang=${language}`);
      await page.locator(".assessment-overview").screenshot({ path: path.join(screenshotDir, `check-results-ring-${language}-760.png`) });
    }
    await page.close();
    assert.deepEqual(problems, []);
  });

  for (const language of ["en", "ru"]) {
    it(`fits every width in ${language === "ru" ? "Russian" : "English"} and is screenshotted`, async () => {
      const sizes = [
        ["1120x720", { width: 1120, height: 720 }],
        ["760", { width: 760, height: 900 }],
        ["900x600", { width: 900, height: 600 }],
      ];
      for (const [name, viewport] of sizes) {
        const page = await newPage(viewport);
        for (const caseName of ["clipping", "clean", "mono-short"]) {
          await show(page, `case=${caseName}&lang=${language}&details=1`);
          assert.deepEqual(await sideways(page), [], `${caseName} at ${name} scrolls sideways`);
          if (caseName !== "mono-short" || name === "1120x720") {
            await page.screenshot({
              path: path.join(screenshotDir, `check-results-${caseName}-${language}-${name}.png`),
              fullPage: true,
            });
          }
          if (language === "ru") {
            // every disclosure opened, so that the findings inside them are read too
            const words = await page.evaluate(() => {
              document.querySelectorAll(".analysis-results details").forEach((details) => (details.open = true));
              return document.querySelector(".analysis-results").innerText.match(/[A-Za-z]+/g) ?? [];
            });
            const english = [...new Set(words)].filter((word) => !RUSSIAN_VIEW_LATIN.has(word.toLowerCase()));
            assert.deepEqual(english, [], `${caseName}: Latin words in the Russian view`);
          }
        }
        await page.close();
      }
      assert.deepEqual(problems, []);
    });
  }
});

// The assessment's history entry through the real store: built by the interface's own module (bundled
// for Node), stored with add_analysis_history_entry and read back with load_analysis_history.
describe("history entries built by the assessment, through the real store", { timeout: 480_000 }, () => {
  let bundle;
  let data;
  let assessment;

  before(async () => {
    bundle = tempDir("sonvira-check-assessment-");
    data = tempDir("sonvira-check-store-");
    assessment = await buildAssessmentModule(bundle.dir);
  });

  after(() => {
    bundle?.remove();
    data?.remove();
  });

  it("stores every field as sent and restores the stored assessment from it", async () => {
    const sent = [];
    for (const name of ["clipping", "quiet", "mono-short"]) {
      const { fileInfo, analysis } = JSON.parse(readFileSync(path.join(uiDir, `src/check/fixtures/${name}.json`), "utf8"));
      const fresh = assessment.assess_analysis({ analysis, audioInfo: fileInfo, targetId: "club" });
      sent.push({ fresh, entry: assessment.build_history_entry(fileInfo, analysis, fresh) });
    }
    const replies = await runInvoke(
      [
        ...sent.map(({ entry }) => ({ cmd: "add_analysis_history_entry", args: { entry } })),
        { cmd: "load_analysis_history", args: {} },
      ],
      data.dir,
    );
    assert.deepEqual(replies.filter((reply) => "err" in reply), []);
    const history = replies.at(-1).ok;
    assert.equal(history.length, 3);
    // newest first
    for (const [index, stored] of history.entries()) {
      const { fresh, entry } = sent[sent.length - 1 - index];
      const { id, createdAtMs, ...rest } = stored;
      assert.match(id, /^analysis-\d+-\d+$/);
      assert.ok(createdAtMs > 0);
      assert.deepEqual(rest, entry);
      const restored = assessment.restore_stored_assessment(stored, null);
      assert.deepEqual(
        [restored.score, restored.status, restored.improvements, restored.positives, restored.target.id],
        [fresh.score, fresh.status, fresh.improvements, fresh.positives, "club"],
      );
    }
    assert.equal(assessment.find_previous_entry(history, history[0]), null);
  });
});
