import { describe, expect, it } from "vitest";
import { idle_volume_slider, shown_volume, volume_answered, volume_changed, volume_released, type VolumeSliderState } from "./volumeSlider";

// A slider against a slow engine, driven by a script of steps:
//   "<"      ArrowLeft: the slider steps 0.01 down from the value it shows, then the key comes up (a release)
//   "=0.7"   a drag step to 0.7 (no release)
//   "r"      a release (pointer up, key up or focus lost)
//   "a"      the engine answers the send on its way (and now holds that value)
//   "x"      the engine refuses the send on its way (and keeps what it held)
// The engine starts at 1 with nothing on its way.
function run(script: string) {
  let state: VolumeSliderState = idle_volume_slider;
  let engine = 1;
  let onItsWay = null as number | null;
  const sent: number[] = [];
  const commits: number[] = [];
  const shown: number[] = [];
  const send = (value: number | null) => {
    if (value === null) return;
    expect(onItsWay, "two sends on their way at once").toBeNull();
    onItsWay = value;
    sent.push(value);
  };
  const release = () => {
    const released = volume_released(state);
    state = released.state;
    if (released.commit !== null) commits.push(released.commit);
  };
  const change = (value: number) => {
    const step = volume_changed(state, value);
    state = step.state;
    send(step.send);
    shown.push(shown_volume(state, engine));
  };
  for (const step of script.split(" ").filter(Boolean)) {
    if (step === "<") {
      change(Math.round((shown_volume(state, engine) - 0.01) * 100) / 100);
      release();
    } else if (step.startsWith("=")) {
      change(Number(step.slice(1)));
    } else if (step === "r") {
      release();
    } else {
      expect(onItsWay, `an answer with nothing on its way in "${script}"`).not.toBeNull();
      if (step === "a") engine = onItsWay ?? engine;
      onItsWay = null;
      const answer = volume_answered(state);
      state = answer.state;
      send(answer.send);
      if (answer.settled) expect(onItsWay).toBeNull();
    }
  }
  return { sent, commits, shown, engine, finalShown: shown_volume(state, engine), state };
}

const tenPresses = Array.from({ length: 10 }, () => "<").join(" ");

describe("volume slider against a slow engine", () => {
  it.each([
    {
      name: "ten presses before any answer step from the shown value and send the first and the last",
      script: `${tenPresses} a a`,
      sent: [0.99, 0.9],
      commits: [0.99, 0.98, 0.97, 0.96, 0.95, 0.94, 0.93, 0.92, 0.91, 0.9],
      engine: 0.9,
      finalShown: 0.9,
    },
    {
      name: "ten presses, each answered before the next",
      script: Array.from({ length: 10 }, () => "< a").join(" "),
      sent: [0.99, 0.98, 0.97, 0.96, 0.95, 0.94, 0.93, 0.92, 0.91, 0.9],
      commits: [0.99, 0.98, 0.97, 0.96, 0.95, 0.94, 0.93, 0.92, 0.91, 0.9],
      engine: 0.9,
      finalShown: 0.9,
    },
    {
      name: "ten presses with answers arriving now and then",
      script: "< < < a < < a < < < a < < a a",
      sent: [0.99, 0.97, 0.95, 0.92, 0.9],
      commits: [0.99, 0.98, 0.97, 0.96, 0.95, 0.94, 0.93, 0.92, 0.91, 0.9],
      engine: 0.9,
      finalShown: 0.9,
    },
    {
      name: "a drag coalesces to the newest value and commits once on release",
      script: "=0.9 =0.8 =0.7 =0.6 a a r r",
      sent: [0.9, 0.6],
      commits: [0.6],
      engine: 0.6,
      finalShown: 0.6,
    },
    {
      name: "a drag released before the engine answers commits the released value",
      script: "=1.2 =1.5 r a a",
      sent: [1.2, 1.5],
      commits: [1.5],
      engine: 1.5,
      finalShown: 1.5,
    },
    {
      name: "a release without a change commits nothing",
      script: "r =0.5 a r r",
      sent: [0.5],
      commits: [0.5],
      engine: 0.5,
      finalShown: 0.5,
    },
    {
      name: "a refused send with nothing waiting shows the engine's value again",
      script: "< x",
      sent: [0.99],
      commits: [0.99],
      engine: 1,
      finalShown: 1,
    },
    {
      name: "a refused send still lets the newest value out",
      script: "< < x a",
      sent: [0.99, 0.98],
      commits: [0.99, 0.98],
      engine: 0.98,
      finalShown: 0.98,
    },
  ])("$name", ({ script, sent, commits, engine, finalShown }) => {
    const outcome = run(script);
    expect(outcome.sent).toEqual(sent);
    expect(outcome.commits).toEqual(commits);
    expect(outcome.engine).toBe(engine);
    expect(outcome.finalShown).toBe(finalShown);
    expect(outcome.state).toEqual(idle_volume_slider);
  });

  it("shows every pressed value at once, whatever the engine answered so far", () => {
    expect(run(`${tenPresses}`).shown).toEqual([0.99, 0.98, 0.97, 0.96, 0.95, 0.94, 0.93, 0.92, 0.91, 0.9]);
    expect(run("< < a < a a <").shown).toEqual([0.99, 0.98, 0.97, 0.96]);
  });
});
