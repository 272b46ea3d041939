import { join_class_names } from "./kit";
import type { StatusLine } from "./statusLine";

/** A screen's status line, drawn in the tone of what it says. */
export function ToolMessage({ line, className, id }: { line: StatusLine; className?: string; id?: string }) {
  return (
    <p id={id} className={join_class_names("tool-message", className)} role="status" data-tone={line.tone}>
      {line.text}
    </p>
  );
}
