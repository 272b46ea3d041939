import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import jpeg from "jpeg-js";
import { describe, expect, it } from "vitest";
import { CreativeDirectionCatalog } from "./directionCatalog";
import { DIRECTION_ARTWORK } from "./directionArtwork";

const folder = join(__dirname, "..", "assets", "directions");

describe("direction pictures", () => {
  const ids = CreativeDirectionCatalog.directions.map((direction) => direction.id);

  it("has exactly one picture per catalog direction, on disk and in the map", () => {
    const files = readdirSync(folder).filter((name) => name.endsWith(".jpg")).sort();
    expect(files).toEqual(ids.map((id) => `${id}.jpg`).sort());
    expect(Object.keys(DIRECTION_ARTWORK).sort()).toEqual([...ids].sort());
  });

  it.each(ids)("%s is a 480x640 JPEG under 100 KB that is not a flat fill", (id) => {
    const bytes = readFileSync(join(folder, `${id}.jpg`));
    expect(bytes.length).toBeLessThan(100 * 1024);
    expect([bytes[0], bytes[1]]).toEqual([0xff, 0xd8]);
    const image = jpeg.decode(bytes, { useTArray: true });
    expect([image.width, image.height]).toEqual([480, 640]);
    // A picture, not a placeholder: the brightness varies across the frame.
    let min = 255;
    let max = 0;
    for (let i = 0; i < image.data.length; i += 4 * 97) {
      const lum = (image.data[i] + image.data[i + 1] + image.data[i + 2]) / 3;
      min = Math.min(min, lum);
      max = Math.max(max, lum);
    }
    expect(max - min).toBeGreaterThan(60);
  });
});
