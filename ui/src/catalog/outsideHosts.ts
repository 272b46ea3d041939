// The hosts that outside pages may be opened on. The list lives in outside_hosts.json, which the backend
// embeds at build time and checks every link against; the catalogs' links are tested against the same file
// here, so a link the interface offers is always one the backend opens.
import hosts from "./outside_hosts.json";

export type CreativeReferencePlatform = "yandex-music" | "spotify" | "apple-music" | "youtube-music";

export const DAW_MANUAL_HOSTS: readonly string[] = hosts.dawManualHosts;
export const PLUGIN_PRODUCT_HOSTS: readonly string[] = hosts.pluginProductHosts;
export const REFERENCE_SEARCH_HOSTS: Readonly<Record<CreativeReferencePlatform, string>> = hosts.referenceSearchHosts;

const REFUSED = /[^\x21-\x7e]|["<>\\^`{|}]/;

/** Whether the backend's link check passes the URL for the given host list. */
export function isAllowedOutsideLink(url: string, allowed: readonly string[]): boolean {
  const text = url.trim();
  if (!text.startsWith("https://")) return false;
  const rest = text.slice("https://".length);
  const slash = rest.indexOf("/");
  if (slash < 0 || slash + 1 === rest.length) return false;
  const host = rest.slice(0, slash);
  if (host.includes("@") || host.includes(":") || REFUSED.test(text)) return false;
  return allowed.includes(host);
}
