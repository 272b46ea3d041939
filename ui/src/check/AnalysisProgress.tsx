import { useSyncExternalStore } from "react";
import { translate } from "../i18n/translate";
import { UiProgressRow } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import type { ProgressFeed } from "./progressFeed";

/** The progress of the running check, 0..1. */
export function AnalysisProgress({ language, progress }: { language: AppLanguage; progress: number }) {
  return <UiProgressRow label={translate(language, "analyzer.progressAria")} value={progress} />;
}

/** The progress row reading the screen's feed: a change of percent renders this row alone. */
export function FollowedAnalysisProgress({ language, feed }: { language: AppLanguage; feed: ProgressFeed }) {
  const progress = useSyncExternalStore(feed.subscribe, feed.get);
  return <AnalysisProgress language={language} progress={progress} />;
}
