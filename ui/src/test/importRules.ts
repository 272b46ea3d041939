// The interface's folder rules, checked over the import graph of ui/src:
//   - only api/ reaches the bridge (every screen, the shell and the entry go through the typed wrappers);
//   - the folders form no loop (an import of shell/screens.tsx does not count: it is the screen registry,
//     the one place the frame names each workspace's screen, while the workspaces use the shell's kit and
//     screen props);
//   - a folder with an index.ts is entered through it from outside (the innermost such folder holding the
//     imported module and not the importer decides, so a sub-folder may publish its own index).
// Tests (*.test.ts, *.test.tsx) and the test support folder are outside the rules: they install fake hosts
// and build records from a folder's insides. Paths are relative to ui/src with "/" separators.

import ts from "typescript";

export type ImportRule = "bridge" | "loop" | "index" | "unresolved";

export interface ImportFinding {
  rule: ImportRule;
  message: string;
}

export interface ImportEdge {
  from: string;
  specifier: string;
  to: string;
}

const BRIDGE_FOLDER = "bridge";
const BRIDGE_USERS = new Set(["api", BRIDGE_FOLDER]);
const SCREEN_REGISTRY = "shell/screens.tsx";
const ROOT_FOLDER = "(src)";
const CODE_FILE = /\.(ts|tsx|mts)$/;
const RESOLVE_SUFFIXES = ["", ".ts", ".tsx", ".d.ts", "/index.ts", "/index.tsx"];

export function is_test_module(path: string): boolean {
  return /\.test\.(ts|tsx)$/.test(path) || path.startsWith("test/");
}

/** The module specifiers of one file: static imports, `export ... from` and `import()`, comments and strings aside. */
export function module_specifiers(text: string): string[] {
  return ts.preProcessFile(text, true, false).importedFiles.map((file) => file.fileName);
}

function normalise(parts: string[]): string | null {
  const out: string[] = [];
  for (const part of parts) {
    if (part === "" || part === ".") continue;
    if (part === "..") {
      if (out.length === 0) return null;
      out.pop();
    } else {
      out.push(part);
    }
  }
  return out.join("/");
}

function folder_of(path: string): string {
  const slash = path.lastIndexOf("/");
  return slash < 0 ? "" : path.slice(0, slash);
}

/** The file a relative specifier names, or null when none of the candidates exists. */
export function resolve_specifier(from: string, specifier: string, files: ReadonlySet<string>): string | null {
  const bare = specifier.replace(/[?#].*$/, "");
  const base = normalise([...folder_of(from).split("/"), ...bare.split("/")]);
  if (base === null) return null;
  for (const suffix of RESOLVE_SUFFIXES) {
    const candidate = base === "" ? suffix.replace(/^\//, "") : base + suffix;
    if (files.has(candidate)) return candidate;
  }
  return null;
}

/** The top folder of a module ("check", "shell", ...); files directly in ui/src belong to one root folder. */
export function top_folder(path: string): string {
  const slash = path.indexOf("/");
  return slash < 0 ? ROOT_FOLDER : path.slice(0, slash);
}

function inside(folder: string, path: string): boolean {
  return folder === "" || path.startsWith(folder + "/");
}

/** The index a module outside must use to reach `target`, or null when it may import it directly. */
function required_index(importer: string, target: string, files: ReadonlySet<string>): string | null {
  for (let folder = folder_of(target); folder !== ""; folder = folder_of(folder)) {
    if (inside(folder, importer)) return null;
    const index = ["index.ts", "index.tsx"].map((name) => `${folder}/${name}`).find((path) => files.has(path));
    if (index !== undefined) return index === target ? null : index;
  }
  return null;
}

function describe_edge(edges: readonly ImportEdge[]): string {
  const first = edges[0];
  const more = edges.length > 1 ? ` and ${edges.length - 1} more` : "";
  return `${first.from} imports "${first.specifier}"${more}`;
}

function loops(graph: Map<string, Map<string, ImportEdge[]>>): ImportFinding[] {
  const next = (folder: string) => [...(graph.get(folder)?.keys() ?? [])].sort();
  const findings: ImportFinding[] = [];
  const seen = new Set<string>();
  for (const from of [...graph.keys()].sort()) {
    for (const to of next(from)) {
      // The shortest way back from `to` to `from` closes the loop through this edge.
      const previous = new Map<string, string>([[to, to]]);
      const queue = [to];
      while (queue.length > 0 && !previous.has(from)) {
        const folder = queue.shift() as string;
        for (const onward of next(folder)) {
          if (!previous.has(onward)) {
            previous.set(onward, folder);
            queue.push(onward);
          }
        }
      }
      if (!previous.has(from)) continue;
      const path = [from];
      for (let folder = from; folder !== to; folder = previous.get(folder) as string) path.push(previous.get(folder) as string);
      const cycle = [from, ...path.slice(1).reverse()];
      const start = cycle.indexOf([...cycle].sort()[0]);
      const rotated = [...cycle.slice(start), ...cycle.slice(0, start)];
      const key = rotated.join(" ");
      if (seen.has(key)) continue;
      seen.add(key);
      const steps = rotated.map((folder, i) => {
        const onward = rotated[(i + 1) % rotated.length];
        return `  ${folder} -> ${onward}: ${describe_edge(graph.get(folder)?.get(onward) ?? [])}`;
      });
      findings.push({
        rule: "loop",
        message: `folder loop ${[...rotated, rotated[0]].join(" -> ")}\n${steps.join("\n")}`,
      });
    }
  }
  return findings;
}

/**
 * Checks the folder rules over a set of files: `files` maps each path to its text (only code files are
 * read; other paths, such as JSON and style sheets, only need to exist). Returns every breach found.
 */
export function check_import_rules(files: ReadonlyMap<string, string>): ImportFinding[] {
  const paths = new Set(files.keys());
  const findings: ImportFinding[] = [];
  const graph = new Map<string, Map<string, ImportEdge[]>>();
  for (const [from, text] of [...files].sort(([a], [b]) => a.localeCompare(b))) {
    if (!CODE_FILE.test(from) || is_test_module(from)) continue;
    for (const specifier of module_specifiers(text)) {
      if (!specifier.startsWith(".")) continue;
      const to = resolve_specifier(from, specifier, paths);
      if (to === null) {
        findings.push({ rule: "unresolved", message: `${from} imports "${specifier}", which names no file` });
        continue;
      }
      const source = top_folder(from);
      const target = top_folder(to);
      if (target === BRIDGE_FOLDER && !BRIDGE_USERS.has(source)) {
        findings.push({ rule: "bridge", message: `${from} imports "${specifier}": only api/ may use the bridge` });
      }
      const index = required_index(from, to, paths);
      if (index !== null) {
        findings.push({ rule: "index", message: `${from} imports "${specifier}" (${to}) past ${index}` });
      }
      if (source !== target && from !== SCREEN_REGISTRY) {
        const out = graph.get(source) ?? new Map<string, ImportEdge[]>();
        graph.set(source, out);
        out.set(target, [...(out.get(target) ?? []), { from, specifier, to }]);
      }
    }
  }
  return [...findings, ...loops(graph)];
}
