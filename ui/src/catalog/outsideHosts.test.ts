import { describe, expect, it } from "vitest";

import {
  DAW_MANUAL_HOSTS,
  PLUGIN_PRODUCT_HOSTS,
  REFERENCE_SEARCH_HOSTS,
  isAllowedOutsideLink,
} from "./outsideHosts";

describe("outside hosts shared with the backend", () => {
  it("keeps the lists in their order", () => {
    expect(DAW_MANUAL_HOSTS).toHaveLength(4);
    expect(PLUGIN_PRODUCT_HOSTS).toHaveLength(12);
    expect(PLUGIN_PRODUCT_HOSTS.slice(0, 3)).toEqual(DAW_MANUAL_HOSTS.slice(0, 3));
    expect(PLUGIN_PRODUCT_HOSTS).not.toContain(DAW_MANUAL_HOSTS[3]);
    expect(Object.keys(REFERENCE_SEARCH_HOSTS)).toEqual(["yandex-music", "spotify", "apple-music", "youtube-music"]);
  });

  it("mirrors the backend's link check", () => {
    const host = DAW_MANUAL_HOSTS[0];
    expect(isAllowedOutsideLink(` https://${host}/manual `, DAW_MANUAL_HOSTS)).toBe(true);
    for (const url of [
      `http://${host}/manual`,
      `https://${host}`,
      `https://${host}/`,
      `https://${host}:443/manual`,
      `https://user@${host}/manual`,
      `https://${host}/a b`,
      `https://${host}/a|b`,
      `https://${host.toUpperCase()}/manual`,
    ]) {
      expect(isAllowedOutsideLink(url, DAW_MANUAL_HOSTS)).toBe(false);
    }
    expect(isAllowedOutsideLink(`https://${DAW_MANUAL_HOSTS[3]}/x`, PLUGIN_PRODUCT_HOSTS)).toBe(false);
  });
});
