// @vitest-environment node
import { describe, expect, it } from 'vitest';
import type { BrowserScan, TopSite } from '../records';
import { browserScan, multiScan } from '../test/scanFixtures';
import { defaultSwitches, eraseCandidates, eraseTotal, initialKeepHosts, toggleKeep } from './eraseModel';

const browser = (name: string, installed: boolean, top_sites: TopSite[]): BrowserScan =>
  browserScan(name, { installed, top_sites });
const scan = multiScan;

describe('eraseCandidates', () => {
  it('sums visits per exact host over every browser, most visited first, ties in first-met order', () => {
    const s = scan([
      browser('Chrome', true, [
        { host: 'a.com', visit_count: 5 },
        { host: 'b.com', visit_count: 9 },
        { host: 'www.a.com', visit_count: 1 },
      ]),
      // Not installed, still counted.
      browser('Edge', false, [
        { host: 'a.com', visit_count: 4 },
        { host: 'c.com', visit_count: 9 },
      ]),
    ]);
    expect(eraseCandidates(s)).toEqual([
      { host: 'a.com', visits: 9 },
      { host: 'b.com', visits: 9 },
      { host: 'c.com', visits: 9 },
      { host: 'www.a.com', visits: 1 },
    ]);
  });

  it('offers at most twelve and keeps the five most visited', () => {
    const sites = Array.from({ length: 20 }, (_, i) => ({ host: `site${i}.com`, visit_count: i }));
    const candidates = eraseCandidates(scan([browser('Chrome', true, sites)]));
    expect(candidates).toHaveLength(12);
    expect(candidates[0].host).toBe('site19.com');
    expect(initialKeepHosts(candidates)).toEqual(['site19.com', 'site18.com', 'site17.com', 'site16.com', 'site15.com']);
  });

  it('keeps all candidates when there are fewer than five', () => {
    const few = eraseCandidates(
      scan([browser('Chrome', true, [{ host: 'x.com', visit_count: 1 }, { host: 'y.com', visit_count: 2 }, { host: 'z.com', visit_count: 3 }])]),
    );
    expect(initialKeepHosts(few)).toEqual(['z.com', 'y.com', 'x.com']);
  });
});

describe('toggleKeep', () => {
  it('removes a kept host and adds it back at the end', () => {
    const keep = ['a', 'b', 'c'];
    const removed = toggleKeep(keep, 'b');
    expect(removed).toEqual(['a', 'c']);
    expect(toggleKeep(removed, 'b')).toEqual(['a', 'c', 'b']);
    expect(keep).toEqual(['a', 'b', 'c']);
  });
});

describe('eraseTotal', () => {
  const s = scan([], {
    total_history: 1000,
    total_cookies: 300,
    total_third_party: 120,
    total_passwords: 7,
    total_autofill: 50,
  });
  const off = {
    history: false,
    cookies_third_party: false,
    cookies_first_party: false,
    search_history: false,
    autofill: false,
    saved_logins: false,
  };

  it('adds the switched-on kinds; the defaults leave saved logins out', () => {
    expect(eraseTotal(s, defaultSwitches)).toBe(1000 + 120 + 180 + 50);
    expect(eraseTotal(s, { ...defaultSwitches, saved_logins: true })).toBe(1000 + 120 + 180 + 50 + 7);
  });

  it('is 0 with every switch off, and the search switch adds nothing', () => {
    expect(eraseTotal(s, off)).toBe(0);
    expect(eraseTotal(s, { ...off, search_history: true })).toBe(0);
  });

  it('counts no first-party cookies when tracker cookies exceed all cookies', () => {
    const odd = scan([], { total_cookies: 10, total_third_party: 25 });
    expect(eraseTotal(odd, { ...off, cookies_first_party: true })).toBe(0);
  });
});
