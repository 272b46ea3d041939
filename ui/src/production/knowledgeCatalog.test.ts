import { describe, expect, it } from "vitest";
import sharedRows from "../catalog/production_knowledge_rows.json";
import { ProductionKnowledgeCatalog, validate_knowledge_catalog } from "./knowledgeCatalog";
import { derive_musical_style_cue, is_style_cue_id } from "./styleCues";

describe("knowledge catalog", () => {
  it("agrees with the rows the backend checks plans against", () => {
    expect(ProductionKnowledgeCatalog.catalogVersion).toBe(sharedRows.catalogVersion);
    expect(
      ProductionKnowledgeCatalog.entries.map((entry) => ({
        id: entry.id,
        area: entry.workflowArea,
        stage: entry.stage,
        intents: entry.appliesToIntents,
      })),
    ).toEqual(sharedRows.rows);
  });

  it("is valid as shipped", () => {
    expect(validate_knowledge_catalog(ProductionKnowledgeCatalog)).toEqual([]);
  });

  const entry = (index: number) => structuredClone(ProductionKnowledgeCatalog.entries[index]);
  const issues = (catalog: unknown) => validate_knowledge_catalog(catalog).map(({ code, path }) => `${code} ${path}`);

  it.each<[string, unknown, string[]]>([
    ["a bad version and status", { catalogVersion: 0, status: "final", entries: [entry(0)] }, ["version catalogVersion", "unknown status"]],
    ["a published catalog without entries", { catalogVersion: 1, status: "published", entries: [] }, ["empty entries"]],
    ["a draft without entries", { catalogVersion: 1, status: "draft", entries: [] }, []],
    [
      "a repeated id and sequence",
      { catalogVersion: 1, status: "draft", entries: [entry(0), { ...entry(0), sequence: 10 }] },
      ["duplicate entries[1]", "duplicate entries.sequence[1]", "range entries[1].sequence"],
    ],
    [
      "a broken entry",
      {
        catalogVersion: 1,
        status: "draft",
        entries: [
          {
            ...entry(3),
            id: "Map_Sections",
            workflowArea: "drums",
            stage: "done",
            sequence: 10001,
            appliesToIntents: ["beat", "beat", "podcast"],
            title: { ru: " ", en: "Map" },
            guidance: [{ ru: "Есть", en: "" }],
          },
        ],
      },
      [
        "unknown entries[0].id",
        "unknown entries[0].workflowArea",
        "unknown entries[0].stage",
        "range entries[0].sequence",
        "duplicate entries[0].appliesToIntents[1]",
        "unknown entries[0].appliesToIntents[2]",
        "empty entries[0].title",
        "empty entries[0].guidance[0]",
      ],
    ],
    [
      "entries out of order, no intents and no guidance",
      { catalogVersion: 1, status: "published", entries: [entry(1), { ...entry(0), appliesToIntents: [], guidance: [] }] },
      ["range entries[1].sequence", "empty entries[1].appliesToIntents", "empty entries[1].guidance"],
    ],
  ])("finds %s", (_case, catalog, expected) => {
    expect(issues(catalog)).toEqual(expected);
  });

  it("names the faults in its messages", () => {
    const found = validate_knowledge_catalog({ catalogVersion: 1, status: "beta", entries: [entry(0), entry(0)] });
    expect(found.map((issue) => issue.message)).toEqual([
      "Unknown catalog status: beta.",
      "Duplicate value: prepare-creation-session.",
      "Duplicate value: 10.",
      "Published knowledge entries must be ordered by sequence.",
    ]);
  });
});

describe("style cues", () => {
  const energy = (dynamicRangeDb: number) => ({ energyProfile: { dynamicRangeDb } });
  const transients = (eventsPerSecond: number) => ({ transientProfile: { eventsPerSecond } });
  const ids = (analysis: Parameters<typeof derive_musical_style_cue>[0]) =>
    derive_musical_style_cue(analysis, "en").map((cue) => cue.id);

  it.each([
    [8, "section-contrast"],
    [7.99, "steady-energy"],
    [12.3, "section-contrast"],
  ] as const)("an energy span of %s dB gives %s", (value, cue) => {
    expect(ids(energy(value))).toEqual([cue]);
  });

  it.each([
    [1.19, "sparse-accents"],
    [1.2, "balanced-pulse"],
    [2.99, "balanced-pulse"],
    [3, "dense-motion"],
  ] as const)("%s attacks per second give %s", (value, cue) => {
    expect(ids(transients(value))).toEqual([cue]);
  });

  it("lists the energy cue first and nothing without profiles", () => {
    expect(ids({ ...energy(3), ...transients(4) })).toEqual(["steady-energy", "dense-motion"]);
    expect(ids({ energyProfile: null, transientProfile: null })).toEqual([]);
    expect(ids(null)).toEqual([]);
  });

  it("writes the reason with one fraction digit in the language's number format", () => {
    const [cueEn, pulseEn] = derive_musical_style_cue({ ...energy(7.99), ...transients(1234.56) }, "en");
    expect(cueEn.reason).toBe("Energy span: 8 dB");
    expect(pulseEn.reason).toBe("Detected attacks: 1,234.6/s");
    const [cueRu, pulseRu] = derive_musical_style_cue({ ...energy(9.25), ...transients(2.5) }, "ru");
    expect(cueRu.reason).toBe("Перепад энергии: 9,3 dB");
    expect(pulseRu.reason).toBe("Обнаружено атак: 2,5/с");
    expect(cueRu.title.ru).toBe("Контрастные секции");
  });

  it("knows the five cue ids", () => {
    expect(["steady-energy", "dense-motion", "Dense-motion", "", 3].map(is_style_cue_id)).toEqual([true, true, false, false, false]);
  });
});
