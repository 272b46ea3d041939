import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { FakeHost, install_host } from "../bridge/test_host";
import type { EarTrainingProgress } from "../types/records";
import { EarTrainingWorkspace } from "./EarTrainingWorkspace";

// The failure roads and the road outside the desktop shell; the desktop road runs against the real
// backend in the browser journeys.

afterEach(() => install_host(null));

function renderWorkspace() {
  const onStatusChange = vi.fn();
  const onRoundComplete = vi.fn();
  render(
    <EarTrainingWorkspace
      language="en"
      isKeyboardEnabled
      onboardingDemo={false}
      onRoundComplete={onRoundComplete}
      onStatusChange={onStatusChange}
    />,
  );
  return { onStatusChange, onRoundComplete };
}

/** Starts a session (through the safety view the first time) and answers every round with its first option. */
async function playWholeSession({ safety = true } = {}) {
  fireEvent.click(screen.getByRole("button", { name: "Start session" }));
  if (safety) {
    const proceed = screen.getByRole("button", { name: "Continue to session" });
    expect(proceed).toHaveProperty("disabled", true);
    fireEvent.click(screen.getByRole("checkbox"));
    fireEvent.click(proceed);
  } else {
    expect(screen.queryByRole("button", { name: "Continue to session" })).toBeNull();
  }
  for (let round = 1; round <= 6; round += 1) {
    expect(screen.getByText(`Round ${round} of 6`, { selector: ".ear-round-count" })).toBeTruthy();
    fireEvent.click(screen.getAllByRole("radio")[0]);
    fireEvent.click(screen.getByRole("button", { name: "Check answer" }));
    fireEvent.click(screen.getByRole("button", { name: round === 6 ? "See result" : "Next round" }));
  }
}

// A whole session of clicks in jsdom takes a few seconds on a loaded machine.
describe("EarTrainingWorkspace", { timeout: 30_000 }, () => {
  it("outside the desktop shell keeps the progress in memory and clears it in two steps", async () => {
    install_host(null);
    const { onStatusChange, onRoundComplete } = renderWorkspace();
    expect(screen.getByText("Complete a session to start the accuracy history.")).toBeTruthy();
    await playWholeSession();
    // jsdom has no Web Audio: playing reports the audio error and the screen stays usable.
    fireEvent.click(screen.getByRole("button", { name: "Repeat session" }));
    fireEvent.click(screen.getByRole("button", { name: /Play A then B/ }));
    expect(onStatusChange).toHaveBeenCalledWith(
      "Audio could not start. Check the output device and try the playback button again.",
      "danger",
    );
    expect(screen.getByRole("button", { name: /Play A then B/ }).getAttribute("aria-pressed")).toBe("false");
    expect(screen.getByText("Round 1 of 6", { selector: ".ear-round-count" })).toBeTruthy();
    expect(document.querySelector(".ear-round-shell")?.getAttribute("data-round")).toMatch(/^27072027-starter-1-/);
    fireEvent.click(screen.getByRole("button", { name: "Back" }));
    expect(screen.getByText("1 sessions")).toBeTruthy();
    await playWholeSession({ safety: false });
    expect(onRoundComplete).toHaveBeenCalledTimes(12);
    expect(screen.getByRole("heading", { level: 2 }).textContent).toMatch(/^\d+ of 6 correct$/);
    expect(document.querySelector(".ui-inline-status")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Choose another level" }));
    expect(screen.getByText("2 sessions")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Clear history" }));
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.getByText("2 sessions")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Clear history" }));
    fireEvent.click(document.querySelector(".ear-clear-confirm-button")!);
    expect(onStatusChange).toHaveBeenCalledWith("Ear Lab history cleared.", "success");
    expect(screen.getByText("Complete a session to start the accuracy history.")).toBeTruthy();
  });

  it("works with the empty progress when loading fails, and keeps it when the save is refused", async () => {
    const host = new FakeHost();
    host.answers.set("load_ear_training_progress", () => ({ err: "Storage I/O error: gone" }));
    host.answers.set("record_ear_training_session", () => ({ err: "Ear training progress is invalid: session total must be between 5 and 10" }));
    install_host(host);
    const { onStatusChange } = renderWorkspace();
    await waitFor(() => expect(onStatusChange).toHaveBeenCalledWith("Saved Ear Lab progress could not be loaded.", "danger"));
    await playWholeSession();
    // The screen's own text, never the backend's rule.
    await screen.findByText("The session finished, but its progress could not be saved.");
    expect(onStatusChange).toHaveBeenLastCalledWith("The session finished, but its progress could not be saved.", "danger");
    expect(document.body.textContent).not.toMatch(/session total/);
    fireEvent.click(screen.getByRole("button", { name: "Choose another level" }));
    expect(screen.getByText("Complete a session to start the accuracy history.")).toBeTruthy();
  });

  it("suggests the course from the loaded progress and keeps the progress when clearing fails", async () => {
    const stored: EarTrainingProgress = {
      progressVersion: 1,
      sessions: [
        {
          completedAtMs: 1,
          course: "fundamentals",
          difficulty: "starter",
          correct: 4,
          total: 6,
          bySkill: [
            { skill: "eq", correct: 2, total: 2 },
            { skill: "gain", correct: 2, total: 2 },
            { skill: "pan", correct: 0, total: 2 },
          ],
        },
      ],
    };
    const host = new FakeHost();
    host.answers.set("load_ear_training_progress", () => ({ ok: stored }));
    host.answers.set("reset_ear_training_progress", () => ({ err: "Storage I/O error: read-only" }));
    install_host(host);
    const { onStatusChange } = renderWorkspace();
    const advanced = await screen.findByRole("radio", { name: /^Dynamics & effects/ });
    await waitFor(() => expect(advanced.getAttribute("aria-checked")).toBe("true"));
    // The suggested course has no session yet; the other course's session still offers the clear control.
    expect(screen.getByText("Complete a session to start the accuracy history.")).toBeTruthy();
    fireEvent.click(screen.getByRole("radio", { name: /^Listening basics/ }));
    expect(screen.getByText("Next focus: Pan")).toBeTruthy();
    expect(screen.getByText("67% overall")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Clear history" }));
    await act(async () => {
      fireEvent.click(document.querySelector(".ear-clear-confirm-button")!);
    });
    await waitFor(() => expect(onStatusChange).toHaveBeenCalledWith("The session finished, but its progress could not be saved.", "danger"));
    expect(screen.getByText("67% overall")).toBeTruthy();
  });
});
