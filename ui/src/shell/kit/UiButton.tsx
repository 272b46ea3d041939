import type { ComponentPropsWithRef } from "react";
import { useBusyControl } from "./busyControl";
import { join_class_names } from "./helpers";

export type UiButtonVariant = "primary" | "secondary" | "ghost";

export type UiButtonProps = ComponentPropsWithRef<"button"> & {
  variant?: UiButtonVariant;
  /** The command this button started runs: it keeps the focus, says it is busy and ignores presses. */
  busy?: boolean;
};

/**
 * The kit's button. Disabled while it holds the focus (its command runs and the screen waits), it stays
 * focusable and busy instead, so the keyboard user's place is kept (see `busy_control_attributes`).
 */
export function UiButton({ variant = "secondary", type = "button", className, busy, disabled, onClick, onFocus, onBlur, ...rest }: UiButtonProps) {
  const control = useBusyControl({ disabled, busy, onClick, onFocus, onBlur });
  return (
    <button
      type={type}
      className={join_class_names("ui-button", `ui-button--${variant}`, className)}
      {...rest}
      {...control}
    />
  );
}

export type UiIconButtonProps = UiButtonProps & { "aria-label": string };

/** A square button that holds only an icon; its accessible name is required. */
export function UiIconButton({ title, className, ...rest }: UiIconButtonProps) {
  return (
    <UiButton title={title ?? rest["aria-label"]} className={join_class_names("ui-icon-button", className)} {...rest} />
  );
}
