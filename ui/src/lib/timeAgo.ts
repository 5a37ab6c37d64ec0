// How long ago a Unix time was, as a short text. Three forms of one rule:
// under a day "today" (or, for the browsing lists, hours), then "yesterday",
// days, months of 30 days and years of 365 days with one decimal. A missing
// time reads "—"; a time in the future counts as less than a day ago.

const DAY_MS = 86_400_000;
const HOUR_MS = 3_600_000;

type UnixTime = number | null | undefined;

function ageText(t: UnixTime, now: number, underADay: (elapsed: number) => string, yearSuffix: string): string {
  if (t === null || t === undefined || t === 0) return '—';
  const elapsed = now - t * 1000;
  const d = Math.floor(elapsed / DAY_MS);
  if (d < 1) return underADay(elapsed);
  if (d < 2) return 'yesterday';
  if (d < 30) return `${d}d ago`;
  if (d < 365) return `${Math.floor(d / 30)}mo ago`;
  return `${(d / 365).toFixed(1)}${yearSuffix}`;
}

const today = () => 'today';

function hours(elapsed: number): string {
  const h = Math.floor(elapsed / HOUR_MS);
  return h < 1 ? 'just now' : `${h}h ago`;
}

/** Age with "yr ago" for years (flagged addresses). */
export function timeAgoYr(t: UnixTime, now: number = Date.now()): string {
  return ageText(t, now, today, 'yr ago');
}

/** Age with "y ago" for years (AI tools and prompts). */
export function timeAgoY(t: UnixTime, now: number = Date.now()): string {
  return ageText(t, now, today, 'y ago');
}

/** Age with hours under a day (recent browsing and searches). */
export function timeAgoHours(t: UnixTime, now: number = Date.now()): string {
  return ageText(t, now, hours, 'y ago');
}
