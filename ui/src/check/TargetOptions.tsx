import type { AppLanguage } from "../types/records";
import { assessment_text } from "./assessmentTexts";
import { DELIVERY_TARGET_GROUPS } from "./deliveryTargets";

/** The options of a delivery-target select: one group per target group, in group order. */
export function TargetOptions({ language }: { language: AppLanguage }) {
  return (
    <>
      {DELIVERY_TARGET_GROUPS.map((group) => (
        <optgroup key={group.id} label={assessment_text(language, group.labelKey)}>
          {group.profiles.map((profile) => (
            <option key={profile.id} value={profile.id}>
              {assessment_text(language, profile.labelKey)}
            </option>
          ))}
        </optgroup>
      ))}
    </>
  );
}
