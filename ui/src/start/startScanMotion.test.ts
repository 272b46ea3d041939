import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { standard } from "../test/easing";
import { START_SCAN_BAND_WIDTH, START_SCAN_END_SHIFT, START_SCAN_STRIDES } from "./startScanMotion";

describe("the check card's scan band", () => {
  // The left edge in per cent of the picture: a translation in per cent is one of the band's own width.
  const edge = (shift: number) => (START_SCAN_BAND_WIDTH * shift) / 100;

  it("sweeps from wholly left of the picture to wholly right of it in 20 equal strides on the standard easing", () => {
    const first = START_SCAN_STRIDES[0];
    expect(first.at).toBe(0);
    expect(edge(first.shift) + START_SCAN_BAND_WIDTH).toBeLessThanOrEqual(0);
    expect(edge(START_SCAN_END_SHIFT)).toBeGreaterThanOrEqual(100);
    expect(START_SCAN_STRIDES).toHaveLength(20);
    const stride = (START_SCAN_END_SHIFT - first.shift) / 20;
    for (const [index, { at, shift }] of START_SCAN_STRIDES.entries()) {
      expect(shift, `stride ${index}`).toBeCloseTo(first.shift + index * stride, 3);
      // Each stride starts when the eased sweep reaches it.
      expect(standard(at), `stride ${index}`).toBeCloseTo(index / 20, 2);
      if (index > 0) expect(at, `stride ${index}`).toBeGreaterThan(START_SCAN_STRIDES[index - 1].at);
    }
    // No stride is longer than a tenth of the picture, so the band never jumps.
    expect(edge(stride)).toBeLessThan(10);
  });

  it("is as wide in the style sheet as the strides assume, and rests where the first stride starts", () => {
    const sheet = readFileSync(join(__dirname, "../styles/start.css"), "utf8").replace(/\/\*[\s\S]*?\*\//g, "");
    const rule = (/\.start-check-scan\s*\{([^}]*)\}/.exec(sheet)?.[1] ?? "").replace(/\s+/g, " ");
    expect(rule).toContain(`width: ${START_SCAN_BAND_WIDTH}%;`);
    expect(rule).toContain(`transform: translateX(${START_SCAN_STRIDES[0].shift}%);`);
  });
});
