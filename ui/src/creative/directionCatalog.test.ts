import { describe, expect, it } from "vitest";

import catalogIds from "../catalog/creative_direction_ids.json";
import { CREATIVE_FACET_IDS } from "./catalogTypes";
import { CreativeDirectionCatalog, find_creative_direction } from "./directionCatalog";
import { CreativeQuestionnaire, facet_option_ids } from "./questionnaire";

// The published tables of the catalog, row for row, as a second hand-written copy: a weight, order or
// accent typed wrongly into a direction file shows up here.
const DIRECTION_ROWS = `
| hip-hop | "Hip-Hop & Rap" | "Хип-хоп и рэп" | 72-104 |
| trap-drill | "Trap & Drill" | "Трэп и дрилл" | 128-152 |
| pop | "Pop" | "Поп" | 88-128 |
| rnb-soul | "R&B & Soul" | "R&B и соул" | 64-108 |
| house | "House" | "Хаус" | 118-128 |
| techno | "Techno" | "Техно" | 124-140 |
| drum-bass | "Drum & Bass & Jungle" | "Drum & Bass и jungle" | 160-178 |
| garage-bass | "UK Garage & Bass Music" | "UK garage и bass music" | 128-142 |
| rock-alternative | "Rock & Alternative" | "Рок и альтернатива" | 88-156 |
| indie-bedroom | "Indie & Bedroom Pop" | "Инди и bedroom pop" | 72-124 |
| lofi-chill | "Lo-Fi, Chillhop & Downtempo" | "Lo-fi, chillhop и downtempo" | 62-96 |
| ambient-cinematic | "Ambient & Cinematic" | "Ambient и cinematic" | 40-100 |
`;

const SIGNAL_ROWS = `
| hip-hop | warm 3, dark 2, playful 1 | medium 3, low 1 | swung 3, straight 2 | balanced 3, sparse 2 | rap 3, spoken 2, instrumental 1 | samples 3, electronic-drums 3, live-bass 1 | headphones 3, focused-listening 3, live 1 |
| trap-drill | dark 3, tense 3, aggressive 2, melancholic 1 | high 3, medium 2 | half-time 3, syncopated 3, broken 2 | sparse 3, balanced 2 | rap 3, melodic 2, chopped 1 | 808 3, electronic-drums 3, synths 2 | short-video 2, headphones 2, live 2, club 1 |
| pop | uplifting 3, playful 2, melancholic 2, warm 1 | medium 3, high 2 | straight 3, four-on-floor 2, syncopated 1 | balanced 3, dense 1 | melodic 3, chopped 1 | synths 3, piano-keys 2, guitars 2, electronic-drums 2 | short-video 3, headphones 2, live 2 |
| rnb-soul | intimate 3, warm 3, melancholic 2, dreamy 2 | low 3, medium 2 | swung 3, syncopated 2, half-time 1 | sparse 3, balanced 2 | melodic 3, choir 1 | piano-keys 3, live-bass 2, synth-bass 2, pads 2 | headphones 3, focused-listening 3, background 1 |
| house | uplifting 3, warm 2, playful 2, dreamy 1 | medium 3, high 2 | four-on-floor 3, syncopated 2 | balanced 3, sparse 1 | chopped 2, melodic 2, instrumental 2 | electronic-drums 3, synth-bass 3, synths 2, samples 1 | club 3, live 2, background 1 |
| techno | dark 3, tense 3, aggressive 2, dreamy 1 | high 3, medium 2 | four-on-floor 3, straight 2 | dense 3, balanced 2 | instrumental 3, spoken 1, chopped 1 | electronic-drums 3, synths 3, found-sound 2, synth-bass 2 | club 3, live 2, headphones 1 |
| drum-bass | uplifting 2, aggressive 2, tense 2, dreamy 1 | high 3 | broken 3, syncopated 3, straight 1 | dense 3, balanced 2 | instrumental 2, chopped 2, melodic 1 | electronic-drums 3, samples 3, synth-bass 3, pads 1 | club 3, live 3, headphones 1 |
| garage-bass | dark 2, playful 2, tense 2, warm 1 | medium 3, high 2 | syncopated 3, broken 3, swung 2, half-time 1 | sparse 3, balanced 2 | chopped 3, instrumental 2, melodic 1 | synth-bass 3, electronic-drums 3, samples 2, found-sound 1 | club 3, headphones 2, live 2 |
| rock-alternative | aggressive 2, melancholic 2, uplifting 2, tense 1 | high 3, medium 2 | straight 3, syncopated 1 | dense 3, balanced 2 | melodic 3, spoken 1 | guitars 3, acoustic-drums 3, live-bass 3, piano-keys 1 | live 3, headphones 2, focused-listening 2 |
| indie-bedroom | intimate 3, dreamy 3, melancholic 2, playful 1 | low 3, medium 2 | straight 2, swung 1, free 1 | sparse 3, balanced 2 | melodic 3, spoken 1, instrumental 1 | guitars 3, synths 2, found-sound 2, piano-keys 1 | headphones 3, focused-listening 3, short-video 1 |
| lofi-chill | calm 3, warm 3, dreamy 2, melancholic 1 | low 3 | swung 3, straight 2 | sparse 3, balanced 2 | instrumental 3, chopped 1 | samples 3, piano-keys 2, electronic-drums 2, found-sound 2 | background 3, headphones 2, focused-listening 2 |
| ambient-cinematic | dreamy 3, calm 3, dark 2, tense 2 | low 3, medium 1 | free 3, straight 1 | sparse 3, dense 1 | instrumental 3, choir 2, spoken 1 | pads 3, strings 3, found-sound 3, piano-keys 1 | focused-listening 3, background 3, headphones 2 |
`;

const SUBGENRE_ROWS = `
| hip-hop | boom-bap | "Boom bap" | groove:swung, instrument:samples, vocal:rap |
| hip-hop | jazz-rap | "Jazz rap" | mood:warm, instrument:piano-keys, instrument:live-bass |
| hip-hop | alternative-rap | "Alternative rap" | mood:playful, groove:broken, instrument:found-sound |
| trap-drill | modern-trap | "Modern trap" | groove:half-time, instrument:808, vocal:rap |
| trap-drill | drill | "Drill" | mood:dark, groove:broken, instrument:808 |
| trap-drill | melodic-trap | "Melodic trap" | mood:melancholic, vocal:melodic, instrument:synths |
| pop | synth-pop | "Synth-pop" | mood:uplifting, groove:straight, instrument:synths |
| pop | dance-pop | "Dance-pop" | energy:high, groove:four-on-floor, context:club |
| pop | acoustic-pop | "Acoustic pop" | mood:warm, instrument:guitars, vocal:melodic |
| rnb-soul | contemporary-rnb | "Contemporary R&B" | mood:intimate, density:sparse, instrument:synth-bass |
| rnb-soul | neo-soul | "Neo-soul" | mood:warm, groove:swung, instrument:live-bass |
| rnb-soul | alternative-rnb | "Alternative R&B" | mood:dreamy, instrument:found-sound, context:headphones |
| house | deep-house | "Deep house" | mood:warm, energy:medium, instrument:synth-bass |
| house | tech-house | "Tech house" | groove:four-on-floor, density:sparse, context:club |
| house | afro-house | "Afro house" | mood:uplifting, groove:syncopated, instrument:electronic-drums |
| techno | hypnotic-techno | "Hypnotic techno" | mood:dark, groove:four-on-floor, context:club |
| techno | melodic-techno | "Melodic techno" | mood:dreamy, instrument:synths, density:dense |
| techno | industrial-techno | "Industrial techno" | mood:aggressive, energy:high, instrument:found-sound |
| drum-bass | liquid-dnb | "Liquid DnB" | mood:dreamy, vocal:melodic, instrument:pads |
| drum-bass | dancefloor-dnb | "Dancefloor DnB" | energy:high, context:club, instrument:synth-bass |
| drum-bass | jungle | "Jungle" | groove:broken, instrument:samples, energy:high |
| garage-bass | uk-garage | "UK garage" | groove:swung, vocal:chopped, context:club |
| garage-bass | two-step | "2-step" | groove:broken, density:sparse, instrument:electronic-drums |
| garage-bass | dubstep | "Dubstep" | groove:half-time, instrument:synth-bass, mood:dark |
| rock-alternative | alternative-rock | "Alternative rock" | energy:high, instrument:guitars, instrument:acoustic-drums |
| rock-alternative | pop-rock | "Pop rock" | mood:uplifting, vocal:melodic, context:live |
| rock-alternative | post-punk | "Post-punk" | mood:dark, instrument:live-bass, groove:straight |
| indie-bedroom | bedroom-pop | "Bedroom pop" | mood:intimate, density:sparse, context:headphones |
| indie-bedroom | dream-pop | "Dream pop" | mood:dreamy, instrument:pads, vocal:melodic |
| indie-bedroom | indie-electronic | "Indie electronic" | groove:broken, instrument:synths, instrument:found-sound |
| lofi-chill | lofi-hip-hop | "Lo-fi hip-hop" | mood:calm, groove:swung, instrument:samples |
| lofi-chill | chillhop | "Chillhop" | mood:warm, instrument:piano-keys, instrument:live-bass |
| lofi-chill | downtempo | "Downtempo" | energy:low, groove:straight, instrument:pads |
| ambient-cinematic | ambient | "Ambient" | groove:free, energy:low, instrument:pads |
| ambient-cinematic | cinematic-underscore | "Cinematic underscore" | context:focused-listening, instrument:strings, density:dense |
| ambient-cinematic | dark-ambient | "Dark ambient" | mood:dark, mood:tense, instrument:found-sound |
`;

function cells(table: string): string[][] {
  return table
    .trim()
    .split("\n")
    .map((line) =>
      line
        .split("|")
        .slice(1, -1)
        .map((cell) => cell.trim()),
    );
}

const unquote = (text: string) => text.replace(/^"|"$/g, "");

describe("direction catalog", () => {
  it("ships twelve published directions with the tabled names and tempo ranges", () => {
    const rows = cells(DIRECTION_ROWS);
    expect(CreativeDirectionCatalog.catalogVersion).toBe(1);
    expect(CreativeDirectionCatalog.status).toBe("published");
    expect(CreativeDirectionCatalog.directions.map((d) => d.id)).toEqual(rows.map((row) => row[0]));
    for (const [id, en, ru, tempo] of rows) {
      const direction = find_creative_direction(id)!;
      expect(direction.name).toEqual({ en: unquote(en), ru: unquote(ru) });
      const [min, max] = tempo.split("-").map(Number);
      expect([direction.production.tempo.minBpm, direction.production.tempo.maxBpm]).toEqual([min, max]);
    }
  });

  it("holds every signal weight in the tabled order", () => {
    for (const [id, ...facets] of cells(SIGNAL_ROWS)) {
      const direction = find_creative_direction(id)!;
      CREATIVE_FACET_IDS.forEach((facet, i) => {
        const expected = facets[i].split(", ").map((pair) => {
          const [option, weight] = pair.split(" ");
          return { id: option, weight: Number(weight) };
        });
        expect(direction.signals[facet], `${id} ${facet}`).toEqual(expected);
      });
    }
  });

  it("holds every subgenre with its English name and accent signals in order", () => {
    const rows = cells(SUBGENRE_ROWS);
    const shipped = CreativeDirectionCatalog.directions.flatMap((direction) =>
      direction.subgenres.map((subgenre) => [
        direction.id,
        subgenre.id,
        subgenre.name.en,
        subgenre.accentSignals.join(", "),
      ]),
    );
    expect(shipped).toEqual(rows.map(([direction, id, name, accents]) => [direction, id, unquote(name), accents]));
  });

  it("finds a direction by its exact id only", () => {
    expect(find_creative_direction("techno")?.name.en).toBe("Techno");
    for (const id of ["Techno", " techno", "jazz", ""]) expect(find_creative_direction(id)).toBeNull();
  });

  it("agrees with the id file the backend's brief rules are checked against", () => {
    expect(catalogIds.catalogVersion).toBe(CreativeDirectionCatalog.catalogVersion);
    expect(catalogIds.directionIds).toEqual(CreativeDirectionCatalog.directions.map((d) => d.id));
    expect(Object.keys(catalogIds.facetOptionIds)).toEqual([...CREATIVE_FACET_IDS]);
    for (const facet of CREATIVE_FACET_IDS) {
      expect(catalogIds.facetOptionIds[facet], facet).toEqual(facet_option_ids(facet));
    }
  });

  it("asks each facet with its bounds and option count", () => {
    const expected = {
      moods: [1, 3, 10],
      energies: [1, 1, 3],
      grooves: [1, 2, 7],
      densities: [1, 1, 3],
      vocals: [1, 2, 6],
      instruments: [1, 4, 12],
      contexts: [1, 2, 6],
    };
    expect(Object.keys(CreativeQuestionnaire)).toEqual([...CREATIVE_FACET_IDS]);
    for (const facet of CREATIVE_FACET_IDS) {
      const { minSelections, maxSelections, options } = CreativeQuestionnaire[facet];
      expect([minSelections, maxSelections, options.length], facet).toEqual(expected[facet]);
    }
  });
});
