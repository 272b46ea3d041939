/** What a field says to assistive technology about a refusal. */
export interface RefusalAttributes {
  "aria-invalid"?: true;
  "aria-describedby"?: string;
}

/**
 * The attributes of a field: once the screen refused what it holds, the field is marked invalid and
 * described by the element (`messageId`) whose text says why; otherwise it carries neither.
 */
export function refusal_attributes(refused: boolean, messageId: string): RefusalAttributes {
  return refused ? { "aria-invalid": true, "aria-describedby": messageId } : {};
}
