// @vitest-environment node
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { build, loadConfigFromFile, type Plugin, type Rolldown } from "vite";
import { afterAll, describe, expect, it } from "vitest";
import {
  BACKEND_NOTICE_FILE,
  INTERFACE_NOTICE_FILE,
  package_of_module,
  packages_in_notice,
  render_interface_notice,
  type NoticePackage,
} from "./interfaceNotice";

const uiDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

describe("the interface notice of a real build", () => {
  const outDir = mkdtempSync(path.join(tmpdir(), "sonvira-notice-build-"));
  afterAll(() => rmSync(outDir, { recursive: true, force: true }));

  it("names every package whose code the built scripts carry, each with its licence", { timeout: 180_000 }, async () => {
    // The packages read from the finished chunks themselves (the page's and its workers'), apart from the
    // licence scanner.
    const bundled = new Set<string>();
    const recorder: Plugin = {
      name: "record-bundled-packages",
      generateBundle(_options, bundle) {
        for (const output of Object.values(bundle)) {
          if (output.type !== "chunk") continue;
          for (const [id, module] of Object.entries(output.modules)) {
            const name = module.renderedLength > 0 ? package_of_module(id) : null;
            if (name) bundled.add(name);
          }
        }
      },
    };
    const loaded = await loadConfigFromFile({ command: "build", mode: "production" }, path.join(uiDir, "vite.config.ts"));
    const config = loaded!.config;
    const result = (await build({
      ...config,
      configFile: false,
      root: uiDir,
      logLevel: "silent",
      plugins: [...(config.plugins ?? []), recorder],
      worker: { ...config.worker, plugins: () => [...(config.worker?.plugins?.() ?? []), recorder] },
      build: { ...config.build, write: false, outDir, emptyOutDir: false },
    })) as Rolldown.RolldownOutput;
    const asset = (fileName: string) => {
      const found = result.output.find((output) => output.fileName === fileName);
      expect(found?.type, fileName).toBe("asset");
      const source = (found as Rolldown.OutputAsset).source;
      return typeof source === "string" ? source : new TextDecoder().decode(source);
    };

    const notice = asset(INTERFACE_NOTICE_FILE);
    const listed = packages_in_notice(notice);
    // The recorder saw the packages the page is known to carry, so an empty scan cannot pass.
    for (const name of ["react", "react-dom", "pdf-lib", "fontkit", "lucide-react"]) expect(bundled).toContain(name);
    expect([...bundled].filter((name) => !listed.includes(name)).sort()).toEqual([]);
    expect(new Set(listed).size).toBe(listed.length);
    expect(notice).not.toMatch(/^Licence: (null|undefined)?$/m);
    // Licence texts the packages ship reach the notice.
    expect(notice).toContain("Permission is hereby granted, free of charge");

    expect(asset(BACKEND_NOTICE_FILE)).toBe(readFileSync(path.join(uiDir, "..", BACKEND_NOTICE_FILE), "utf8"));
  });
});

describe("notice helpers", () => {
  it.each([
    ["/w/ui/node_modules/react/cjs/react.production.js", "react"],
    ["/w/ui/node_modules/@pdf-lib/upng/cjs/index.js", "@pdf-lib/upng"],
    ["/w/ui/node_modules/fontkit/node_modules/tslib/tslib.es6.mjs", "tslib"],
    ["/w/ui/src/main.tsx", null],
    ["\0vite/preload-helper.js", null],
  ])("the module %j comes from %j", (id, name) => {
    expect(package_of_module(id)).toBe(name);
  });

  const pkg = (name: string, extra: Partial<NoticePackage> = {}): NoticePackage => ({
    name,
    version: "1.0.0",
    license: "MIT",
    licenseText: null,
    noticeText: null,
    author: null,
    repository: null,
    homepage: null,
    ...extra,
  });

  it("lists packages in name order with their licence text, notice and source", () => {
    const notice = render_interface_notice([
      pkg("zeta", { licenseText: "Zeta licence text", repository: { url: "https://example.org/zeta.git" } }),
      pkg("@scope/alpha", { license: "Apache-2.0", noticeText: "Alpha notice", homepage: "https://alpha.example" }),
      pkg("mid", { author: { text: () => "A. Author <a@example.org>" } }),
    ]);
    expect(packages_in_notice(notice)).toEqual(["@scope/alpha", "mid", "zeta"]);
    const entry = (name: string) => notice.split(/^=+$/m).find((part) => part.includes(`Package: ${name}\n`)) ?? "";
    expect(entry("@scope/alpha")).toContain("Licence: Apache-2.0\nSource: https://alpha.example\n");
    expect(entry("@scope/alpha")).toContain("Notice:\n\nAlpha notice");
    expect(entry("mid")).toContain("Author: A. Author <a@example.org>");
    expect(entry("mid")).toContain("ships no licence file");
    expect(entry("zeta")).toContain("Source: https://example.org/zeta.git\n\nZeta licence text");
  });
});
