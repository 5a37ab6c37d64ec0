// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { siteEmoji, siteEmojiRules } from './siteEmoji';

describe('siteEmoji', () => {
  it('has 33 rules with 105 tests', () => {
    expect(siteEmojiRules).toHaveLength(33);
    expect(siteEmojiRules.reduce((n, r) => n + r.tests.length, 0)).toBe(105);
  });

  it.each([
    ['chatgpt.com', '💭'],
    ['claude.ai', '💬'],
    ['gemini.google.com', '✨'],
    ['perplexity.ai', '🔮'],
    ['github.com', '💻'],
    ['aws.amazon.com', '☁️'],
    ['google.com', '🔍'],
    ['mail.google.com', '🔍'],
    ['duckduckgo.com', '🔍'],
    ['youtube.com', '📺'],
    ['amazon.co.uk', '🛒'],
    ['fastmail.com', '✉️'],
    ['x.com', '🐦'],
    ['box.x.com', '🌐'],
    ['reddit.com', '🔶'],
    ['uber.com', '🚗'],
    ['ubereats.com', '🍔'],
    ['chase.com', '🏦'],
    ['example.bank', '🏦'],
    ['webmd.com', '🩺'],
    ['apple.com', '🍎'],
    ['irs.gov', '🏛️'],
    ['service.gov.au', '🏛️'],
    ['mit.edu', '🎓'],
    ['unimelb.edu.au', '🎓'],
    ['example.org', '🌐'],
    ['', '🌐'],
  ])('%s → %s', (host, emoji) => {
    expect(siteEmoji(host)).toBe(emoji);
  });

  it('ignores letter case', () => {
    expect(siteEmoji('GitHub.COM')).toBe('💻');
    expect(siteEmoji('YouTube.com')).toBe('📺');
  });

  it('takes the first rule that matches', () => {
    // Matches the developer rule and the shopping rule.
    expect(siteEmoji('github.target.com')).toBe('💻');
  });
});
