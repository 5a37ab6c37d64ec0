// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { browserScan, multiScan } from '../test/scanFixtures';
import { aggregateByKey, deriveDashboard, recentBrowsing, statCards, tracesTotal } from './dashboardData';

const visit = (url: string, last_visit_unix: number | null, title = '') => ({ url, title, last_visit_unix });

describe('recentBrowsing', () => {
  it('keeps the newest visit of each site with the summed top-site visits', () => {
    const rows = recentBrowsing(
      [
        visit('https://news.example.com/a', 100, 'older'),
        visit('https://www.example.com/b', 300, 'newest'),
        visit('https://example.com/c', 200, 'middle'),
        visit('https://other.org/', 250, 'other'),
      ],
      [
        { host: 'example.com', visit_count: 7 },
        { host: 'www.example.com', visit_count: 3 },
      ],
      50,
    );
    expect(rows).toEqual([
      { host: 'example.com', title: 'newest', url: 'https://www.example.com/b', last_visit_unix: 300, visit_count: 10 },
      { host: 'other.org', title: 'other', url: 'https://other.org/', last_visit_unix: 250, visit_count: 1 },
    ]);
  });

  it('puts visits without a time last, keeps input order on ties, skips visits without a host', () => {
    const rows = recentBrowsing(
      [
        visit('https://a.com/', null),
        visit('file:///home/me/page.html', 500),
        visit('https://b.com/', 10),
        visit('https://c.com/', 10),
      ],
      [],
      50,
    );
    expect(rows.map((r) => r.host)).toEqual(['b.com', 'c.com', 'a.com']);
  });

  it('stops at the limit', () => {
    const visits = Array.from({ length: 60 }, (_, i) => visit(`https://site${i}.com/`, 1000 - i));
    expect(recentBrowsing(visits, [], 50)).toHaveLength(50);
  });
});

describe('aggregateByKey', () => {
  it('sums per key, largest first, equal sums in first-met order, the first item kept', () => {
    const out = aggregateByKey(
      [
        { host: 'b.net', cookie_count: 5 },
        { host: 'a.net', cookie_count: 6 },
        { host: 'c.net', cookie_count: 12 },
        { host: 'b.net', cookie_count: 7 },
      ],
      'host',
      'cookie_count',
    );
    expect(out).toEqual([
      { host: 'b.net', cookie_count: 5, _agg: 12 },
      { host: 'c.net', cookie_count: 12, _agg: 12 },
      { host: 'a.net', cookie_count: 6, _agg: 6 },
    ]);
  });

  it('counts a value that is not a number as 0', () => {
    const items = [
      { host: 'x', n: 'many' as unknown as number },
      { host: 'x', n: 2 },
    ];
    expect(aggregateByKey(items, 'host', 'n')).toEqual([{ host: 'x', n: 'many', _agg: 2 }]);
  });
});

describe('tracesTotal', () => {
  it('adds history, cookies, autofill and 41', () => {
    expect(tracesTotal(multiScan([], { total_history: 1000, total_cookies: 200, total_autofill: 50, total_passwords: 9 }))).toBe(1291);
  });
});

describe('deriveDashboard', () => {
  it('takes only installed browsers, in record order', () => {
    const d = deriveDashboard(
      multiScan([
        browserScan('Chrome', {
          top_trackers: [{ host: 't.com', cookie_count: 5 }],
          history_years_span: 1.5,
          cookies_unique_domains: 10,
        }),
        browserScan('Edge', { installed: false, top_trackers: [{ host: 'gone.com', cookie_count: 99 }], history_years_span: 9 }),
        browserScan('Brave', {
          top_trackers: [{ host: 't.com', cookie_count: 7 }],
          history_years_span: null,
          cookies_unique_domains: 5,
        }),
      ]),
    );
    expect(d.installed.map((b) => b.browser)).toEqual(['Chrome', 'Brave']);
    expect(d.trackers).toEqual([{ host: 't.com', cookie_count: 5, _agg: 12 }]);
    expect(d.yearsSpan).toBe(1.5);
    expect(d.cookieDomains).toBe(15);
  });

  it('orders searches newest first (no time last) and keeps 58', () => {
    const searches = Array.from({ length: 40 }, (_, i) => ({ query: `q${i}`, last_used_unix: i === 0 ? null : i }));
    const d = deriveDashboard(
      multiScan([
        browserScan('Chrome', { recent_searches: searches.slice(0, 20) }),
        browserScan('Brave', { recent_searches: searches.slice(20) }),
      ]),
    );
    expect(d.searches).toHaveLength(40);
    expect(d.searches[0].query).toBe('q39');
    expect(d.searches[39].query).toBe('q0');

    const many = Array.from({ length: 70 }, (_, i) => ({ query: `s${i}`, last_used_unix: 5 }));
    expect(deriveDashboard(multiScan([browserScan('Chrome', { recent_searches: many })])).searches.map((s) => s.query)).toEqual(
      many.slice(0, 58).map((s) => s.query),
    );
  });

  it('gives no lists and a span of 0 without an installed browser', () => {
    const d = deriveDashboard(multiScan([browserScan('Chrome', { installed: false, history_years_span: 4 })]));
    expect(d).toMatchObject({ installed: [], recent: [], searches: [], topSites: [], trackers: [], yearsSpan: 0 });
  });

  it('cuts top sites to 10 and trackers to 8', () => {
    const top_sites = Array.from({ length: 12 }, (_, i) => ({ host: `s${i}.com`, visit_count: 100 - i }));
    const top_trackers = Array.from({ length: 8 }, (_, i) => ({ host: `t${i}.com`, cookie_count: 1 }));
    const d = deriveDashboard(
      multiScan([
        browserScan('Chrome', { top_sites, top_trackers }),
        browserScan('Brave', { top_trackers: [{ host: 'extra.com', cookie_count: 1 }] }),
      ]),
    );
    expect(d.topSites).toHaveLength(10);
    expect(d.trackers).toHaveLength(8);
    expect(d.trackers.map((t) => t.host)).not.toContain('extra.com');
  });
});

describe('statCards', () => {
  const cards = (totals: Parameters<typeof multiScan>[1], span = 0, t = 0) =>
    Object.fromEntries(statCards(multiScan([], totals), span, t).map((c) => [c.key, c]));

  it('lists six cards in order with their delays', () => {
    const list = statCards(multiScan([]), 0, 0);
    expect(list.map((c) => c.label)).toEqual([
      'Pages in your history',
      'Tracking cookies',
      'Cookies total',
      'Saved passwords',
      'Form-data entries',
      'Tracker companies',
    ]);
    expect(list.map((c) => c.delay)).toEqual([120, 180, 240, 300, 360, 420]);
  });

  it.each([
    [{ total_history: 5000 }, 'history', 'default'],
    [{ total_history: 5001 }, 'history', 'danger'],
    [{ total_third_party: 100 }, 'tracking-cookies', 'default'],
    [{ total_third_party: 101 }, 'tracking-cookies', 'danger'],
    [{ total_passwords: 0 }, 'passwords', 'default'],
    [{ total_passwords: 1 }, 'passwords', 'danger'],
    [{ total_autofill: 0 }, 'autofill', 'default'],
    [{ total_autofill: 1 }, 'autofill', 'warn'],
    [{ total_cookies: 1_000_000 }, 'cookies', 'default'],
  ] as const)('%o makes %s %s', (totals, key, tone) => {
    expect(cards(totals)[key].tone).toBe(tone);
  });

  it('turns danger at four tracker companies', () => {
    expect(cards({}, 0, 3)['tracker-companies']).toMatchObject({ value: 3, tone: 'default' });
    expect(cards({}, 0, 4)['tracker-companies'].tone).toBe('danger');
    expect(cards({}, 0, 4)['tracking-cookies'].caption).toBe('from 4 known tracker companies');
  });

  it.each([
    [1, 'going back 1 year'],
    [1.5, 'going back 1.5 years'],
    [3, 'going back 3 years'],
    [0, 'across your browsers'],
  ])('a span of %d reads "%s"', (span, caption) => {
    expect(cards({}, span).history.caption).toBe(caption);
  });

  it('words the password caption by count', () => {
    expect(cards({ total_passwords: 0 }).passwords.caption).toBe('no browser-stored passwords detected');
    expect(cards({ total_passwords: 2 }).passwords.caption).toBe(
      'stored by your browsers — visible to anyone with access to this computer',
    );
  });
});
