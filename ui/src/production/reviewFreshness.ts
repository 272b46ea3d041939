// Content about outside products carries the day it was last reviewed and is shown for 366 days from it.

export const REVIEW_FRESH_DAYS = 366;
const DAY_MS = 86_400_000;

export interface ReviewedContent {
  reviewedOn: string;
}

/** The review day as 00:00 UTC in milliseconds, or null when it is not a real YYYY-MM-DD day. */
export function review_time(reviewedOn: string): number | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(reviewedOn);
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const time = Date.UTC(year, month - 1, day);
  const date = new Date(time);
  if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) return null;
  return time;
}

/** Whether the entry may still be shown at `now`: reviewed on a real day, not in the future, at most 366 days ago. */
export function is_review_fresh(entry: ReviewedContent, now: Date = new Date()): boolean {
  const reviewed = review_time(entry.reviewedOn);
  const current = now.getTime();
  if (reviewed === null || !Number.isFinite(current) || reviewed > current) return false;
  return (current - reviewed) / DAY_MS <= REVIEW_FRESH_DAYS;
}
