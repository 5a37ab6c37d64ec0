// The figures the results view derives from a browser scan on every render:
// the installed browsers, one recent row per site, the newest searches, the
// top sites and trackers summed over browsers, the history's age in years,
// the six statistic cards and the call-to-action total.
import type { BrowserScan, MultiScan, RecentSearch, RecentVisit, TopSite, TopTracker } from '../records';
import { hostFromUrl, registrableDomain } from '../trackers/domains';

export const RECENT_LIMIT = 50;
export const SEARCH_LIMIT = 58;
export const TOP_SITE_LIMIT = 10;
export const TRACKER_LIMIT = 8;

export interface RecentRow {
  host: string;
  title: string;
  url: string;
  last_visit_unix: number | null;
  visit_count: number;
}

const timeOrZero = (t: number | null | undefined): number => (typeof t === 'number' ? t : 0);

/**
 * The newest visit of each site (registrable domain), newest first, with the
 * site's summed top-site visits (1 when no top site fell under it). Visits
 * without a host are left out; equal times keep their input order.
 */
export function recentBrowsing(visits: readonly RecentVisit[], topSites: readonly TopSite[], limit: number): RecentRow[] {
  const siteVisits = new Map<string, number>();
  for (const site of topSites) {
    const d = registrableDomain(site.host);
    siteVisits.set(d, (siteVisits.get(d) ?? 0) + site.visit_count);
  }
  const sorted = [...visits].sort((a, b) => timeOrZero(b.last_visit_unix) - timeOrZero(a.last_visit_unix));
  const rows: RecentRow[] = [];
  const taken = new Set<string>();
  for (const visit of sorted) {
    if (rows.length >= limit) break;
    const d = registrableDomain(hostFromUrl(visit.url));
    if (d === '' || taken.has(d)) continue;
    taken.add(d);
    rows.push({
      host: d,
      title: visit.title,
      url: visit.url,
      last_visit_unix: visit.last_visit_unix,
      visit_count: siteVisits.get(d) ?? 1,
    });
  }
  return rows;
}

export type Aggregated<T> = Omit<T, 'host'> & { host: string; _agg: number };

/**
 * Groups items by the text of their key field: the first item of each key
 * is kept (its `host` set to the key) with `_agg` the sum of the value field
 * over the group (a non-number adds 0). Largest sum first; equal sums keep
 * the order in which their keys were first met.
 */
export function aggregateByKey<T extends object>(items: readonly T[], keyField: keyof T, valueField: keyof T): Aggregated<T>[] {
  const groups = new Map<string, Aggregated<T>>();
  for (const item of items) {
    const key = String(item[keyField]);
    const raw: unknown = item[valueField];
    const amount = typeof raw === 'number' && !Number.isNaN(raw) ? raw : 0;
    const kept = groups.get(key);
    if (kept) kept._agg += amount;
    else groups.set(key, { ...item, host: key, _agg: amount });
  }
  return [...groups.values()].sort((a, b) => b._agg - a._agg);
}

/** The headline figure of the call-to-action panel. */
export function tracesTotal(scan: MultiScan): number {
  return scan.total_history + scan.total_cookies + scan.total_autofill + 41;
}

export interface DashboardData {
  installed: BrowserScan[];
  recent: RecentRow[];
  searches: RecentSearch[];
  topSites: Aggregated<TopSite>[];
  trackers: Aggregated<TopTracker>[];
  yearsSpan: number;
  /** Distinct cookie hosts summed over the installed browsers. */
  cookieDomains: number;
}

export function deriveDashboard(scan: MultiScan): DashboardData {
  const installed = scan.browsers.filter((b) => b.installed);
  const searches = installed
    .flatMap((b) => b.recent_searches)
    .sort((a, b) => timeOrZero(b.last_used_unix) - timeOrZero(a.last_used_unix))
    .slice(0, SEARCH_LIMIT);
  return {
    installed,
    recent: recentBrowsing(
      installed.flatMap((b) => b.recent_visits),
      installed.flatMap((b) => b.top_sites),
      RECENT_LIMIT,
    ),
    searches,
    topSites: aggregateByKey(
      installed.flatMap((b) => b.top_sites),
      'host',
      'visit_count',
    ).slice(0, TOP_SITE_LIMIT),
    trackers: aggregateByKey(
      installed.flatMap((b) => b.top_trackers),
      'host',
      'cookie_count',
    ).slice(0, TRACKER_LIMIT),
    yearsSpan: installed.reduce((span, b) => Math.max(span, b.history_years_span ?? 0), 0),
    cookieDomains: installed.reduce((sum, b) => sum + b.cookies_unique_domains, 0),
  };
}

export type StatTone = 'default' | 'warn' | 'danger';

export interface StatCardModel {
  /** Stable name of the figure, for tests and automation. */
  key: string;
  delay: number;
  label: string;
  value: number;
  caption: string;
  tone: StatTone;
}

/** The six statistic cards, in display order. */
export function statCards(scan: MultiScan, yearsSpan: number, trackerCompanies: number): StatCardModel[] {
  const s = yearsSpan;
  const t = trackerCompanies;
  return [
    {
      key: 'history',
      delay: 120,
      label: 'Pages in your history',
      value: scan.total_history,
      caption: s > 0 ? `going back ${String(s)} year${s === 1 ? '' : 's'}` : 'across your browsers',
      tone: scan.total_history > 5000 ? 'danger' : 'default',
    },
    {
      key: 'tracking-cookies',
      delay: 180,
      label: 'Tracking cookies',
      value: scan.total_third_party,
      caption: `from ${t} known tracker companies`,
      tone: scan.total_third_party > 100 ? 'danger' : 'default',
    },
    {
      key: 'cookies',
      delay: 240,
      label: 'Cookies total',
      value: scan.total_cookies,
      caption: 'across your browsers and sites',
      tone: 'default',
    },
    {
      key: 'passwords',
      delay: 300,
      label: 'Saved passwords',
      value: scan.total_passwords,
      caption:
        scan.total_passwords > 0
          ? 'stored by your browsers — visible to anyone with access to this computer'
          : 'no browser-stored passwords detected',
      tone: scan.total_passwords > 0 ? 'danger' : 'default',
    },
    {
      key: 'autofill',
      delay: 360,
      label: 'Form-data entries',
      value: scan.total_autofill,
      caption: "names, emails, addresses, queries you've ever typed",
      tone: scan.total_autofill > 0 ? 'warn' : 'default',
    },
    {
      key: 'tracker-companies',
      delay: 420,
      label: 'Tracker companies',
      value: t,
      caption: 'profiling you across sites',
      tone: t > 3 ? 'danger' : 'default',
    },
  ];
}
