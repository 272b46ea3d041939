import { useRef, type KeyboardEvent, type ReactNode } from "react";
import { UiBareButton } from "./UiButton";
import { join_class_names, roving_index, useCssVariable } from "./helpers";

export interface UiTabItem<I extends string> {
  id: I;
  /** Text, or a node such as an icon beside the text. */
  label: ReactNode;
  disabled?: boolean;
}

export interface UiTabsProps<I extends string> {
  activeId: I;
  ariaLabel: string;
  className?: string;
  idPrefix: string;
  items: readonly UiTabItem<I>[];
  onChange: (id: I) => void;
  panelId: string;
}

export function UiTabs<I extends string>({
  activeId,
  ariaLabel,
  className,
  idPrefix,
  items,
  onChange,
  panelId,
}: UiTabsProps<I>) {
  const rootRef = useRef<HTMLDivElement>(null);
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  useCssVariable(rootRef, "--ui-tab-count", String(items.length));

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    const next = roving_index(event.key, index, items.length);
    if (next === null) {
      return;
    }
    event.preventDefault();
    const item = items[next];
    if (item.disabled) {
      return;
    }
    onChange(item.id);
    buttons.current[next]?.focus();
  };

  return (
    <div ref={rootRef} className={join_class_names("ui-tabs", className)} role="tablist" aria-label={ariaLabel}>
      {items.map((item, index) => {
        const active = item.id === activeId;
        return (
          <UiBareButton
            key={item.id}
            ref={(element) => {
              buttons.current[index] = element;
            }}
            id={`${idPrefix}-${item.id}`}
            className="ui-tab"
            role="tab"
            aria-selected={active}
            aria-controls={panelId}
            tabIndex={active ? 0 : -1}
            data-active={active}
            disabled={item.disabled}
            onClick={() => onChange(item.id)}
            onKeyDown={(event) => onKeyDown(event, index)}
          >
            {item.label}
          </UiBareButton>
        );
      })}
    </div>
  );
}
