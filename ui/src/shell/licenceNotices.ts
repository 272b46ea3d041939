// The licence notices the program ships, served as plain text from the page's own origin: the interface's
// libraries and the program core's. The settings screen reads them into its own view.

import type { TextKey } from "../i18n/translate";

export type LicenceNoticeId = "interface" | "program";

export interface LicenceNotice {
  id: LicenceNoticeId;
  path: string;
  label: TextKey;
}

export const LICENCE_NOTICES: readonly LicenceNotice[] = Object.freeze([
  { id: "interface", path: "/licenses/interface-notices.txt", label: "settings.licencesInterface" },
  { id: "program", path: "/licenses/backend-notices.txt", label: "settings.licencesProgram" },
]);

/** The notice's text; rejects when the request fails or is not answered with a success. */
export async function load_licence_notice(notice: LicenceNotice, fetchFn: typeof fetch = fetch): Promise<string> {
  const answer = await fetchFn(notice.path);
  if (!answer.ok) {
    throw new Error(`${notice.path} answered ${answer.status}`);
  }
  return answer.text();
}
