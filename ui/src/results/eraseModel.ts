// The erase dialog's rules: the sites offered for staying signed in, the
// ordered keep-set, the default switches and the "Will erase" total.
import type { MultiScan } from '../records';
import type { EraseSelection } from './eraseSelection';

export const CANDIDATE_LIMIT = 12;
export const DEFAULT_KEPT = 5;

export interface EraseCandidate {
  host: string;
  visits: number;
}

/**
 * Top-site hosts of every browser (installed or not), visits summed per
 * exact host, most visited first (ties in the order first met), at most 12.
 */
export function eraseCandidates(scan: MultiScan): EraseCandidate[] {
  const byHost = new Map<string, EraseCandidate>();
  for (const browser of scan.browsers) {
    for (const site of browser.top_sites) {
      const entry = byHost.get(site.host);
      if (entry) entry.visits += site.visit_count;
      else byHost.set(site.host, { host: site.host, visits: site.visit_count });
    }
  }
  return [...byHost.values()].sort((a, b) => b.visits - a.visits).slice(0, CANDIDATE_LIMIT);
}

/** The sites kept at first: the five most visited candidates. */
export function initialKeepHosts(candidates: readonly EraseCandidate[]): string[] {
  return candidates.slice(0, DEFAULT_KEPT).map((c) => c.host);
}

/** Removes a kept host, or adds it at the end of the set. */
export function toggleKeep(keep: readonly string[], host: string): string[] {
  return keep.includes(host) ? keep.filter((h) => h !== host) : [...keep, host];
}

export type EraseSwitches = Omit<EraseSelection, 'keep_signed_in_hosts'>;

export const defaultSwitches: Readonly<EraseSwitches> = {
  history: true,
  cookies_third_party: true,
  cookies_first_party: true,
  search_history: true,
  autofill: true,
  saved_logins: false,
};

/** Cookies that are not tracker cookies (never below 0). */
export function firstPartyCookies(scan: MultiScan): number {
  return Math.max(0, scan.total_cookies - scan.total_third_party);
}

/** The number beside "Will erase"; search history adds nothing to it. */
export function eraseTotal(scan: MultiScan, s: EraseSwitches): number {
  return (
    (s.history ? scan.total_history : 0) +
    (s.cookies_third_party ? scan.total_third_party : 0) +
    (s.cookies_first_party ? firstPartyCookies(scan) : 0) +
    (s.autofill ? scan.total_autofill : 0) +
    (s.saved_logins ? scan.total_passwords : 0)
  );
}
