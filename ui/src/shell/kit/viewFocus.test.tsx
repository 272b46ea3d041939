import { act, fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import { describe, expect, it } from "vitest";
import { focus_was_lost, useFocusNet, useViewFocus, view_focus_target } from "./viewFocus";

type Step = "first" | "second" | "plain";

/** Two views that replace each other in place, as a workspace's views do. */
function Views({ start = "first" as Step }) {
  const [step, setStep] = useState<Step>(start);
  const [asked, setAsked] = useState(false);
  const [answered, setAnswered] = useState(false);
  const ref = useRef<HTMLElement>(null);
  useViewFocus(ref, `${step}:${asked}:${answered}`, asked ? ".successor" : undefined);
  return (
    <>
      <input aria-label="elsewhere" />
      <button type="button" onClick={() => setStep("second")}>
        outside
      </button>
      {step === "first" ? (
        <section ref={ref} key="first">
          <h2>First view</h2>
          {asked ? (
            <button key="go-on" type="button" className="successor" onClick={() => setAsked(false)}>
              go on
            </button>
          ) : (
            <button key="ask" type="button" onClick={() => setAsked(true)}>
              ask
            </button>
          )}
          <button type="button" onClick={() => setStep("second")}>
            next view
          </button>
          <button type="button" onClick={() => setStep("plain")}>
            plain view
          </button>
        </section>
      ) : step === "second" ? (
        <section ref={ref} key="second">
          <p>Second</p>
          <h3>Second view</h3>
          <button type="button" disabled={!answered} onClick={() => setAnswered(false)}>
            continue
          </button>
          <button type="button" onClick={() => setAnswered(true)}>
            answer
          </button>
        </section>
      ) : (
        <section ref={ref} key="plain">
          <p>No heading here</p>
          <button type="button">first control</button>
        </section>
      )}
    </>
  );
}

/** Presses a button the way a keyboard user does: it has the focus when it acts. */
function press(name: string) {
  const button = screen.getByRole("button", { name });
  act(() => button.focus());
  fireEvent.click(button);
}

const focused = () => document.activeElement;

describe("focus when a view changes in place", () => {
  it.each([
    ["next view", "Second view"],
    ["plain view", "first control"],
  ])("the control that left with its view (%s) hands the focus to the new view's %s", (control, target) => {
    render(<Views />);
    press(control);
    expect(focused()).toBe(screen.getByText(target));
  });

  it("a heading takes the focus outside the tab order", () => {
    render(<Views />);
    press("next view");
    const heading = screen.getByRole("heading", { name: "Second view" });
    expect(focused()).toBe(heading);
    expect(heading.getAttribute("tabindex")).toBe("-1");
  });

  it("a removed control hands the focus to its successor, and back", () => {
    render(<Views />);
    press("ask");
    expect(focused()).toBe(screen.getByRole("button", { name: "go on" }));
    press("go on");
    // No successor is named on the way back: the view's heading takes it.
    expect(focused()).toBe(screen.getByRole("heading", { name: "First view" }));
  });

  it("a control disabled under the focus counts as lost", () => {
    render(<Views start="second" />);
    press("answer");
    press("continue");
    expect(focused()).toBe(screen.getByRole("heading", { name: "Second view" }));
  });

  it("a focus the user holds elsewhere stays where it is", () => {
    render(<Views />);
    const elsewhere = screen.getByRole("textbox", { name: "elsewhere" });
    act(() => elsewhere.focus());
    fireEvent.click(screen.getByRole("button", { name: "outside" }));
    expect(screen.getByText("Second view")).toBeTruthy();
    expect(focused()).toBe(elsewhere);
  });

  it("a view that appears before anything had the focus leaves the page alone", () => {
    act(() => (document.activeElement as HTMLElement | null)?.blur());
    const host = document.createElement("div");
    document.body.append(host);
    const button = document.createElement("button");
    host.append(button);
    act(() => button.focus());
    act(() => button.blur());
    // The last focused element is still there and usable: the page's focus was given up, not lost.
    expect(focus_was_lost()).toBe(false);
    host.remove();
    expect(focus_was_lost()).toBe(true);
  });

  it("the target is the preferred element, then a marked one, then a heading, then a control", () => {
    const root = document.createElement("section");
    root.innerHTML = `<button class="first">a</button><h3>title</h3><p data-view-focus tabindex="-1">marked</p><button class="next" disabled>b</button>`;
    document.body.append(root);
    expect(view_focus_target(root, ".next")?.textContent).toBe("marked");
    expect(view_focus_target(root)?.textContent).toBe("marked");
    root.querySelector("[data-view-focus]")?.remove();
    expect(view_focus_target(root)?.textContent).toBe("title");
    root.querySelector("h3")?.remove();
    expect(view_focus_target(root)?.textContent).toBe("a");
    (root.querySelector(".next") as HTMLButtonElement).disabled = false;
    expect(view_focus_target(root, ".next")?.textContent).toBe("b");
    root.remove();
  });
});

type Shown = "list" | "detail" | "empty";

/** A frame with the net, and views that replace each other without a focus rule of their own. */
function Frame() {
  const ref = useRef<HTMLElement>(null);
  useFocusNet(ref);
  const [shown, setShown] = useState<Shown>("list");
  const [rows, setRows] = useState(["one", "two"]);
  return (
    <main ref={ref}>
      <h1 data-view-focus>Frame title</h1>
      <section aria-label="screen">
        <h2>Screen</h2>
        {shown === "list" ? (
          <div className="list">
            <h3>List</h3>
            {rows.map((row) => (
              <button key={row} type="button" onClick={() => setRows((all) => all.filter((other) => other !== row))}>
                remove {row}
              </button>
            ))}
            <button type="button" onClick={() => setShown("detail")}>
              open detail
            </button>
            <button type="button" onClick={() => setShown("empty")}>
              close all
            </button>
          </div>
        ) : shown === "detail" ? (
          <div className="detail">
            <h3>Detail</h3>
          </div>
        ) : null}
      </section>
    </main>
  );
}

/** Lets the net's observer, which runs after the change, do its work. */
const afterChange = () => act(() => new Promise((done) => setTimeout(done, 0)));

describe("the focus net", () => {
  it.each([
    ["remove one", "List"],
    ["open detail", "Detail"],
    ["close all", "Screen"],
  ])("a focus lost by %s goes to the remaining view's heading (%s)", async (control, heading) => {
    render(<Frame />);
    const button = screen.getByRole("button", { name: control });
    act(() => button.focus());
    fireEvent.click(button);
    await afterChange();
    expect(document.activeElement).toBe(screen.getByRole("heading", { name: heading }));
  });

  it("leaves a focus the user holds alone", async () => {
    render(<Frame />);
    const kept = screen.getByRole("button", { name: "remove two" });
    act(() => kept.focus());
    fireEvent.click(screen.getByRole("button", { name: "remove one" }));
    await afterChange();
    expect(document.activeElement).toBe(kept);
  });
});

/** A wizard whose Continue stays while the steps change around it. */
function Wizard({ fromInside }: { fromInside: boolean }) {
  const [step, setStep] = useState(1);
  const ref = useRef<HTMLElement>(null);
  useViewFocus(ref, step, ".step-title", { fromInside });
  return (
    <section ref={ref}>
      <h3 className="step-title">Step {step}</h3>
      <button type="button" onClick={() => setStep((current) => current + 1)}>
        continue
      </button>
    </section>
  );
}

describe("a view of steps around a control that stays", () => {
  it.each([
    [true, "Step 2"],
    [false, "continue"],
  ])("with fromInside %s the focus after Continue is on %s", (fromInside, name) => {
    render(<Wizard fromInside={fromInside} />);
    press("continue");
    expect(document.activeElement?.textContent).toBe(name);
  });
});
