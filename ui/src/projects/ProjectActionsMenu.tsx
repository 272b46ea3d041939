// The project's "…" menu: a disclosure that closes as menus do, on Escape (the focus back on its button) and
// on a press anywhere outside it. Its tooltip is only there while it is closed, so it never covers the items.

import { Ellipsis } from "lucide-react";
import { useEffect, useRef, useState, type ReactNode } from "react";

export function ProjectActionsMenu({ label, children }: { label: string; children: ReactNode }) {
  const [open, setOpen] = useState(false);
  const menu = useRef<HTMLDetailsElement>(null);

  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      event.preventDefault();
      setOpen(false);
      menu.current?.querySelector("summary")?.focus();
    };
    const onPress = (event: PointerEvent) => {
      if (!menu.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("keydown", onKey);
    document.addEventListener("pointerdown", onPress);
    return () => {
      document.removeEventListener("keydown", onKey);
      document.removeEventListener("pointerdown", onPress);
    };
  }, [open]);

  return (
    <details ref={menu} className="project-actions-menu" open={open} onToggle={(event) => setOpen(event.currentTarget.open)}>
      <summary aria-label={label} title={open ? undefined : label}>
        <Ellipsis size={18} aria-hidden="true" />
      </summary>
      <div className="project-actions-menu-list">{children}</div>
    </details>
  );
}
