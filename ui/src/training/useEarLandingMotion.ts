import type { RefObject } from "react";
import { uniform_step_at, type SteppedMotion } from "../shell/steppedMotion";
import { useSteppedMotion } from "../shell/useSteppedMotion";
import { EAR_MOTION_STEP_MS, EAR_SAFETY_STEP_MS, ear_landing_pose, ear_safety_scales } from "./earLandingMotion";

function ear_landing_motion(root: HTMLElement): SteppedMotion {
  const ring = root.querySelector<HTMLElement>(".ear-listening-ring");
  const inner = root.querySelector<HTMLElement>(".ear-orbit-inner .ear-orbit-dot");
  const outer = root.querySelector<HTMLElement>(".ear-orbit-outer .ear-orbit-dot");
  return {
    at: (elapsed) => uniform_step_at(EAR_MOTION_STEP_MS, elapsed),
    show: (step) => {
      const pose = step === null ? null : ear_landing_pose(step * EAR_MOTION_STEP_MS);
      if (ring) ring.style.transform = pose ? `scale(${pose.ringScale})` : "";
      if (inner) inner.style.transform = pose ? `rotate(${pose.innerDegrees}deg)` : "";
      if (outer) outer.style.transform = pose ? `rotate(${pose.outerDegrees}deg)` : "";
    },
  };
}

/** Moves the ring and the orbits' dots inside `visual`, a step every 0.1 s (earLandingMotion.ts). */
export function useEarLandingMotion(visual: RefObject<HTMLDivElement | null>) {
  useSteppedMotion(visual, ear_landing_motion);
}

function ear_safety_motion(root: HTMLElement): SteppedMotion {
  const outer = root.querySelector<HTMLElement>(".ear-safety-ring-outer");
  const inner = root.querySelector<HTMLElement>(".ear-safety-ring-inner");
  return {
    at: (elapsed) => uniform_step_at(EAR_SAFETY_STEP_MS, elapsed),
    show: (step) => {
      const scales = step === null ? null : ear_safety_scales(step);
      if (outer) outer.style.transform = scales ? `scale(${scales.outer})` : "";
      if (inner) inner.style.transform = scales && scales.inner !== null ? `scale(${scales.inner})` : "";
    },
  };
}

/** Pulses the safety check's two rings inside `visual` (earLandingMotion.ts). */
export function useEarSafetyMotion(visual: RefObject<HTMLDivElement | null>) {
  useSteppedMotion(visual, ear_safety_motion);
}
