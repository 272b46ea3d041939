import { act, render, screen } from "@testing-library/react";
import { Profiler } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { FollowedAnalysisProgress } from "./AnalysisProgress";
import { create_progress_feed } from "./progressFeed";
import { fake_animation_frames } from "../shell/testFrames";

describe("the followed progress bar", () => {
  afterEach(() => vi.unstubAllGlobals());

  it("renders once for a burst of events, in the frame after it, and its screen not at all", () => {
    const frames = fake_animation_frames();
    const feed = create_progress_feed(0);
    const renders = { bar: 0, screen: 0 };
    render(
      <Profiler id="screen" onRender={() => (renders.screen += 1)}>
        <div>
          <Profiler id="bar" onRender={() => (renders.bar += 1)}>
            <FollowedAnalysisProgress language="en" feed={feed} />
          </Profiler>
        </div>
      </Profiler>,
    );
    const bar = screen.getByRole("progressbar");
    const before = { ...renders };
    act(() => {
      for (let event = 1; event <= 1000; event += 1) feed.set(event / 2000);
    });
    expect(bar.getAttribute("aria-valuenow")).toBe("0");
    expect(renders).toEqual(before);
    act(() => frames.run());
    expect(bar.getAttribute("aria-valuenow")).toBe("50");
    expect(renders.bar - before.bar).toBe(1);
    // The outer profiler counts the bar's commits too: nothing else of the screen rendered.
    expect(renders.screen - before.screen).toBe(1);
  });
});
