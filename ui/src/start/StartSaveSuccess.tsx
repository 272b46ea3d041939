import { ArrowUpRight, CircleCheck } from "lucide-react";
import { useRef } from "react";
import { translate } from "../i18n/translate";
import { UiButton, UiNamedText, useViewFocus } from "../shell/kit";
import type { AppLanguage, TrackProject } from "../types/records";

/** The line after a save, with the way into the project's tab that holds the result. */
export function StartSaveSuccess({ language, project, onOpen }: { language: AppLanguage; project: TrackProject; onOpen: () => void }) {
  // The save panel that held the focus closes as this line shows: the way into the project takes it.
  const rootRef = useRef<HTMLDivElement>(null);
  useViewFocus(rootRef, project.id);
  return (
    <div ref={rootRef} className="start-save-success" role="status">
      <CircleCheck size={18} aria-hidden="true" focusable={false} />
      <span>
        <UiNamedText text={translate(language, "home.savedToProject")} names={{ project: project.name }} />
      </span>
      <UiButton variant="ghost" onClick={onOpen}>
        <ArrowUpRight size={16} aria-hidden="true" focusable={false} />
        <span>{translate(language, "home.openProject")}</span>
      </UiButton>
    </div>
  );
}
