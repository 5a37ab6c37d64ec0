// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { registrableDomain } from './domains';
import {
  fallbackProfile,
  trackerCategoryEmoji,
  trackerCategoryLabels,
  trackerProfile,
  trackerProfiles,
  type TrackerCategory,
} from './trackerCatalogue';

const profiles = Object.entries(trackerProfiles);
const byName = new Map(profiles.map(([, p]) => [p.name, p]));

describe('tracker catalogue', () => {
  it('has eleven categories, each with a label and an emoji', () => {
    expect(Object.keys(trackerCategoryLabels)).toHaveLength(11);
    expect(Object.keys(trackerCategoryEmoji)).toEqual(Object.keys(trackerCategoryLabels));
  });

  it('holds 52 profiles in the expected numbers per category', () => {
    expect(profiles).toHaveLength(52);
    const perCategory: Partial<Record<TrackerCategory, number>> = {};
    for (const [, p] of profiles) perCategory[p.category] = (perCategory[p.category] ?? 0) + 1;
    expect(perCategory).toEqual({
      'ad-network': 12,
      'social-pixel': 9,
      analytics: 6,
      'identity-graph': 6,
      retargeting: 4,
      'search-engine': 3,
      'session-replay': 3,
      'chat-support': 3,
      'marketing-automation': 3,
      'content-rec': 2,
      measurement: 1,
    });
  });

  it('keys every profile by a registrable domain', () => {
    for (const [key] of profiles) expect(registrableDomain(key)).toBe(key);
  });

  it('gives each profile its category emoji, except Amazon Advertising', () => {
    for (const [, p] of profiles) {
      const expected = p.name === 'Amazon Advertising' ? '🛒' : trackerCategoryEmoji[p.category];
      expect(p.emoji, p.name).toBe(expected);
    }
  });

  it('keeps summaries and collected-data lines within their lengths', () => {
    for (const [, p] of profiles) {
      expect(p.summary.length, p.name).toBeGreaterThanOrEqual(49);
      expect(p.summary.length, p.name).toBeLessThanOrEqual(196);
      for (const line of p.tracks) {
        expect(line.length, line).toBeGreaterThanOrEqual(21);
        expect(line.length, line).toBeLessThanOrEqual(76);
      }
    }
  });

  it('lists four, one or two collected-data lines where fixed, three elsewhere', () => {
    const four = ['Google DoubleClick', 'Google Analytics', 'Meta Pixel (Facebook)', 'Microsoft Clarity', 'Criteo', 'Taboola', 'Hotjar'];
    const one = ['Meta Pixel CDN', 'Criteo CDN'];
    const two = [
      'Google Tag Manager',
      'Index Exchange',
      '33Across',
      'Adform',
      'X / Twitter Link Wrapper',
      'Adobe Advertising Cloud',
      'Salesforce Audience Studio (Krux)',
      'MediaMath',
    ];
    for (const [, p] of profiles) {
      const n = four.includes(p.name) ? 4 : one.includes(p.name) ? 1 : two.includes(p.name) ? 2 : 3;
      expect(p.tracks, p.name).toHaveLength(n);
    }
  });

  it('names the owners and places', () => {
    const owners = (owner: string) => profiles.filter(([, p]) => p.owner === owner).map(([, p]) => p.name).sort();
    expect(owners('Google (Alphabet)')).toHaveLength(5);
    expect(owners('Microsoft')).toEqual(['LinkedIn Insight', 'Microsoft Bing', 'Microsoft Clarity', 'Xandr (AppNexus)']);
    expect(owners('Adobe')).toEqual(['Adobe Advertising Cloud', 'Adobe Audience Manager', 'Marketo (Adobe)']);
    expect(owners('Salesforce')).toHaveLength(2);
    expect(profiles.filter(([, p]) => p.hq === 'United States')).toHaveLength(42);
    expect(byName.get('Yandex')).toMatchObject({
      emoji: '🔍',
      category: 'search-engine',
      owner: 'Yandex N.V.',
      hq: 'Russia (recently restructured to Netherlands)',
    });
    expect(byName.get('TikTok Pixel')).toMatchObject({ owner: 'ByteDance', hq: 'China (HQ Beijing)' });
    expect(byName.get('Hotjar')).toMatchObject({ owner: 'Contentsquare', hq: 'Malta / France' });
    expect(byName.get('Yahoo')?.owner).toBe('Apollo Global Management');
  });
});

describe('trackerProfile', () => {
  it('finds the profile of a host under a catalogued domain', () => {
    expect(trackerProfile('stats.g.doubleclick.net').name).toBe('Google DoubleClick');
    expect(trackerProfile('WWW.Google-Analytics.com').name).toBe('Google Analytics');
  });

  it('falls back to a profile named after the registrable domain', () => {
    const p = trackerProfile('pixel.ads.unknown-tracker.co.uk');
    expect(p).toEqual(fallbackProfile('unknown-tracker.co.uk'));
    expect(p).toMatchObject({ name: 'unknown-tracker.co.uk', emoji: '🌐', category: 'ad-network', owner: 'Unknown', hq: 'Unknown' });
    expect(p.tracks).toHaveLength(3);
  });

  it('does not take object properties for catalogue entries', () => {
    expect(trackerProfile('constructor').name).toBe('constructor');
    expect(trackerProfile('__proto__').owner).toBe('Unknown');
  });
});
