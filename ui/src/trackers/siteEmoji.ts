// A small picture for a visited site: the first of 33 ordered rules whose
// test passes on the lower-cased host, else a globe. The order matters: AI
// services come before the big brands that host them, cloud hosting before
// shopping, and the food delivery of a ride-hailing company is told apart
// from its rides by testing the rides' own domain.

type Test = { contains: string } | { equals: string } | { endsWith: string };

interface SiteRule {
  emoji: string;
  tests: readonly Test[];
}

const c = (text: string): Test => ({ contains: text });
const eq = (text: string): Test => ({ equals: text });
const ends = (text: string): Test => ({ endsWith: text });

export const siteEmojiRules: readonly SiteRule[] = [
  // AI assistants
  { emoji: '💭', tests: [c('chatgpt'), c('openai')] },
  { emoji: '💬', tests: [c('claude'), c('anthropic')] },
  { emoji: '✨', tests: [c('gemini'), c('bard')] },
  { emoji: '🔮', tests: [c('perplexity')] },
  { emoji: '🎭', tests: [c('character.ai'), c('poe.com')] },
  { emoji: '🤖', tests: [c('copilot')] },
  // Developer sites
  { emoji: '💻', tests: [c('github'), c('gitlab'), c('bitbucket')] },
  { emoji: '💡', tests: [c('stackoverflow'), c('stackexchange')] },
  { emoji: '📦', tests: [c('npmjs'), c('pypi'), c('crates.io')] },
  {
    emoji: '☁️',
    tests: [
      c('digitalocean'),
      c('aws.amazon'),
      c('vercel'),
      c('cloudflare'),
      c('netlify'),
      c('heroku'),
      c('render.com'),
      c('fly.io'),
    ],
  },
  // Search engines: Google's own domain or any of its subdomains
  {
    emoji: '🔍',
    tests: [eq('google.com'), ends('.google.com'), eq('duckduckgo.com'), eq('bing.com'), eq('search.brave.com')],
  },
  // Video and shopping
  { emoji: '📺', tests: [c('youtube'), c('vimeo'), c('netflix'), c('twitch'), c('hulu'), c('disney')] },
  { emoji: '🛒', tests: [c('amazon'), c('ebay'), c('etsy'), c('walmart'), c('target'), c('bestbuy')] },
  // Mail, including any host with a mail label
  { emoji: '✉️', tests: [c('gmail'), c('outlook'), c('mail.'), c('proton.me'), c('fastmail')] },
  // Social networks
  { emoji: '🐦', tests: [eq('x.com'), c('twitter')] },
  { emoji: '👥', tests: [c('facebook'), c('instagram'), c('threads.net')] },
  { emoji: '🔶', tests: [c('reddit')] },
  { emoji: '💼', tests: [c('linkedin')] },
  { emoji: '🎬', tests: [c('tiktok')] },
  // Documents, writing, file storage
  { emoji: '📄', tests: [c('notion'), c('docs.google'), c('confluence')] },
  { emoji: '📝', tests: [c('medium.com'), c('substack')] },
  { emoji: '🗂️', tests: [c('dropbox'), c('box.com'), c('drive.google')] },
  // News
  {
    emoji: '📰',
    tests: [c('news.ycombinator'), c('bbc'), c('cnn'), c('nytimes'), c('theverge'), c('techcrunch')],
  },
  // Travel, rides, food delivery
  { emoji: '✈️', tests: [c('airbnb'), c('booking.com'), c('expedia'), c('kayak'), c('tripadvisor')] },
  { emoji: '🚗', tests: [c('uber.com'), c('lyft')] },
  { emoji: '🍔', tests: [c('doordash'), c('ubereats'), c('grubhub')] },
  // Music
  { emoji: '🎵', tests: [c('spotify'), c('music.apple'), c('soundcloud')] },
  // Banks, then any host in the bank top-level domain
  {
    emoji: '🏦',
    tests: [c('chase.com'), c('wellsfargo'), c('bankofamerica'), c('citi.com'), c('usbank'), ends('.bank')],
  },
  { emoji: '💳', tests: [c('paypal'), c('stripe'), c('venmo'), c('cash.app'), c('zelle')] },
  // Health information
  { emoji: '🩺', tests: [c('mayoclinic'), c('webmd'), c('nih.gov'), c('healthline'), c('medlineplus')] },
  { emoji: '🍎', tests: [c('apple'), c('icloud')] },
  // Government and education, by top-level domain or second-level label
  { emoji: '🏛️', tests: [ends('.gov'), c('.gov.')] },
  { emoji: '🎓', tests: [ends('.edu'), c('.edu.')] },
];

export const FALLBACK_SITE_EMOJI = '🌐';

function passes(test: Test, host: string): boolean {
  if ('contains' in test) return host.includes(test.contains);
  if ('equals' in test) return host === test.equals;
  return host.endsWith(test.endsWith);
}

export function siteEmoji(host: string): string {
  const h = host.toLowerCase();
  for (const rule of siteEmojiRules) {
    if (rule.tests.some((test) => passes(test, h))) return rule.emoji;
  }
  return FALLBACK_SITE_EMOJI;
}
