// The system clipboard as the web view offers it.

export const CLIPBOARD_UNAVAILABLE = "Clipboard is unavailable.";

/** Writes `text` to the clipboard; rejects without a writer, and passes on a refused write. */
export async function copy_text_to_clipboard(text: string): Promise<void> {
  const clipboard = typeof navigator === "undefined" ? undefined : navigator.clipboard;
  if (!clipboard || typeof clipboard.writeText !== "function") {
    throw new Error(CLIPBOARD_UNAVAILABLE);
  }
  await clipboard.writeText(text);
}
