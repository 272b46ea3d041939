import type { ReactNode } from "react";
import { join_class_names } from "./helpers";

export interface UiDisclosureProps {
  title: ReactNode;
  meta?: ReactNode;
  className?: string;
  children?: ReactNode;
  open?: boolean;
}

/** A `details` box; the element opens and shuts itself. `open` only sets the initial state. */
export function UiDisclosure({ title, meta, className, children, open }: UiDisclosureProps) {
  return (
    <details className={join_class_names("ui-disclosure", className)} open={open}>
      <summary className="ui-disclosure__summary">
        <span className="ui-disclosure__title">{title}</span>
        {meta !== undefined && meta !== null ? <strong className="ui-disclosure__meta">{meta}</strong> : null}
      </summary>
      {children}
    </details>
  );
}
