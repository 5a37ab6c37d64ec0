// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { aiDeletionPages, aiToolKind, cacheLaneRows, shortenClearedPath, storageBadges, wipeShareRows } from './aiTools';

describe('aiToolKind', () => {
  it.each([
    ['claude_code', 'LOCAL ONLY', undefined],
    ['claude_desktop', 'CACHE OF CLOUD', 'https://claude.ai/recents'],
    ['chatgpt', '🔒 ENCRYPTED', 'https://chatgpt.com/#settings/DataControls'],
    ['cursor', 'CACHE OF CLOUD', 'https://cursor.com/settings'],
    ['vscode_copilot', 'CLOUD ONLY', 'https://github.com/settings/copilot'],
    ['browser_ai_cache', 'CACHE OF CLOUD', undefined],
    ['something_new', 'LOCAL ONLY', undefined],
  ])('%s: %s, page %s', (key, badge, url) => {
    const kind = aiToolKind(key);
    expect(storageBadges[kind.storage].label).toBe(badge);
    expect(kind.cloudUrl).toBe(url);
  });

  it('words the page buttons after the domain', () => {
    expect(aiToolKind('cursor').cloudCta).toBe('Manage on cursor.com');
    expect(aiDeletionPages.map((p) => p.label)).toEqual([
      'Delete on claude.ai →',
      'Delete on chatgpt.com →',
      'Delete on gemini.google.com →',
      'Delete on perplexity.ai →',
      'Delete on github.com →',
    ]);
  });
});

describe('shortenClearedPath', () => {
  it.each([
    ['/Users/ana/Library/Caches/Claude', '~/Library/Caches/Claude'],
    ['/private/var/folders/ab/xyz123/C/com.anthropic.claudefordesktop', '/var/.../C/com.anthropic.claudefordesktop'],
    ['/home/ana/.cache/claude', '/home/ana/.cache/claude'],
    ['C:\\Users\\ana\\AppData\\Local\\Temp', 'C:\\Users\\ana\\AppData\\Local\\Temp'],
    ['/Users/ana', '/Users/ana'],
  ])('%s → %s', (path, shown) => {
    expect(shortenClearedPath(path)).toBe(shown);
  });
});

describe('cache lists', () => {
  it('has four rows per platform and shares that add up to 100', () => {
    for (const mac of [false, true]) {
      expect(cacheLaneRows(mac)).toHaveLength(4);
      expect(wipeShareRows(mac).reduce((n, r) => n + r.pct, 0)).toBe(100);
    }
    expect(cacheLaneRows(false)[1].label).toBe('AppData\\Local\\Temp dirs');
  });
});
