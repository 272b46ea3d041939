// The licence notices the built interface carries under /licenses/: one written at build time from the
// packages whose code actually ends up in the page's scripts and its workers' scripts, and one for the libraries the backend links,
// kept beside the program's sources. Both are emitted into the build output, so the program embeds and
// serves them like every other interface file.

import { readFileSync } from "node:fs";
import path from "node:path";
import license from "rollup-plugin-license";
import type { Plugin, PluginOption } from "vite";

export const INTERFACE_NOTICE_FILE = "licenses/interface-notices.txt";
export const BACKEND_NOTICE_FILE = "licenses/backend-notices.txt";

/** What the notice needs of one bundled package, as the licence scanner describes it. */
export interface NoticePackage {
  name: string | null;
  version: string | null;
  license: string | null;
  licenseText: string | null;
  noticeText: string | null;
  author: { text(): string } | null;
  repository: string | { url?: string } | null;
  homepage: string | null;
}

const RULE = "=".repeat(78);

function repository_url(repository: NoticePackage["repository"]): string | null {
  if (repository === null) return null;
  if (typeof repository === "string") return repository;
  return repository.url ?? null;
}

/** The interface notice: a short preface, then one entry per package in name order. */
export function render_interface_notice(packages: readonly NoticePackage[]): string {
  const entries = [...packages]
    .sort((a, b) => (a.name ?? "").localeCompare(b.name ?? "", "en"))
    .map((pkg) => {
      const lines = [RULE, `Package: ${pkg.name}`, `Version: ${pkg.version ?? "unknown"}`, `Licence: ${pkg.license}`];
      if (pkg.author) lines.push(`Author: ${pkg.author.text()}`);
      const repository = repository_url(pkg.repository) ?? pkg.homepage;
      if (repository) lines.push(`Source: ${repository}`);
      lines.push("");
      lines.push(pkg.licenseText?.trim() || "The package ships no licence file; its package description names the licence above.");
      if (pkg.noticeText?.trim()) lines.push("", "Notice:", "", pkg.noticeText.trim());
      return lines.join("\n");
    });
  return [
    "Sonvira interface: notices of the bundled packages",
    "",
    "The interface page of this program carries code from the packages listed below. Each entry names the",
    "package, its version and its licence, followed by the licence text and notice the package ships.",
    "The Noto Sans font is licensed under the SIL Open Font License; its licence text is served beside the",
    "font under /assets/.",
    "",
    ...entries,
    "",
  ].join("\n");
}

/**
 * The build plugins that write both notices: `page` for the page's build, `worker` for the bundles of its
 * workers (the project PDF's code ships in one). A scanner reads each bundled module's package (its
 * package.json, LICENSE and NOTICE files) in both; the interface notice lists every package either carries,
 * once. A bundled package that declares no licence fails the build, so the notice never silently lacks one.
 */
export function licence_notice_plugins(options: { backendNotice: string }): { page: PluginOption[]; worker: () => PluginOption[] } {
  const found = new Map<string, NoticePackage>();
  let pageScanned = false;
  const keep = (dependencies: unknown[]) => {
    for (const dependency of dependencies as NoticePackage[]) found.set(`${dependency.name}@${dependency.version}`, dependency);
  };
  const scanner = (output: (dependencies: unknown[]) => void) =>
    license({
      thirdParty: {
        includePrivate: false,
        allow: { test: (dependency) => Boolean(dependency.license), failOnUnlicensed: true, failOnViolation: true },
        output: (dependencies) => output(dependencies as unknown[]),
      },
    }) as unknown as Plugin;
  const emitter: Plugin = {
    name: "sonvira-licence-notices",
    apply: "build",
    generateBundle() {
      if (!pageScanned) this.error("the licence scanner gave no package list");
      this.emitFile({ type: "asset", fileName: INTERFACE_NOTICE_FILE, source: render_interface_notice([...found.values()]) });
      this.emitFile({ type: "asset", fileName: BACKEND_NOTICE_FILE, source: readFileSync(options.backendNotice, "utf8") });
    },
  };
  const pageScanner = scanner((dependencies) => {
    keep(dependencies);
    pageScanned = true;
  });
  return { page: [{ ...pageScanner, apply: "build" }, emitter], worker: () => [scanner(keep)] };
}

/** The package a bundled module comes from: the folder after its last node_modules, with its scope. */
export function package_of_module(id: string): string | null {
  const normalized = id.split(path.sep).join("/");
  const marker = "/node_modules/";
  const at = normalized.lastIndexOf(marker);
  if (at < 0) return null;
  const parts = normalized.slice(at + marker.length).split("/");
  if (parts[0].startsWith("@")) return parts.length > 1 ? `${parts[0]}/${parts[1]}` : null;
  return parts[0] || null;
}

/** The package names a notice lists. */
export function packages_in_notice(notice: string): string[] {
  return [...notice.matchAll(/^Package: (.+)$/gm)].map((match) => match[1]);
}
