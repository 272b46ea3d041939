import { RotateCcw } from "lucide-react";
import { UiButton, UiInlineStatus } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import { translate_creative } from "./creativeText";
import { creative_save_badge, type CreativePersistenceMode, type CreativeSaveState } from "./saveStatus";

export interface CreativeSaveStatusProps {
  language: AppLanguage;
  saveState: CreativeSaveState;
  persistenceMode: CreativePersistenceMode;
  onRetry?: () => void;
}

export function CreativeSaveStatus({ language, saveState, persistenceMode, onRetry }: CreativeSaveStatusProps) {
  const badge = creative_save_badge(persistenceMode, saveState);
  return (
    <div className="creative-save-status">
      <UiInlineStatus tone={badge.tone}>{translate_creative(language, badge.key)}</UiInlineStatus>
      {badge.retry ? (
        <UiButton variant="ghost" onClick={onRetry}>
          <RotateCcw aria-hidden="true" size={16} />
          {translate_creative(language, "creative.save.retry")}
        </UiButton>
      ) : null}
    </div>
  );
}
