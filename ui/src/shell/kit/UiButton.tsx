import type { ComponentPropsWithRef } from "react";
import { join_class_names } from "./helpers";

export type UiButtonVariant = "primary" | "secondary" | "ghost";

export type UiButtonProps = ComponentPropsWithRef<"button"> & { variant?: UiButtonVariant };

export function UiButton({ variant = "secondary", type = "button", className, ...rest }: UiButtonProps) {
  return (
    <button
      type={type}
      className={join_class_names("ui-button", `ui-button--${variant}`, className)}
      {...rest}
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
