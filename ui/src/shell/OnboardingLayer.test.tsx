import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { OnboardingLayer, type OnboardingLayerProps } from "./OnboardingLayer";

const noop = () => undefined;

function layer(stepIndex: number): OnboardingLayerProps {
  return {
    state: { kind: "tour", mode: "overview", stepIndex },
    language: "en",
    reduceMotion: true,
    onStartFirstTrack: noop,
    onStartOverview: noop,
    onNext: noop,
    onBack: noop,
    onSkip: noop,
    onClose: noop,
  };
}

function anchor(name: string, inner: string): HTMLElement {
  const element = document.createElement("div");
  element.setAttribute("data-tour", name);
  element.innerHTML = inner;
  document.body.appendChild(element);
  return element;
}

async function frames(ms = 100) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  document.querySelectorAll("[data-tour]").forEach((element) => element.remove());
});

describe("tour anchor", () => {
  it("follows a screen that replaces its anchor element, and leaves the focus the screen gave itself", async () => {
    // Step 7 of the overview points at the projects' start; its empty state gives way to the name field.
    const empty = anchor("projects-start", "<button>New project</button>");
    render(<OnboardingLayer {...layer(6)} />);
    await frames();
    expect(empty.getAttribute("data-tour-active")).toBe("true");
    expect(document.activeElement?.textContent).toBe("Next");

    empty.remove();
    const form = anchor("projects-start", '<input aria-label="Project name" />');
    const field = screen.getByRole("textbox", { name: "Project name" });
    field.focus();
    await frames();
    expect(form.getAttribute("data-tour-active")).toBe("true");
    expect(form.getAttribute("aria-describedby")).toBe("onboarding-step-description");
    expect(document.querySelector(".onboarding-coachmark")?.hasAttribute("data-centered")).toBe(false);
    expect(document.activeElement).toBe(field);
  });

  it("moves the focus into an anchor of a waiting step once it appears", async () => {
    // Step 10 waits for the listening round, which its lazily loaded screen renders later.
    render(<OnboardingLayer {...layer(9)} />);
    await frames();
    expect(document.querySelector(".onboarding-coachmark")?.getAttribute("data-centered")).toBe("true");
    anchor("training-demo", "<button disabled>Check answer</button><button>Play A then B</button>");
    await frames();
    expect(document.activeElement?.textContent).toBe("Play A then B");
    expect(document.querySelector(".onboarding-target-ring")).not.toBeNull();
  });
});
