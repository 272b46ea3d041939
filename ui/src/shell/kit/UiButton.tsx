import type { ComponentPropsWithRef } from "react";
import { useBusyControl } from "./busyControl";
import { join_class_names } from "./helpers";

export type UiButtonVariant = "primary" | "secondary" | "ghost";

export type UiBareButtonProps = ComponentPropsWithRef<"button"> & {
  /** The command this button started runs: it keeps the focus, says it is busy and ignores presses. */
  busy?: boolean;
};

/**
 * A button in its caller's own style that keeps the keyboard user's place: disabled while it holds the
 * focus (its command runs and the screen waits), it stays focusable and busy instead, and is disabled
 * for real once the focus has left it (see `busy_control_attributes`).
 */
export function UiBareButton({ type = "button", busy, disabled, onClick, onFocus, onBlur, ...rest }: UiBareButtonProps) {
  const control = useBusyControl({ disabled, busy, onClick, onFocus, onBlur });
  return <button type={type} {...rest} {...control} />;
}

export type UiButtonProps = UiBareButtonProps & { variant?: UiButtonVariant };

/** The kit's button, in one of its variants; it keeps its focus while it waits, as `UiBareButton` does. */
export function UiButton({ variant = "secondary", className, ...rest }: UiButtonProps) {
  return <UiBareButton className={join_class_names("ui-button", `ui-button--${variant}`, className)} {...rest} />;
}

export type UiIconButtonProps = UiButtonProps & { "aria-label": string };

/** A square button that holds only an icon; its accessible name is required. */
export function UiIconButton({ title, className, ...rest }: UiIconButtonProps) {
  return (
    <UiButton title={title ?? rest["aria-label"]} className={join_class_names("ui-icon-button", className)} {...rest} />
  );
}
