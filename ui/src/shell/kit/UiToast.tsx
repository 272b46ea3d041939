import { CircleCheck, Info, OctagonAlert, TriangleAlert, X } from "lucide-react";
import type { ReactNode } from "react";
import { UiIconButton } from "./UiButton";
import type { UiTone } from "./UiInlineStatus";

export interface UiToastProps {
  tone?: UiTone;
  dismissLabel: string;
  onDismiss: () => void;
  children?: ReactNode;
}

function ToneIcon({ tone }: { tone: UiTone }) {
  const props = { size: 18, "aria-hidden": true, focusable: false } as const;
  switch (tone) {
    case "success":
      return <CircleCheck {...props} />;
    case "warning":
      return <TriangleAlert {...props} />;
    case "danger":
      return <OctagonAlert {...props} />;
    default:
      return <Info {...props} />;
  }
}

/** The one notification; danger is announced as an alert, every other tone as a status. */
export function UiToast({ tone = "neutral", dismissLabel, onDismiss, children }: UiToastProps) {
  return (
    <div className="ui-toast" data-tone={tone} role={tone === "danger" ? "alert" : "status"} aria-atomic="true">
      <span className="ui-toast__status-icon" aria-hidden="true">
        <ToneIcon tone={tone} />
      </span>
      <div className="ui-toast__message">{children}</div>
      <UiIconButton variant="ghost" className="ui-toast__dismiss" aria-label={dismissLabel} onClick={onDismiss}>
        <X size={16} aria-hidden="true" focusable={false} />
      </UiIconButton>
    </div>
  );
}
