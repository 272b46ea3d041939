import { act, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { first_shown_count, next_shown_count, useGrowingCount } from "./growingList";
import { fake_animation_frames } from "./testFrames";

function Rows({ total, listKey }: { total: number; listKey: string }) {
  const count = useGrowingCount(total, listKey, { first: 16, step: 24 });
  return <ul>{Array.from({ length: count }, (_, index) => <li key={index}>{`${listKey} ${index}`}</li>)}</ul>;
}

const rows = () => screen.queryAllByRole("listitem").length;

describe("a list put on the page in steps", () => {
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    { name: "a short list is whole from the start", total: 12, first: Number.POSITIVE_INFINITY },
    { name: "a list of exactly the first rows is whole", total: 16, first: Number.POSITIVE_INFINITY },
    { name: "a long list starts with its first rows", total: 100, first: 16 },
    { name: "an empty list may still grow", total: 0, first: 16 },
  ])("first rows: $name", ({ total, first }) => {
    expect(first_shown_count(total, { first: 16, step: 24 })).toBe(first);
  });

  it.each([
    { shown: 16, total: 100, next: 40 },
    { shown: 88, total: 100, next: Number.POSITIVE_INFINITY },
    { shown: 76, total: 100, next: Number.POSITIVE_INFINITY },
  ])("after $shown of $total rows the next frame shows $next", ({ shown, total, next }) => {
    expect(next_shown_count(shown, total, { first: 16, step: 24 })).toBe(next);
  });

  it("grows a frame at a time to the whole list, which then stays whole", () => {
    const frames = fake_animation_frames();
    const { rerender } = render(<Rows total={100} listKey="a" />);
    const seen = [rows()];
    while (frames.pending() > 0) {
      act(() => frames.run());
      seen.push(rows());
    }
    expect(seen).toEqual([16, 40, 64, 88, 100]);
    rerender(<Rows total={101} listKey="a" />);
    expect(rows()).toBe(101);
    expect(frames.pending()).toBe(0);
  });

  it("starts again from its first rows for another list, and drops the old list's pending frame", () => {
    const frames = fake_animation_frames();
    const { rerender } = render(<Rows total={100} listKey="a" />);
    act(() => frames.run());
    expect(rows()).toBe(40);
    rerender(<Rows total={60} listKey="b" />);
    expect(rows()).toBe(16);
    expect(screen.getAllByRole("listitem")[0].textContent).toBe("b 0");
    act(() => frames.run());
    act(() => frames.run());
    expect(rows()).toBe(60);
    expect(frames.pending()).toBe(0);
  });
});
