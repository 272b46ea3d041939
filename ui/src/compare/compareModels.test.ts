import { describe, expect, it } from "vitest";
import { get_delivery_target } from "../check/deliveryTargets";
import { status_line } from "../shell/statusLine";
import type { AudioFileInfo, FileSpectrum, PlaybackSlotState, PlaybackState, ReferenceEntry } from "../types/records";
import {
  ab_overview_rows,
  compare_values,
  format_comparison_value,
  master_conclusions,
  policy_accepts,
  profile_mismatch_count,
  slot_comparison_input,
  type ComparisonInput,
} from "./abComparison";
import {
  clamp,
  compare_stage,
  default_slot_state,
  drop_target_slot,
  extrapolate_position,
  initial_playback_state,
  is_interactive_target,
  jump_target,
  next_slot_to_fill,
  play_pause_action,
  player_key_action,
  player_status_line,
  poll_changes_view,
  position_now,
  resting_status,
  settings_signature,
  setup_count_tone,
} from "./playerModel";
import { filter_references, normalize_search_text, parse_reference_tags, reference_job_id, strip_extension } from "./referenceLibraryModel";
import { band_bar_percent, band_side, frequency_to_x, level_to_y, spectrum_path, spectrum_scale } from "./spectrumChart";

const slot = (patch: Partial<PlaybackSlotState>): PlaybackSlotState => ({ ...default_slot_state("a"), ...patch });

describe("player stage and transport", () => {
  it("moves to the workspace only with both slots ready and not editing, and names the next slot", () => {
    const state = initial_playback_state();
    expect([compare_stage(state, false), next_slot_to_fill(state)]).toEqual(["setup", "a"]);
    state.slots.a.status = "ready";
    expect(next_slot_to_fill(state)).toBe("b");
    state.slots.b.status = "unsupported";
    expect([compare_stage(state, false), next_slot_to_fill(state)]).toEqual(["setup", "b"]);
    state.slots.b.status = "ready";
    expect([compare_stage(state, false), compare_stage(state, true), next_slot_to_fill(state)]).toEqual(["workspace", "setup", null]);
  });

  it.each([
    // position, duration, delta, target: jumps stay within the file (a 3:05 file ends at 185 s)
    [183, 185, 5, 185],
    [3, 185, -5, 0],
    [60, 185, 5, 65],
    [10, 0, 5, 0],
  ])("jumps from %s s of %s s by %s to %s", (position, duration, delta, target) => {
    expect(jump_target(slot({ positionSeconds: position, durationSeconds: duration }), delta)).toBe(target);
  });

  it.each<[string, "playing" | "paused" | "stopped", PlaybackSlotState["status"], "pause" | "play" | null]>([
    ["playing pauses", "playing", "ready", "pause"],
    ["paused with a ready slot plays", "paused", "ready", "play"],
    ["stopped with a ready slot plays", "stopped", "ready", "play"],
    ["an active slot that cannot play does nothing", "stopped", "unsupported", null],
    ["an empty active slot does nothing", "stopped", "empty", null],
  ])("play/pause: %s", (_what, status, slotStatus, action) => {
    const state = initial_playback_state();
    state.status = status;
    state.activeSlot = "b";
    state.slots.b.status = slotStatus;
    state.slots.a.status = "ready";
    expect(play_pause_action(state)).toBe(action);
  });

  it("runs the clock from its anchor and never past the end, and clamps a non-finite value to the start", () => {
    const anchor = { slot: "a" as const, positionSeconds: 10, durationSeconds: 12, capturedAtMs: 1000 };
    expect(extrapolate_position(anchor, 2500)).toBe(11.5);
    expect(extrapolate_position(anchor, 9000)).toBe(12);
    expect(extrapolate_position(anchor, 500)).toBe(10);
    expect(clamp(Number.NaN, 0, 5)).toBe(0);
  });

  it("writes the settings signature with three decimals", () => {
    expect(settings_signature({ trackAVolume: 1, referenceBVolume: 0.4567, loudnessMatchEnabled: true })).toBe("1.000:0.457:true");
  });

  it("tests a drop in CSS pixels, A before B, edges included", () => {
    const cards = { a: { left: 0, top: 100, right: 180, bottom: 200 }, b: { left: 180, top: 100, right: 300, bottom: 200 } };
    expect(drop_target_slot({ x: 400, y: 300 }, 2, cards)).toBe("b");
    expect(drop_target_slot({ x: 400, y: 300 }, 1, cards)).toBeNull();
    expect(drop_target_slot({ x: 180, y: 200 }, 1, cards)).toBe("a");
    expect(drop_target_slot({ x: 301, y: 150 }, 1, cards)).toBeNull();
    expect(drop_target_slot({ x: 150, y: 150 }, 0, { a: null, b: cards.b })).toBeNull();
  });

  it("never draws the ready count or a failed load as anything but what it is", () => {
    expect([0, 1, 2].map(setup_count_tone)).toEqual(["neutral", "neutral", "success"]);
    const loaded = status_line("idle", "Reference loaded");
    expect(player_status_line(loaded, null)).toBe(loaded);
    expect(player_status_line(loaded, "Audio file is corrupted or unreadable.")).toEqual({
      text: "Audio file is corrupted or unreadable.",
      tone: "danger",
    });
  });

  // A screen entered again finds the engine's slots as they were left: its line says what they hold.
  it.each<[string, Partial<PlaybackSlotState>, Partial<PlaybackSlotState>, ReturnType<typeof resting_status>]>([
    ["nothing loaded", {}, {}, { key: "reference.ready" }],
    ["A ready", { status: "ready", loadedPath: "/m/a.wav" }, {}, { key: "reference.slotLoaded", slot: "a" }],
    ["only B ready", {}, { status: "ready", loadedPath: "/m/b.wav" }, { key: "reference.slotLoaded", slot: "b" }],
    ["both ready", { status: "ready", loadedPath: "/m/a.wav" }, { status: "ready", loadedPath: "/m/b.wav" }, { key: "reference.pairLoaded" }],
    [
      "A ready, B holding a file it cannot play",
      { status: "ready", loadedPath: "/m/a.wav" },
      { status: "unsupported", loadedPath: "/m/b.ogg", lastError: "Unsupported audio data" },
      { key: "reference.slotStatusResult", slot: "b", status: "unsupported" },
    ],
    ["A gone since it was loaded", { status: "unavailable", loadedPath: "/m/a.wav" }, {}, { key: "reference.slotStatusResult", slot: "a", status: "unavailable" }],
  ])("the resting line with %s", (_what, a, b, expected) => {
    const state = initial_playback_state();
    state.slots.a = { ...state.slots.a, ...a };
    state.slots.b = { ...state.slots.b, ...b };
    expect(resting_status(state)).toEqual(expected);
  });

  it("maps keys and leaves controls alone", () => {
    expect(["Space", "KeyS", "KeyA", "KeyB"].map((code) => player_key_action({ code, key: code === "Space" ? " " : code.slice(3).toLowerCase() }))).toEqual([
      "toggle",
      "stop",
      "selectA",
      "selectB",
    ]);
    expect([player_key_action({ code: "ArrowLeft", key: "ArrowLeft" }), player_key_action({ code: "KeyX", key: "x" })]).toEqual(["back", null]);
    document.body.innerHTML = `<div id="plain"><span id="inner"></span></div><button id="b"><span id="in-button"></span></button><div role="slider" id="s"></div><div contenteditable="true" id="c"></div>`;
    const verdicts = ["inner", "b", "in-button", "s", "c"].map((id) => is_interactive_target(document.getElementById(id)));
    expect(verdicts).toEqual([false, true, true, true, true]);
  });
});

const input = (patch: Partial<ComparisonInput>): ComparisonInput => ({
  integratedLufs: -14,
  truePeakDbtp: -1,
  loudnessRangeLu: 7,
  rmsDbfs: -17,
  stereoCorrelation: 0.5,
  format: "wav",
  bitDepth: 24,
  sampleRate: 48000,
  durationSeconds: 185,
  ...patch,
});

describe("A/B measurements", () => {
  it("places values on the fixed rails, unrounded, and leaves a missing value off its rail", () => {
    const rows = ab_overview_rows(input({ integratedLufs: -12.5, truePeakDbtp: -0.3 }), input({ integratedLufs: -40, stereoCorrelation: null }));
    const byId = Object.fromEntries(rows.map((row) => [row.id, row]));
    expect(byId.loudness.aPercent).toBe(70);
    expect(byId.loudness.bPercent).toBe(0);
    expect(byId.truePeak.aPercent).toBeCloseTo(81.4286, 3);
    expect(byId.stereo.bPercent).toBeNull();
    expect(format_comparison_value(byId.stereo.b, byId.stereo.decimals, byId.stereo.suffix)).toBe("--");
    expect(format_comparison_value(-12.5, 1, " LUFS")).toBe("-12.5 LUFS");
  });

  it.each([
    [-1.0, -1.04, 0.05, true, "same"],
    [-1.0, -1.1, 0.05, true, "b"],
    [-9, -14, 0.1, false, "a"],
    [null, -14, 0.1, false, "unavailable"],
  ])("compares %s and %s (tolerance %s, inverted %s) as %s", (x, y, tolerance, inverted, winner) => {
    expect(compare_values(x, y, tolerance, inverted)).toBe(winner);
  });

  it("counts profile mismatches under each policy", () => {
    const apple = get_delivery_target("appleMusic");
    expect(profile_mismatch_count(input({ bitDepth: 16 }), apple)).toBe(profile_mismatch_count(input({}), apple)! + 1);
    expect(profile_mismatch_count(input({ bitDepth: null }), apple)).toBeNull();
    expect([policy_accepts(22050, [44100, 48000], "minimum"), policy_accepts(96000, [44100, 48000], "minimum")]).toEqual([false, true]);
    expect([policy_accepts(88200, [44100, 48000], "listed"), policy_accepts(7, [], "native")]).toEqual([false, true]);
  });

  it("draws the conclusions, closerProfile unavailable when a bit depth is unknown", () => {
    const conclusions = master_conclusions(input({ integratedLufs: -9, bitDepth: null }), input({ truePeakDbtp: -1.04 }), "appleMusic");
    expect(conclusions.map((c) => c.winner)).toEqual(["a", "same", "same", "unavailable"]);
    expect(master_conclusions(input({ bitDepth: 16 }), input({}), "appleMusic")[3].winner).toBe("b");
  });

  it("takes rate and duration from the inspected file when there is one", () => {
    const state = slot({ sampleRate: 44100, durationSeconds: 10, integratedLufs: -9 });
    const info = { format: "flac", bitDepth: 24, sampleRate: 96000, durationSeconds: 12.5 } as AudioFileInfo;
    expect(slot_comparison_input(state, info)).toMatchObject({ format: "flac", bitDepth: 24, sampleRate: 96000, durationSeconds: 12.5, integratedLufs: -9 });
    expect(slot_comparison_input(state, null)).toMatchObject({ format: null, bitDepth: null, sampleRate: 44100, durationSeconds: 10 });
  });
});

const spectrum = (levels: number[]): FileSpectrum => ({
  sampleRate: 48000,
  analyzedSeconds: 30,
  levelDbfs: -20,
  bins: levels.map((relativeDb, index) => ({ frequencyHz: 20 * 10 ** index, relativeDb })),
  bands: [],
});

describe("spectrum chart", () => {
  it.each([
    [[-20, -5], -24, 0],
    [[-10, -2], -18, 6],
    [[-80, 40], -72, 30],
    [[], -48, 12],
  ])("builds the level axis of bins %j as %s..%s", (levels, minimumDb, maximumDb) => {
    expect(spectrum_scale(spectrum(levels), spectrum([]))).toEqual({ minimumDb, maximumDb });
  });

  it("places frequencies on the log axis and levels on the plot", () => {
    expect([frequency_to_x(10), frequency_to_x(20000), frequency_to_x(40000)]).toEqual([48, 704, 704]);
    expect(frequency_to_x(632.46)).toBeCloseTo(376, 2);
    const scale = { minimumDb: -24, maximumDb: 0 };
    expect([level_to_y(0, scale), level_to_y(-24, scale), level_to_y(-12, scale)]).toEqual([18, 258, 138]);
    expect(spectrum_path(spectrum([0, -24, -12]), scale)).toBe("M48,18 L266.7,258 L485.3,138");
    expect(spectrum_path(spectrum([0]), { minimumDb: 0, maximumDb: 0 })).toBe("");
  });

  it.each([
    [0.74, "similar", 0],
    [-3, "b", 12.5],
    [15, "a", 50],
    [null, "unavailable", 0],
  ])("reads a band difference of %s dB as %s with a %s%% bar", (differenceDb, side, bar) => {
    const band = { id: "low", differenceDb };
    expect([band_side(band), band_bar_percent(band)]).toEqual([side, bar]);
  });
});

const reference = (patch: Partial<ReferenceEntry>): ReferenceEntry =>
  ({ id: "r", path: "/r.wav", fileName: "r.wav", title: "", artist: "", tags: [], comment: "", ...patch }) as ReferenceEntry;

describe("reference library text rules", () => {
  it("parses tags: trimmed, blanks and repeats dropped, the first spelling kept, at most 20", () => {
    expect(parse_reference_tags("  Pop , vocal,POP, ,  wide ")).toEqual(["Pop", "vocal", "wide"]);
    const many = Array.from({ length: 25 }, (_, i) => `t${i}`).join(",");
    expect(parse_reference_tags(many)).toEqual(Array.from({ length: 20 }, (_, i) => `t${i}`));
  });

  it("searches without accents, case or extra blanks, every word anywhere", () => {
    expect(normalize_search_text("  CAFÉ \t  mix ")).toBe("cafe mix");
    const entries = [
      reference({ id: "1", title: "Cafe Mix" }),
      reference({ id: "2", title: "Other", tags: ["cafe"], fileName: "mix_v2.wav" }),
      reference({ id: "3", title: "Café only" }),
    ];
    expect(filter_references(entries, "  CAFÉ   mix ").map((e) => e.id)).toEqual(["1", "2"]);
    expect(filter_references(entries, "   ").map((e) => e.id)).toEqual(["1", "2", "3"]);
  });

  it.each([
    [".hidden", ".hidden"],
    ["song.final.wav", "song.final"],
    ["noext", "noext"],
  ])("titles %s as %s", (name, title) => {
    expect(strip_extension(name)).toBe(title);
  });

  it("forms reference job ids from the time and the random fraction's hex digits", () => {
    expect(reference_job_id(1700, 0.5)).toBe("reference-1700-8");
  });
});

describe("the polled playback state", () => {
  const playing = (a: number, b = 0, patch: Partial<PlaybackState> = {}): PlaybackState => {
    const state = initial_playback_state();
    return {
      ...state,
      status: "playing",
      ...patch,
      slots: {
        a: { ...state.slots.a, status: "ready", durationSeconds: 180, positionSeconds: a },
        b: { ...state.slots.b, status: "ready", durationSeconds: 120, positionSeconds: b },
      },
    };
  };

  it.each([
    ["a position within its second", playing(10.1), playing(10.9), false],
    ["the active slot's clock turns", playing(10.9), playing(11.1), true],
    ["the other slot's clock turns", playing(10.1, 3.9), playing(10.2, 4.0), true],
    ["the engine stops", playing(10.1), playing(10.2, 0, { status: "paused" }), true],
    ["the loudness match changes", playing(10.1), playing(10.2, 0, { loudnessMatchEnabled: true }), true],
    ["an error arrives", playing(10.1), playing(10.2, 0, { lastError: "device lost" }), true],
  ] as const)("%s: shown again %s", (_, shown, polled, changes) => {
    expect(poll_changes_view(shown, polled)).toBe(changes);
  });

  it.each([
    ["the clocks turn", playing(10.9, 3.9), playing(12.1, 5.0), false],
    ["the engine stops at the end", playing(10.1), playing(180, 0, { status: "stopped" }), true],
    ["an error arrives", playing(10.1), playing(10.2, 0, { lastError: "device lost" }), true],
  ] as const)("while the page is hidden, %s: shown again %s", (_, shown, polled, changes) => {
    expect(poll_changes_view(shown, polled, true)).toBe(changes);
  });

  it("a jump starts from the newest answer run on to now, or from the shown state when that answer cannot say", () => {
    const shown = playing(10.1);
    expect(position_now(shown, { state: playing(10.8), atMs: 1000 }, 1500)).toBeCloseTo(11.3, 9);
    expect(position_now(shown, null, 1500)).toBe(10.1);
    expect(position_now(shown, { state: playing(10.8, 0, { status: "paused" }), atMs: 1000 }, 1500)).toBe(10.1);
    expect(position_now(shown, { state: playing(10.8, 0, { activeSlot: "b" }), atMs: 1000 }, 1500)).toBe(10.1);
  });
});
