import type { AriaRole, ReactNode } from "react";
import { join_class_names } from "./helpers";

export type UiTone = "neutral" | "info" | "success" | "warning" | "danger";

export interface UiInlineStatusProps {
  tone?: UiTone;
  role?: AriaRole;
  className?: string;
  children?: ReactNode;
}

export function UiInlineStatus({ tone = "neutral", role = "status", className, children }: UiInlineStatusProps) {
  return (
    <div className={join_class_names("ui-inline-status", className)} data-tone={tone} role={role}>
      {children}
    </div>
  );
}
