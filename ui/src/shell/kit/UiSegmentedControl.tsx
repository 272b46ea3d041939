import { useRef, type KeyboardEvent, type ReactNode } from "react";
import { UiBareButton } from "./UiButton";
import { join_class_names, roving_index, useCssVariable } from "./helpers";

export interface UiSegmentedOption<V extends string> {
  value: V;
  label: ReactNode;
  disabled?: boolean;
}

export interface UiSegmentedControlProps<V extends string> {
  activeValue: V;
  ariaLabel: string;
  className?: string;
  onChange: (value: V) => void;
  options: readonly UiSegmentedOption<V>[];
}

export function UiSegmentedControl<V extends string>({
  activeValue,
  ariaLabel,
  className,
  onChange,
  options,
}: UiSegmentedControlProps<V>) {
  const rootRef = useRef<HTMLDivElement>(null);
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  useCssVariable(rootRef, "--ui-option-count", String(options.length));

  const onKeyDown = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    const next = roving_index(event.key, index, options.length);
    if (next === null) {
      return;
    }
    event.preventDefault();
    const option = options[next];
    if (option.disabled) {
      return;
    }
    onChange(option.value);
    buttons.current[next]?.focus();
  };

  return (
    <div ref={rootRef} className={join_class_names("ui-segmented-control", className)} role="group" aria-label={ariaLabel}>
      {options.map((option, index) => {
        const active = option.value === activeValue;
        return (
          <UiBareButton
            key={option.value}
            ref={(element) => {
              buttons.current[index] = element;
            }}
            className="ui-segmented-control__item"
            data-active={active}
            aria-pressed={active}
            disabled={option.disabled}
            onClick={() => onChange(option.value)}
            onKeyDown={(event) => onKeyDown(event, index)}
          >
            {option.label}
          </UiBareButton>
        );
      })}
    </div>
  );
}
