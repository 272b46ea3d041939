import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { busy_control_attributes } from "./busyControl";
import { UiButton } from "./UiButton";

describe("a control that cannot act right now", () => {
  it.each([
    // disabled, busy, focused -> disabled for real, said busy
    [false, false, false, false, false],
    [false, false, true, false, false],
    [true, false, false, true, false],
    [true, false, true, false, true],
    [false, true, false, false, true],
    [true, true, false, false, true],
  ])("disabled %s, busy %s, focused %s: disabled %s, busy %s", (disabled, busy, focused, realDisabled, saysBusy) => {
    const shown = busy_control_attributes({ disabled, busy, focused });
    expect(shown.disabled).toBe(realDisabled);
    expect(shown.inactive).toBe(saysBusy);
    expect(shown["aria-busy"] === true).toBe(saysBusy);
    expect(shown["aria-disabled"] === true).toBe(saysBusy);
  });
});

/** A button whose command runs until `finish` is pressed, disabled meanwhile as a screen's busy flag does. */
function Command({ onRun }: { onRun: () => void }) {
  const [running, setRunning] = useState(false);
  return (
    <form
      onSubmit={(event) => {
        event.preventDefault();
        onRun();
        setRunning(true);
      }}
    >
      <input aria-label="name" />
      <UiButton type="submit" disabled={running}>
        save
      </UiButton>
      <button type="button" onClick={() => setRunning(false)}>
        finish
      </button>
    </form>
  );
}

describe("UiButton while its command runs", () => {
  it("keeps the focus, says it is busy and ignores presses, then acts again", () => {
    const run = vi.fn();
    render(<Command onRun={run} />);
    const save = screen.getByRole("button", { name: "save" }) as HTMLButtonElement;
    act(() => save.focus());
    fireEvent.click(save);
    expect(run).toHaveBeenCalledTimes(1);
    expect(document.activeElement).toBe(save);
    expect(save.disabled).toBe(false);
    expect(save.getAttribute("aria-disabled")).toBe("true");
    expect(save.getAttribute("aria-busy")).toBe("true");
    expect(save.dataset.busy).toBe("true");
    fireEvent.click(save);
    // Enter in a field submits a form through a click on its default button: ignored as well.
    fireEvent.click(save);
    expect(run).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "finish" }));
    act(() => save.focus());
    expect(save.getAttribute("aria-disabled")).toBeNull();
    fireEvent.click(save);
    expect(run).toHaveBeenCalledTimes(2);
  });

  it("is disabled for real once the focus has left it", () => {
    render(<Command onRun={() => undefined} />);
    const save = screen.getByRole("button", { name: "save" }) as HTMLButtonElement;
    act(() => save.focus());
    fireEvent.click(save);
    act(() => screen.getByRole("textbox", { name: "name" }).focus());
    expect(save.disabled).toBe(true);
    expect(save.getAttribute("aria-busy")).toBeNull();
  });

  it("a disabled button that never had the focus stays disabled", () => {
    render(<UiButton disabled>idle</UiButton>);
    expect((screen.getByRole("button", { name: "idle" }) as HTMLButtonElement).disabled).toBe(true);
  });
});
