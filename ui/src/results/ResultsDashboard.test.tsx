import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { formatCount } from '../lib/formatCount';
import type { BrowserScan, MultiScan, RecentSearch, RecentVisit } from '../records';
import { fake } from '../test/fakeBridge';
import { browserScan, multiScan } from '../test/scanFixtures';
import ResultsDashboard from './ResultsDashboard';

vi.mock('../bridge', async () => (await import('../test/fakeBridge')).bridgeModule);

const nowSec = () => Math.floor(Date.now() / 1000);

function visits(n: number): RecentVisit[] {
  return Array.from({ length: n }, (_, i) => ({
    url: `https://www.site${i}.com/page`,
    title: `Page ${i}`,
    last_visit_unix: nowSec() - 3600 * (i + 1) - 60,
  }));
}

function searches(n: number): RecentSearch[] {
  return Array.from({ length: n }, (_, i) => ({ query: `query ${i}`, last_used_unix: nowSec() - 60 * (i + 1) }));
}

function show(scan: MultiScan, score = 80) {
  const onErase = vi.fn();
  const onRescan = vi.fn();
  render(
    <ResultsDashboard
      scan={scan}
      score={score}
      urlClassification={null}
      aiHistory={null}
      aiPrompts={null}
      onErase={onErase}
      onRescan={onRescan}
    />,
  );
  return { onErase, onRescan };
}

const one = (fields: Partial<BrowserScan>) => multiScan([browserScan('Chrome', fields)]);

describe('ResultsDashboard', () => {
  beforeEach(() => fake.reset());

  it('names the installed browsers and hides the per-browser block for one', () => {
    show(multiScan([browserScan('Chrome'), browserScan('Edge', { installed: false })]));
    expect(screen.getByTestId('scanned-browsers')).toHaveTextContent('Scanned 1 browser: Chrome');
    expect(screen.queryByText('By browser')).toBeNull();
  });

  it('shows a card per installed browser when there are several', () => {
    show(
      multiScan([
        browserScan('Chrome', { history_total: 1234, cookies_total: 50, cookies_third_party_estimate: 7, passwords_count: 2 }),
        browserScan('Edge', { installed: false }),
        browserScan('Brave'),
      ]),
    );
    expect(screen.getByTestId('scanned-browsers')).toHaveTextContent('Scanned 2 browsers: Chrome · Brave');
    const cards = screen.getAllByTestId('browser-card');
    expect(cards.map((c) => c.getAttribute('data-browser'))).toEqual(['Chrome', 'Brave']);
    expect(cards[0]).toHaveTextContent(`history${formatCount(1234)}cookies50trackers7logins2`);
  });

  it('without an installed browser shows the header, the cards and the call to action only', () => {
    show(multiScan([browserScan('Chrome', { installed: false, recent_visits: visits(3) })], { total_history: 1000, total_cookies: 200, total_autofill: 50 }));
    expect(screen.getByTestId('scanned-browsers')).toHaveTextContent('Scanned 0 browsers: none detected');
    for (const section of ['recent-browsing', 'top-sites', 'searches', 'trackers']) {
      expect(document.querySelector(`[data-section="${section}"]`)).toBeNull();
    }
    expect(screen.getByTestId('traces-total')).toHaveTextContent(formatCount(1291));
    expect(screen.getByTestId('traces-total').parentElement).toHaveTextContent(`${formatCount(1291)} traces. One click.`);
    expect(document.querySelector('[data-stat="tracker-companies"] [data-value]')).toHaveAttribute('data-value', '0');
  });

  it('calls back for re-run and for both erase buttons', () => {
    const { onErase, onRescan } = show(one({}));
    fireEvent.click(screen.getByRole('button', { name: 'Re-run scan ↻' }));
    expect(onRescan).toHaveBeenCalledTimes(1);
    for (const b of screen.getAllByRole('button', { name: 'CUSTOMIZE & WIPE' })) fireEvent.click(b);
    expect(onErase).toHaveBeenCalledTimes(2);
  });

  it('counts the statistic cards up to their values', async () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'setTimeout', 'clearTimeout'] });
    show(multiScan([browserScan('Chrome', { history_years_span: 2.5 })], { total_history: 5001, total_third_party: 30 }));
    const history = document.querySelector('[data-stat="history"]')!;
    expect(history).toHaveAttribute('data-tone', 'danger');
    expect(history).toHaveTextContent('going back 2.5 years');
    const shown = () => history.querySelector('[aria-hidden="true"]')!.textContent;
    expect(shown()).toBe('0');
    await act(async () => {
      await vi.advanceTimersByTimeAsync(2500);
    });
    expect(shown()).toBe(formatCount(5001));
    expect(document.querySelector('[data-stat="tracking-cookies"]')).toHaveAttribute('data-tone', 'default');
  });

  describe('recent browsing', () => {
    it.each([
      [8, null],
      [9, 'Show 1 more ▾'],
      [40, 'Show 20 more ▾'],
    ])('with %d sites shows 8 rows and the button %s', (n, label) => {
      show(one({ recent_visits: visits(n) }));
      expect(screen.getAllByTestId('recent-row')).toHaveLength(8);
      expect(screen.getByTestId('recent-count')).toHaveTextContent(`${n} unique domains`);
      const toggle = screen.queryByTestId('recent-toggle');
      if (label === null) expect(toggle).toBeNull();
      else expect(toggle).toHaveTextContent(label);
    });

    it('expands to 28 rows and back', () => {
      show(one({ recent_visits: visits(40) }));
      fireEvent.click(screen.getByTestId('recent-toggle'));
      expect(screen.getAllByTestId('recent-row')).toHaveLength(28);
      expect(screen.getByTestId('recent-toggle')).toHaveTextContent('Show less ▴');
      fireEvent.click(screen.getByTestId('recent-toggle'));
      expect(screen.getAllByTestId('recent-row')).toHaveLength(8);
    });

    it('shows one row per site with its emoji, title, visits and age', () => {
      const t = nowSec();
      show(
        one({
          recent_visits: [
            { url: 'https://mail.github.com/a', title: 'older', last_visit_unix: t - 7200 },
            { url: 'https://github.com/b', title: '<b>newest</b>', last_visit_unix: t - 90 * 60 },
            { url: 'file:///tmp/x.html', title: 'local', last_visit_unix: t },
          ],
          top_sites: [{ host: 'github.com', visit_count: 1500 }],
        }),
      );
      const rows = screen.getAllByTestId('recent-row');
      expect(rows).toHaveLength(1);
      expect(screen.getByTestId('recent-count')).toHaveTextContent('1 unique domain');
      expect(screen.getByTestId('recent-count').textContent).toBe('1 unique domain');
      expect(rows[0]).toHaveAttribute('data-host', 'github.com');
      expect(rows[0]).toHaveTextContent('💻');
      expect(within(rows[0]).getByText('<b>newest</b>')).toBeInTheDocument();
      expect(rows[0]).toHaveTextContent(`${formatCount(1500)}×`);
      expect(rows[0]).toHaveTextContent('1h ago');
    });
  });

  describe('search queries', () => {
    it.each([
      [9, 'Reveal 1 more recent search'],
      [10, 'Reveal 2 more recent searches'],
    ])('with %d searches offers "%s"', (n, label) => {
      show(one({ recent_searches: searches(n) }));
      expect(screen.getAllByTestId('search-row')).toHaveLength(8);
      const toggle = screen.getByTestId('searches-toggle');
      expect(toggle).toHaveAccessibleName(label);
      fireEvent.click(toggle);
      expect(screen.getAllByTestId('search-row')).toHaveLength(n);
      expect(toggle).toHaveAccessibleName('Show fewer');
    });

    it('numbers and quotes the newest searches first', () => {
      show(
        multiScan([
          browserScan('Chrome', { recent_searches: [{ query: 'old', last_used_unix: 10 }] }),
          browserScan('Brave', { recent_searches: [{ query: '<script>x</script>', last_used_unix: nowSec() - 30 }, { query: 'undated', last_used_unix: null }] }),
        ]),
      );
      const rows = screen.getAllByTestId('search-row');
      expect(rows[0].textContent).toBe('01🔍“<script>x</script>”just now');
      expect(rows[1].textContent).toMatch(/^02🔍“old”\d+\.\dy ago$/);
      expect(rows[2].textContent).toBe('03🔍“undated”—');
      expect(within(rows[0]).getByText('“<script>x</script>”')).toHaveAttribute('title', '<script>x</script>');
      expect(screen.queryByTestId('searches-toggle')).toBeNull();
      expect(document.querySelector('script')).toBeNull();
    });
  });

  it('sums top sites and trackers over browsers', () => {
    show(
      multiScan([
        browserScan('Chrome', {
          top_sites: [{ host: 'a.com', visit_count: 3 }],
          top_trackers: [{ host: 'ads.doubleclick.net', cookie_count: 5 }, { host: 'x.hotjar.com', cookie_count: 12 }],
        }),
        browserScan('Brave', {
          top_sites: [{ host: 'a.com', visit_count: 1 }],
          top_trackers: [{ host: 'ads.doubleclick.net', cookie_count: 7 }],
        }),
      ]),
    );
    const topSites = screen.getAllByTestId('top-site');
    expect(topSites).toHaveLength(1);
    expect(topSites[0]).toHaveTextContent('a.com4 visits');
    const trackers = within(screen.getByRole('list', { name: 'Trackers' })).getAllByTestId('tracker-row');
    expect(trackers.map((r) => r.getAttribute('data-host'))).toEqual(['ads.doubleclick.net', 'x.hotjar.com']);
    expect(trackers[0]).toHaveTextContent('12 cookies');
    expect(document.querySelector('[data-figure="third-party"]')).toHaveTextContent('tracker cookies from 2 advertising companies profiling you');
  });

  it('places the three analysis sections between the browsers and the lists, in order', async () => {
    fake.on('estimate_ai_cache_size', 0);
    render(
      <ResultsDashboard
        scan={one({ recent_visits: visits(1) })}
        score={80}
        urlClassification={{
          flagged: [
            { url: 'https://x.test/', title: '', host: 'x.test', last_visit_unix: null, browser: 'Chrome', category: 'Health', emoji: '🩺', score: 8, reason: '' },
          ],
          total_urls_scanned: 1,
          category_counts: [],
          used_foundation_models: false,
        }}
        aiHistory={{ tools: [], total_disk_bytes: 0, total_conversations: 0, installed_count: 1 }}
        aiPrompts={{
          flagged: [
            { source: 's', source_label: 'S', source_emoji: '🌐', project: null, session_id: null, prompt: 'p', timestamp_unix: null, category: 'Health', category_emoji: '🩺', score: 8, reason: '' },
          ],
          total_prompts_scanned: 1,
          total_files_scanned: 1,
          category_counts: [],
          source_counts: [],
        }}
        onErase={() => {}}
        onRescan={() => {}}
      />,
    );
    await act(async () => {
      await Promise.resolve();
    });
    const order = [...document.querySelectorAll('[data-section]')].map((el) => el.getAttribute('data-section'));
    expect(order).toEqual(['ai-footprint', 'ai-prompts', 'url-classifier', 'recent-browsing', 'call-to-action']);
  });

  it('fills the call-to-action lines from the totals', () => {
    show(
      multiScan([browserScan('Chrome', { cookies_unique_domains: 40 }), browserScan('Brave', { cookies_unique_domains: 2 })], {
        total_history: 12345,
        total_cookies: 800,
        total_third_party: 90,
        total_passwords: 3,
        total_autofill: 10,
      }),
    );
    const line = (key: string) => document.querySelector(`[data-figure="${key}"]`)!.textContent;
    expect(line('history')).toBe(`${formatCount(12345)}sites you visited — every one cataloged on this hard drive`);
    expect(line('cookies')).toBe('800cookies still active across 42 sites');
    expect(line('passwords')).toBe('3browser-saved passwords visible to anyone with 30 seconds at your keyboard');
    expect(line('caches')).toBe(
      '41+hidden caches your browser’s “Clear History” can’t reach — DNS, autocomplete, registry, thumbnails',
    );
    expect(screen.getByTestId('traces-total')).toHaveAttribute('data-value', String(12345 + 800 + 10 + 41));
  });
});
