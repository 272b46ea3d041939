import type { ChangeEvent, ComponentPropsWithRef } from "react";
import { useBusyControl } from "./busyControl";

export type UiCheckboxProps = Omit<ComponentPropsWithRef<"input">, "type">;

/**
 * A checkbox that keeps the keyboard user's place: disabled while it holds the focus (the change it sent
 * runs and the screen waits), it stays focusable and busy instead, and a press then changes nothing (see
 * `busy_control_attributes`).
 */
export function UiCheckbox({ disabled, onChange, onClick, onFocus, onBlur, ...rest }: UiCheckboxProps) {
  const control = useBusyControl<HTMLInputElement>({ disabled, onClick, onFocus, onBlur });
  const waiting = control["data-busy"] === "true";
  return (
    <input
      type="checkbox"
      {...rest}
      {...control}
      onChange={(event: ChangeEvent<HTMLInputElement>) => {
        if (!waiting) onChange?.(event);
      }}
    />
  );
}

export type UiSelectProps = ComponentPropsWithRef<"select">;

/** A select that keeps the focus in the same way; a choice made while it waits is not taken. */
export function UiSelect({ disabled, onChange, onFocus, onBlur, ...rest }: UiSelectProps) {
  const control = useBusyControl<HTMLSelectElement>({ disabled, onFocus, onBlur });
  const waiting = control["data-busy"] === "true";
  return (
    <select
      {...rest}
      {...control}
      onChange={(event: ChangeEvent<HTMLSelectElement>) => {
        if (!waiting) onChange?.(event);
      }}
    />
  );
}

export type UiTextInputProps = ComponentPropsWithRef<"input">;

/**
 * A text field that keeps the focus in the same way (Enter in it may send the form it belongs to): while it
 * waits it is read-only and says it is busy, and it is disabled for real once the focus has left it.
 */
export function UiTextInput({ type = "text", disabled, readOnly, onFocus, onBlur, ...rest }: UiTextInputProps) {
  const control = useBusyControl<HTMLInputElement>({ disabled, onFocus, onBlur });
  return <input type={type} {...rest} {...control} readOnly={readOnly || control["data-busy"] === "true"} />;
}
