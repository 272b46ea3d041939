import { ArrowLeft } from "lucide-react";
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { translate } from "../i18n/translate";
import type { AppLanguage } from "../types/records";
import { UiButton, UiInlineStatus, UiSegmentedControl } from "./kit";
import { LICENCE_NOTICES, load_licence_notice, type LicenceNoticeId } from "./licenceNotices";

export interface LicenceNoticesViewProps {
  language: AppLanguage;
  /** Back to the settings; Escape does the same. */
  onBack: () => void;
}

/** The shipped licence notices inside the settings screen, one at a time, with the way back first. */
export function LicenceNoticesView({ language, onBack }: LicenceNoticesViewProps) {
  const [shown, setShown] = useState<LicenceNoticeId>("interface");
  const [texts, setTexts] = useState<Partial<Record<LicenceNoticeId, string>>>({});
  const [failed, setFailed] = useState<Partial<Record<LicenceNoticeId, boolean>>>({});
  const backButton = useRef<HTMLButtonElement>(null);
  const t = (key: Parameters<typeof translate>[1]) => translate(language, key);

  useEffect(() => {
    backButton.current?.focus();
  }, []);

  const notice = LICENCE_NOTICES.find((each) => each.id === shown) ?? LICENCE_NOTICES[0];
  const text = texts[notice.id];
  useEffect(() => {
    if (text !== undefined) return;
    let live = true;
    load_licence_notice(notice).then(
      (loaded) => live && setTexts((known) => ({ ...known, [notice.id]: loaded })),
      () => live && setFailed((known) => ({ ...known, [notice.id]: true })),
    );
    return () => {
      live = false;
    };
  }, [notice, text]);

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    onBack();
  };

  return (
    <section className="licence-notices" aria-labelledby="licence-notices-title" onKeyDown={onKeyDown}>
      <div className="licence-notices-header">
        <UiButton ref={backButton} variant="ghost" className="licence-notices-back" onClick={onBack}>
          <ArrowLeft size={16} aria-hidden="true" focusable={false} />
          <span>{t("settings.licencesBack")}</span>
        </UiButton>
        <h3 id="licence-notices-title">{t("settings.licences")}</h3>
      </div>
      <p className="licence-notices-intro">{t("settings.licencesIntro")}</p>
      <UiSegmentedControl<LicenceNoticeId>
        className="segmented-control"
        ariaLabel={t("settings.licencesChoice")}
        activeValue={shown}
        onChange={setShown}
        options={LICENCE_NOTICES.map((each) => ({ value: each.id, label: t(each.label) }))}
      />
      {failed[notice.id] ? (
        <UiInlineStatus tone="danger">{t("settings.licencesFailed")}</UiInlineStatus>
      ) : text === undefined ? (
        <UiInlineStatus tone="info">{t("settings.licencesLoading")}</UiInlineStatus>
      ) : (
        <pre className="licence-notice-text" tabIndex={0} aria-label={t(notice.label)} lang="en">
          {text}
        </pre>
      )}
    </section>
  );
}
