import { useState, type FocusEvent, type MouseEvent } from "react";

/** What a control asks for: it may be disabled, or busy with the command it started. */
export interface BusyControlRequest {
  disabled: boolean;
  /** The command the control started runs. */
  busy: boolean;
  /** The control holds the keyboard focus. */
  focused: boolean;
}

/** The attributes a control is rendered with. `inactive` is true when a press must be ignored. */
export interface BusyControlAttributes {
  disabled: boolean;
  "aria-disabled"?: true;
  "aria-busy"?: true;
  inactive: boolean;
}

/**
 * How a control that cannot act right now is rendered. A disabled control loses the keyboard focus, and
 * the page then holds it with nothing to show; so a control that is busy, or that is disabled while it
 * holds the focus (the command it started runs and the screen waits for it), stays focusable, says it
 * is busy and unavailable, and ignores presses until it can act again. Only a control without the focus
 * is disabled for real.
 */
export function busy_control_attributes({ disabled, busy, focused }: BusyControlRequest): BusyControlAttributes {
  if (busy || (disabled && focused)) {
    return { disabled: false, "aria-disabled": true, "aria-busy": true, inactive: true };
  }
  return { disabled, inactive: false };
}

type FocusHandler<E> = ((event: FocusEvent<E>) => void) | undefined;
type ClickHandler<E> = ((event: MouseEvent<E>) => void) | undefined;

export interface BusyControlOptions<E> {
  disabled?: boolean;
  busy?: boolean;
  onClick?: ClickHandler<E>;
  onFocus?: FocusHandler<E>;
  onBlur?: FocusHandler<E>;
}

/**
 * The props of a button that keeps its focus while it waits (see `busy_control_attributes`): spread
 * them onto the element in place of `disabled`, `onClick`, `onFocus` and `onBlur`. A press while it
 * waits (a click, Enter or Space, or Enter in a form it submits) does nothing.
 */
export function useBusyControl<E extends HTMLElement>({ disabled = false, busy = false, onClick, onFocus, onBlur }: BusyControlOptions<E>) {
  const [focused, setFocused] = useState(false);
  const { inactive, ...attributes } = busy_control_attributes({ disabled, busy, focused });
  return {
    ...attributes,
    "data-busy": inactive ? "true" : undefined,
    onFocus: (event: FocusEvent<E>) => {
      setFocused(true);
      onFocus?.(event);
    },
    onBlur: (event: FocusEvent<E>) => {
      setFocused(false);
      onBlur?.(event);
    },
    onClick: (event: MouseEvent<E>) => {
      if (inactive) {
        event.preventDefault();
        return;
      }
      onClick?.(event);
    },
  };
}
