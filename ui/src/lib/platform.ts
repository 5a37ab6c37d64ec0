// The platform switch: which device words and which on-device AI name the
// interface uses. Worked out once from the web view's user-agent text; a
// Windows or Linux agent always counts as a PC.

export interface PlatformWords {
  isMac: boolean;
  platformWord: 'Mac' | 'PC';
  thisDevice: string;
  yourDevice: string;
  aiEngineName: string;
}

export function platformFromUserAgent(userAgent: string): PlatformWords {
  const isMac = !/windows|linux/i.test(userAgent) && /Mac|Macintosh/.test(userAgent);
  const platformWord = isMac ? 'Mac' : 'PC';
  return {
    isMac,
    platformWord,
    thisDevice: `this ${platformWord}`,
    yourDevice: `your ${platformWord}`,
    aiEngineName: isMac ? 'Apple Intelligence' : 'on-device AI',
  };
}

const current = platformFromUserAgent(
  typeof navigator !== 'undefined' && typeof navigator.userAgent === 'string' ? navigator.userAgent : '',
);

export const { isMac, platformWord, thisDevice, yourDevice, aiEngineName } = current;
