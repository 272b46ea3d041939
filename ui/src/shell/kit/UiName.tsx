import { Fragment, type ReactNode } from "react";
import { join_class_names } from "./helpers";

export interface UiNameProps {
  className?: string;
  children?: ReactNode;
}

/**
 * A user-supplied name (file, path, project, version, reference) shown as an isolated run: a
 * bidirectional control character inside it cannot reorder the text around it, and its direction
 * follows its own first strong letter.
 */
export function UiName({ className, children }: UiNameProps) {
  return <bdi className={join_class_names("ui-name", className)}>{children}</bdi>;
}

export interface UiNamedTextProps {
  /** The text with its `{name}` placeholders still in it, as `translate` gives it without values. */
  text: string;
  /** The names that fill the placeholders, each shown through `UiName`. */
  names: Readonly<Record<string, string>>;
}

/**
 * A composed text whose placeholders hold names: the text's own words stay plain and each name is an
 * isolated run. A placeholder without a name stays as it is, as in `translate`.
 */
export function UiNamedText({ text, names }: UiNamedTextProps) {
  const parts = text.split(/(\{[A-Za-z0-9_]+\})/);
  return (
    <>
      {parts.map((part, index) => {
        const key = /^\{([A-Za-z0-9_]+)\}$/.exec(part)?.[1];
        return key !== undefined && Object.prototype.hasOwnProperty.call(names, key) ? (
          <UiName key={index}>{names[key]}</UiName>
        ) : (
          <Fragment key={index}>{part}</Fragment>
        );
      })}
    </>
  );
}
