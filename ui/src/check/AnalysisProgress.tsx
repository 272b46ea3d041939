import { useSyncExternalStore } from "react";
import { translate } from "../i18n/translate";
import { UiProgressRow } from "../shell/kit";
import type { AppLanguage } from "../types/records";
import type { ProgressFeed } from "./progressFeed";

/** The progress of the running check, 0..1. */
export function AnalysisProgress({ language, progress }: { language: AppLanguage; progress: number }) {
  return <UiProgressRow label={translate(language, "analyzer.progressAria")} value={progress} />;
}

/** The value of a progress feed for a bar: the component renders again at most once per animation frame. */
export function useFollowedProgress(feed: ProgressFeed): number {
  return useSyncExternalStore(feed.subscribe_frame, feed.get);
}

/** A progress row reading a feed: a change of percent renders this row alone, in the next frame. */
export function FollowedProgressRow({ feed, label, className }: { feed: ProgressFeed; label: string; className?: string }) {
  const progress = useFollowedProgress(feed);
  return <UiProgressRow label={label} value={progress} className={className} />;
}

/** The progress row reading the screen's feed: a change of percent renders this row alone. */
export function FollowedAnalysisProgress({ language, feed }: { language: AppLanguage; feed: ProgressFeed }) {
  return <FollowedProgressRow feed={feed} label={translate(language, "analyzer.progressAria")} />;
}

/** Whether a feed has moved off 0; the component renders again only when that answer changes. */
export function useProgressStarted(feed: ProgressFeed): boolean {
  return useSyncExternalStore(feed.subscribe_frame, () => feed.get() > 0);
}
