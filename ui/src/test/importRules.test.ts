import { readdirSync, readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import { check_import_rules, module_specifiers, type ImportFinding } from "./importRules";

const SOURCE_ROOT = path.resolve(import.meta.dirname, "..");
const CODE_FILE = /\.(ts|tsx|mts)$/;

function read_tree(root: string): Map<string, string> {
  const files = new Map<string, string>();
  for (const entry of readdirSync(root, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile()) continue;
    const full = path.join(entry.parentPath, entry.name);
    const relative = path.relative(root, full).split(path.sep).join("/");
    files.set(relative, CODE_FILE.test(entry.name) ? readFileSync(full, "utf8") : "");
  }
  return files;
}

const layout = (files: Record<string, string>) => new Map(Object.entries(files));
const messages = (findings: ImportFinding[]) => findings.map((finding) => finding.message);

describe("the interface's import rules", () => {
  it("hold for every module of ui/src", () => {
    const files = read_tree(SOURCE_ROOT);
    expect(files.has("shell/AppShell.tsx")).toBe(true);
    expect(messages(check_import_rules(files))).toEqual([]);
  });

  it("read static imports, re-exports and dynamic imports, not comments or strings", () => {
    const text = [
      'import { a } from "./a";',
      'import type { B } from "./b";',
      'export * from "./c";',
      'export { d } from "./d";',
      'import "./e.css";',
      "import {",
      "  f,",
      '} from "./f";',
      'const G = lazy(() => import("./g"));',
      '// import { h } from "./h";',
      'const text = "import { i } from \'./i\'";',
      'vi.mock("./j");',
    ].join("\n");
    expect(module_specifiers(text)).toEqual(["./a", "./b", "./c", "./d", "./e.css", "./f", "./g"]);
  });

  const cases: { name: string; files: Record<string, string>; found: string[] }[] = [
    {
      name: "a screen folder reaching the bridge",
      files: {
        "bridge/index.ts": 'export * from "./commands";',
        "bridge/commands.ts": "export const invoke_command = 1;",
        "creative/search.ts": 'import { invoke_command } from "../bridge";',
      },
      found: ['creative/search.ts imports "../bridge": only api/ may use the bridge'],
    },
    {
      name: "the shell reaching the bridge by a dynamic import",
      files: {
        "bridge/window.ts": "export const x = 1;",
        "shell/Frame.tsx": 'const w = () => import("../bridge/window");',
      },
      found: ['shell/Frame.tsx imports "../bridge/window": only api/ may use the bridge'],
    },
    {
      name: "two folders importing each other",
      files: {
        "check/Workspace.tsx": 'import { Panel } from "../history/Panel";',
        "history/Panel.tsx": 'import { view } from "../check/view";',
        "check/view.ts": "export const view = 1;",
      },
      found: [
        'folder loop check -> history -> check\n  check -> history: check/Workspace.tsx imports "../history/Panel"\n' +
          '  history -> check: history/Panel.tsx imports "../check/view"',
      ],
    },
    {
      name: "a loop through three folders",
      files: {
        "projects/Workspace.tsx": 'import { Wizard } from "../production/Wizard";\nimport { b } from "../production/b";',
        "production/Wizard.tsx": 'import type { Brief } from "../creative/brief";',
        "production/b.ts": "export const b = 1;",
        "creative/brief.ts": 'import { p } from "../projects/model";',
        "projects/model.ts": "export const p = 1;",
      },
      found: [
        "folder loop creative -> projects -> production -> creative\n" +
          '  creative -> projects: creative/brief.ts imports "../projects/model"\n' +
          '  projects -> production: projects/Workspace.tsx imports "../production/Wizard" and 1 more\n' +
          '  production -> creative: production/Wizard.tsx imports "../creative/brief"',
      ],
    },
    {
      name: "an import into a folder past its index",
      files: {
        "check/index.ts": 'export * from "./assessment";',
        "check/assessment.ts": "export const a = 1;",
        "history/report.ts": 'import { a } from "../check/assessment";',
      },
      found: ['history/report.ts imports "../check/assessment" (check/assessment.ts) past check/index.ts'],
    },
    {
      name: "a file of a published sub-folder named past the sub-folder's index",
      files: {
        "check/index.ts": "export {};",
        "check/fixtures/index.ts": 'import clean from "./clean.json";\nexport { clean };',
        "check/fixtures/clean.json": "",
        "preview/good.tsx": 'import { clean } from "../check/fixtures";',
        "preview/bad.tsx": 'import clean from "../check/fixtures/clean.json";',
      },
      found: ['preview/bad.tsx imports "../check/fixtures/clean.json" (check/fixtures/clean.json) past check/fixtures/index.ts'],
    },
    {
      name: "a relative import that names no file",
      files: { "tools/a.ts": 'import { b } from "./b";' },
      found: ['tools/a.ts imports "./b", which names no file'],
    },
    {
      name: "what the rules allow",
      files: {
        "api/host.ts": 'export { invoke_command } from "../bridge";',
        "bridge/index.ts": 'export * from "./commands";',
        "bridge/commands.ts": "export const invoke_command = 1;\nexport const x = 2;",
        "check/index.ts": 'export { Workspace } from "./Workspace";',
        "check/Workspace.tsx": 'import { view } from "./view";\nimport { props } from "../shell/screenProps";',
        "check/view.ts": 'import { kit } from "../shell/kit";\nexport const view = kit;',
        "check/view.test.ts": 'import { x } from "../bridge/commands";\nimport { p } from "../history/Panel";',
        "history/Panel.tsx": 'import { Workspace } from "../check";\nimport react from "react";',
        "shell/kit/index.ts": "export const kit = 1;",
        "shell/screenProps.ts": 'import { kit } from "./kit";',
        "shell/screens.tsx": 'import { Workspace } from "../check";',
        "shell/AppShell.tsx": 'import { SCREENS } from "./screens";\nimport { invoke_command } from "../api/host";',
        "test/fake.ts": 'import { x } from "../bridge/commands";',
        "main.tsx": 'import { AppShell } from "./shell/AppShell";\nimport "./styles.css";',
        "styles.css": "",
      },
      found: [],
    },
  ];

  it.each(cases)("find $name", ({ files, found }) => {
    expect(messages(check_import_rules(layout(files)))).toEqual(found);
  });
});
