import { describe, expect, it } from 'vitest';
import { platformFromUserAgent } from './platform';

const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Edg/120.0';
const MAC = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_2) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const LINUX_WEBKIT = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';

describe('platformFromUserAgent', () => {
  it.each([
    ['a Windows agent', WINDOWS, false],
    ['a Linux agent', LINUX_WEBKIT, false],
    ['an agent naming both Linux and Macintosh', 'Mozilla/5.0 (Macintosh; Linux x86_64)', false],
    ['an agent naming Windows in lower case and Mac', 'mozilla (windows; Mac)', false],
    ['an empty agent', '', false],
    ['a Mac agent', MAC, true],
    ['an agent with only "Mac"', 'Something Mac', true],
  ])('%s', (_name, ua, mac) => {
    const p = platformFromUserAgent(ua);
    expect(p.isMac).toBe(mac);
    if (mac) {
      expect(p).toEqual({
        isMac: true,
        platformWord: 'Mac',
        thisDevice: 'this Mac',
        yourDevice: 'your Mac',
        aiEngineName: 'Apple Intelligence',
      });
    } else {
      expect(p).toEqual({
        isMac: false,
        platformWord: 'PC',
        thisDevice: 'this PC',
        yourDevice: 'your PC',
        aiEngineName: 'on-device AI',
      });
    }
  });
});
