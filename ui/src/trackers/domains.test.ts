// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { hostFromUrl, registrableDomain, twoLabelSuffixes } from './domains';

describe('registrableDomain', () => {
  it.each([
    ['www.news.bbc.co.uk', 'bbc.co.uk'],
    ['a.b.example.com', 'example.com'],
    ['co.uk', 'co.uk'],
    ['localhost', 'localhost'],
    ['WWW.Example.COM', 'example.com'],
    ['192.168.1.20', '1.20'],
    ['shop.example.com.au', 'example.com.au'],
    ['www.example.com', 'example.com'],
    ['www.www.example.com', 'example.com'],
    ['', ''],
  ])('%s → %s', (host, domain) => {
    expect(registrableDomain(host)).toBe(domain);
  });

  it('knows seventeen two-label suffixes', () => {
    expect(twoLabelSuffixes).toHaveLength(17);
    expect(twoLabelSuffixes[0]).toBe('co.uk');
    expect(twoLabelSuffixes[16]).toBe('com.hk');
  });
});

describe('hostFromUrl', () => {
  it.each([
    ['https://www.Example.com/path?q=1', 'example.com'],
    ['http://sub.example.org:8080/x', 'sub.example.org'],
    ['https://www.www.example.com/', 'www.example.com'],
    ['file:///home/me/notes.html', ''],
    // Not an absolute address: plain text handling, letter case kept.
    ['www.Example.com/some/page', 'Example.com'],
    ['example.com', 'example.com'],
    ['', ''],
  ])('%s → %s', (url, host) => {
    expect(hostFromUrl(url)).toBe(host);
  });
});
