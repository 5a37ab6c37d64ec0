// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { formatBytes, shortenProject, truncateText } from './textFormat';

describe('truncateText', () => {
  it('keeps a text of at most n characters and cuts a longer one to n − 1 plus an ellipsis', () => {
    expect(truncateText('abc', 3)).toBe('abc');
    expect(truncateText('', 5)).toBe('');
    expect(truncateText('abcd', 3)).toBe('ab…');
    const url = 'https://example.com/' + 'x'.repeat(180);
    const cut = truncateText(url, 110);
    expect(cut).toHaveLength(110);
    expect(cut).toBe(url.slice(0, 109) + '…');
  });

  it('counts UTF-16 code units, as the page does', () => {
    // One emoji is two code units.
    expect(truncateText('😀😀', 4)).toBe('😀😀');
    expect(truncateText('😀😀x', 4)).toBe('😀\ud83d…');
  });
});

describe('formatBytes', () => {
  it.each([
    [0, '0 B'],
    [1023, '1023 B'],
    [1024, '1 KB'],
    [1536, '2 KB'],
    [1_048_575, '1024 KB'],
    [1_048_576, '1 MB'],
    [1_073_741_823, '1024 MB'],
    [1_073_741_824, '1.0 GB'],
    [5_368_709_120, '5.0 GB'],
    [1.25 * 1024 ** 3, '1.3 GB'],
  ])('%d bytes read %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });
});

describe('shortenProject', () => {
  it.each([
    [null, '—'],
    ['', '—'],
    ['app', 'app'],
    ['/Users/me', '/Users/me'],
    ['/Users/me/code/corvane', '.../code/corvane'],
    ['a//b///c/', '.../b/c'],
  ])('%s gives %s', (project, text) => {
    expect(shortenProject(project)).toBe(text);
  });
});
