import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { join_class_names, roving_index } from "./helpers";
import { UiButton, UiIconButton } from "./UiButton";
import { UiDisclosure } from "./UiDisclosure";
import { UiCheckbox, UiSelect, UiTextInput } from "./UiField";
import { UiInlineStatus } from "./UiInlineStatus";
import { UiName, UiNamedText } from "./UiName";
import { UiProgressRow } from "./UiProgressRow";
import { UiSegmentedControl } from "./UiSegmentedControl";
import { UiTabs } from "./UiTabs";
import { UiToast } from "./UiToast";

describe("helpers", () => {
  it.each([
    ["ArrowRight", 0, 3, 1],
    ["ArrowRight", 2, 3, 0],
    ["ArrowLeft", 0, 3, 2],
    ["ArrowLeft", 2, 3, 1],
    ["Home", 2, 3, 0],
    ["End", 0, 3, 2],
    ["ArrowDown", 0, 3, null],
    ["Enter", 1, 3, null],
    ["ArrowRight", 0, 0, null],
    ["ArrowRight", 3, 3, null],
    ["ArrowLeft", -1, 3, null],
    ["ArrowRight", 0, 1, 0],
  ])("roving_index(%s, %s, %s) = %s", (key, index, count, expected) => {
    expect(roving_index(key, index, count)).toBe(expected);
  });

  it("joins the non-empty class names", () => {
    expect(join_class_names("a", "", undefined, "b", false, null)).toBe("a b");
    expect(join_class_names()).toBe("");
  });
});

function Segmented({ disabledValue }: { disabledValue?: string }) {
  const [value, setValue] = useState("b");
  return (
    <UiSegmentedControl
      activeValue={value}
      ariaLabel="Mode"
      onChange={setValue}
      options={["a", "b", "c"].map((option) => ({ value: option, label: option.toUpperCase(), disabled: option === disabledValue }))}
    />
  );
}

function Tabs({ disabledId, onChange }: { disabledId?: string; onChange?: (id: string) => void }) {
  const [active, setActive] = useState("one");
  return (
    <UiTabs
      activeId={active}
      ariaLabel="Views"
      idPrefix="views"
      panelId="views-panel"
      onChange={(id) => {
        setActive(id);
        onChange?.(id);
      }}
      items={["one", "two", "three"].map((id) => ({ id, label: id, disabled: id === disabledId }))}
    />
  );
}

describe("UiSegmentedControl", () => {
  it("marks the active option and writes the option count for the style sheet", () => {
    render(<Segmented />);
    const group = screen.getByRole("group", { name: "Mode" });
    expect(group.className).toBe("ui-segmented-control");
    expect(group.style.getPropertyValue("--ui-option-count")).toBe("3");
    expect(group.getAttribute("style")).toBe("--ui-option-count: 3;");
    const b = screen.getByRole("button", { name: "B" });
    expect(b.getAttribute("aria-pressed")).toBe("true");
    expect(b.getAttribute("data-active")).toBe("true");
    expect(screen.getByRole("button", { name: "A" }).getAttribute("data-active")).toBe("false");
  });

  it("chooses with clicks and roving keys, wrapping at both ends", () => {
    render(<Segmented />);
    fireEvent.click(screen.getByRole("button", { name: "C" }));
    expect(screen.getByRole("button", { name: "C" }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.keyDown(screen.getByRole("button", { name: "C" }), { key: "ArrowRight" });
    const a = screen.getByRole("button", { name: "A" });
    expect(a.getAttribute("aria-pressed")).toBe("true");
    expect(document.activeElement).toBe(a);
    fireEvent.keyDown(a, { key: "End" });
    expect(screen.getByRole("button", { name: "C" }).getAttribute("aria-pressed")).toBe("true");
  });

  it("leaves choice and focus alone when the key lands on a disabled option", () => {
    render(<Segmented disabledValue="c" />);
    const b = screen.getByRole("button", { name: "B" });
    b.focus();
    const event = fireEvent.keyDown(b, { key: "ArrowRight" });
    expect(event).toBe(false); // the default was prevented all the same
    expect(b.getAttribute("aria-pressed")).toBe("true");
    expect(document.activeElement).toBe(b);
  });
});

// A screen whose options are all disabled while the command an option sent runs, as Compare's A/B switch is.
function BusySegmented({ onChange }: { onChange: (value: string) => void }) {
  const [value, setValue] = useState("a");
  const [busy, setBusy] = useState(false);
  return (
    <>
      <UiSegmentedControl
        activeValue={value}
        ariaLabel="Slot"
        onChange={(next) => {
          onChange(next);
          setValue(next);
          setBusy(true);
        }}
        options={["a", "b"].map((option) => ({ value: option, label: option.toUpperCase(), disabled: busy }))}
      />
      <button type="button" onClick={() => setBusy(false)}>
        answer
      </button>
    </>
  );
}

describe("UiSegmentedControl while its command runs", () => {
  it("keeps the focus on the option the keyboard used, ignores presses and is disabled for real elsewhere", () => {
    const onChange = vi.fn();
    render(<BusySegmented onChange={onChange} />);
    const [a, b] = ["A", "B"].map((name) => screen.getByRole<HTMLButtonElement>("button", { name }));
    b.focus();
    fireEvent.click(b);
    // The focused option stays focusable and says it waits; the other one is disabled.
    expect(document.activeElement).toBe(b);
    expect([b.disabled, b.getAttribute("aria-disabled"), b.getAttribute("aria-busy")]).toEqual([false, "true", "true"]);
    expect(a.disabled).toBe(true);
    fireEvent.click(b);
    fireEvent.keyDown(b, { key: "ArrowLeft" });
    expect(onChange.mock.calls).toEqual([["b"]]);
    // Answered, both options act again and the focus has not moved.
    fireEvent.click(screen.getByRole("button", { name: "answer" }));
    b.focus();
    fireEvent.keyDown(b, { key: "ArrowLeft" });
    expect(onChange.mock.calls).toEqual([["b"], ["a"]]);
    expect(document.activeElement).toBe(a);
  });
});

// A form whose fields are all disabled while the change one of them sent runs.
function BusyFields({ onChange }: { onChange: (what: string) => void }) {
  const [busy, setBusy] = useState(false);
  const changed = (what: string) => {
    onChange(what);
    setBusy(true);
  };
  return (
    <>
      <UiCheckbox aria-label="box" checked={false} disabled={busy} onChange={() => changed("box")} />
      <UiSelect aria-label="choice" value="a" disabled={busy} onChange={(event) => changed(event.target.value)}>
        <option value="a">a</option>
        <option value="b">b</option>
      </UiSelect>
      <UiTextInput aria-label="text" value="" disabled={busy} onChange={() => undefined} onKeyDown={() => changed("text")} />
      <button type="button" onClick={() => setBusy(false)}>
        answer
      </button>
    </>
  );
}

describe("UiCheckbox, UiSelect and UiTextInput while their change runs", () => {
  it.each([
    ["the box", "box", (element: HTMLElement) => fireEvent.click(element), "box"],
    ["the select", "choice", (element: HTMLElement) => fireEvent.change(element, { target: { value: "b" } }), "b"],
    ["the text field", "text", (element: HTMLElement) => fireEvent.keyDown(element, { key: "Enter" }), "text"],
  ] as const)("%s keeps the focus, takes no second change and leaves the others disabled", (_, name, act, value) => {
    const onChange = vi.fn();
    render(<BusyFields onChange={onChange} />);
    const used = screen.getByLabelText<HTMLInputElement>(name);
    used.focus();
    act(used);
    expect(document.activeElement).toBe(used);
    expect([used.disabled, used.getAttribute("aria-busy")]).toEqual([false, "true"]);
    if (name === "text") expect(used.readOnly).toBe(true);
    for (const other of ["box", "choice", "text"].filter((each) => each !== name)) {
      expect(screen.getByLabelText<HTMLInputElement>(other).disabled, other).toBe(true);
    }
    if (name !== "text") act(used);
    expect(onChange.mock.calls).toEqual([[value]]);
    fireEvent.click(screen.getByRole("button", { name: "answer" }));
    expect([used.disabled, used.getAttribute("aria-busy")]).toEqual([false, null]);
  });
});

describe("UiTabs", () => {
  it("wires ids, selection and the roving tab stop", () => {
    render(<Tabs />);
    const list = screen.getByRole("tablist", { name: "Views" });
    expect(list.style.getPropertyValue("--ui-tab-count")).toBe("3");
    const one = screen.getByRole("tab", { name: "one" });
    expect(one.id).toBe("views-one");
    expect(one.getAttribute("aria-controls")).toBe("views-panel");
    expect(one.getAttribute("aria-selected")).toBe("true");
    expect(one.tabIndex).toBe(0);
    expect(screen.getByRole("tab", { name: "two" }).tabIndex).toBe(-1);
  });

  it("ArrowLeft on the first tab chooses the last; End the last; ArrowDown is left to the browser", () => {
    const onChange = vi.fn();
    render(<Tabs onChange={onChange} />);
    fireEvent.keyDown(screen.getByRole("tab", { name: "one" }), { key: "ArrowLeft" });
    const three = screen.getByRole("tab", { name: "three" });
    expect(three.getAttribute("aria-selected")).toBe("true");
    expect(document.activeElement).toBe(three);
    fireEvent.keyDown(three, { key: "Home" });
    expect(onChange.mock.calls.map((call) => call[0])).toEqual(["three", "one"]);
    fireEvent.keyDown(screen.getByRole("tab", { name: "one" }), { key: "End" });
    expect(onChange).toHaveBeenLastCalledWith("three");
    const notHandled = fireEvent.keyDown(screen.getByRole("tab", { name: "three" }), { key: "ArrowDown" });
    expect(notHandled).toBe(true);
    expect(onChange).toHaveBeenCalledTimes(3);
  });

  it("does not move onto a disabled tab", () => {
    const onChange = vi.fn();
    render(<Tabs disabledId="two" onChange={onChange} />);
    fireEvent.keyDown(screen.getByRole("tab", { name: "one" }), { key: "ArrowRight" });
    expect(onChange).not.toHaveBeenCalled();
    expect(screen.getByRole("tab", { name: "one" }).getAttribute("aria-selected")).toBe("true");
  });
});

describe("UiProgressRow", () => {
  it.each([
    [0.004, "0"],
    [0.996, "100"],
    [1.7, "100"],
    [-0.2, "0"],
    [0.425, "43"],
  ])("%s shows %s%%", (value, percent) => {
    render(<UiProgressRow label="Analysis progress" value={value} />);
    const bar = screen.getByRole("progressbar", { name: "Analysis progress" });
    expect(bar.className).toBe("progress-row");
    expect(bar.getAttribute("aria-valuenow")).toBe(percent);
    expect(bar.getAttribute("aria-valuetext")).toBe(`${percent}%`);
    expect(bar.getAttribute("aria-valuemin")).toBe("0");
    expect(bar.getAttribute("aria-valuemax")).toBe("100");
    expect(bar.textContent).toBe(`${percent}%`);
    const fill = bar.querySelector<HTMLElement>(".progress-track__bar");
    expect(fill?.style.getPropertyValue("--progress-value")).toBe(`${percent}%`);
  });
});

describe("UiToast, buttons, status and disclosure", () => {
  it("announces danger as an alert and other tones as a status", () => {
    const onDismiss = vi.fn();
    const { rerender } = render(
      <UiToast tone="danger" dismissLabel="Dismiss notification" onDismiss={onDismiss}>
        Disk full
      </UiToast>,
    );
    const alert = screen.getByRole("alert");
    expect(alert.getAttribute("data-tone")).toBe("danger");
    expect(alert.getAttribute("aria-atomic")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss notification" }));
    expect(onDismiss).toHaveBeenCalledTimes(1);
    rerender(
      <UiToast tone="success" dismissLabel="Dismiss notification" onDismiss={onDismiss}>
        Saved
      </UiToast>,
    );
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByRole("status").querySelector(".ui-toast__message")?.textContent).toBe("Saved");
  });

  it("gives buttons their variant classes, type and forwarded reference", () => {
    let element: HTMLButtonElement | null = null;
    render(
      <>
        <UiButton variant="primary" className="extra" ref={(node) => {
          element = node;
        }}>
          Go
        </UiButton>
        <UiIconButton aria-label="Open commands">
          <svg />
        </UiIconButton>
      </>,
    );
    const go = screen.getByRole("button", { name: "Go" });
    expect(go.className).toBe("ui-button ui-button--primary extra");
    expect(go.getAttribute("type")).toBe("button");
    expect(element).toBe(go);
    const icon = screen.getByRole("button", { name: "Open commands" });
    expect(icon.className).toBe("ui-button ui-button--secondary ui-icon-button");
    expect(icon.getAttribute("title")).toBe("Open commands");
  });

  it("renders the inline status and the disclosure", () => {
    render(
      <>
        <UiInlineStatus tone="warning">Careful</UiInlineStatus>
        <UiDisclosure title="Technical data" meta="12">
          body
        </UiDisclosure>
      </>,
    );
    const status = screen.getByRole("status");
    expect(status.getAttribute("data-tone")).toBe("warning");
    const summary = document.querySelector("summary.ui-disclosure__summary");
    expect(summary?.querySelector(".ui-disclosure__title")?.textContent).toBe("Technical data");
    expect(summary?.querySelector("strong.ui-disclosure__meta")?.textContent).toBe("12");
  });
});

describe("UiName and UiNamedText", () => {
  const RLO = "\u202E";

  it("shows a name as an isolated bdi run with its class", () => {
    const { container } = render(
      <p>
        Saved: <UiName className="extra">{`mix${RLO}vaw.exe`}</UiName> today
      </p>,
    );
    const name = container.querySelector("bdi");
    expect(name?.className).toBe("ui-name extra");
    expect(name?.textContent).toBe(`mix${RLO}vaw.exe`);
    expect(container.querySelector("p")?.textContent).toBe(`Saved: mix${RLO}vaw.exe today`);
  });

  it.each([
    ["Saved in “{project}”", { project: "Night" }, ["Saved in “", "[Night]", "”"]],
    ["«{project}» и «{project}»", { project: "Ночь" }, ["«", "[Ночь]", "» и «", "[Ночь]", "»"]],
    ["{a} → {b}", { a: "one", b: "two" }, ["[one]", " → ", "[two]"]],
    ["{unknown} stays", { project: "x" }, ["{unknown} stays"]],
    ["No placeholder", { project: "x" }, ["No placeholder"]],
    ["{project}", { project: "{project}" }, ["[{project}]"]],
  ])("%s fills its placeholders with isolated names only", (text, names, parts) => {
    const { container } = render(
      <span>
        <UiNamedText text={text} names={names} />
      </span>,
    );
    const holder = container.querySelector("span")!;
    holder.normalize();
    const shown = [...holder.childNodes]
      .map((node) => (node instanceof HTMLElement && node.tagName === "BDI" ? `[${node.textContent}]` : node.textContent))
      .filter((part) => part !== "");
    expect(shown).toEqual(parts);
  });
});
