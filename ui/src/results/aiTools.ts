// Fixed tables of the AI sections: where each AI tool keeps its data and
// where the user can manage it online, the storage badges, the services'
// deletion pages, the lists of what a cache wipe touches, and the short form
// of a cleared folder.

export type StorageKind = 'local' | 'cloud-cache' | 'cloud-only' | 'encrypted';

export interface AiToolKind {
  key: string;
  storage: StorageKind;
  /** The service's own page for managing the data, when it has one. */
  cloudUrl?: string;
  /** The text of that page's button (shown followed by " →"). */
  cloudCta?: string;
}

export const CLAUDE_DOMAIN = 'claude.ai';
export const CHATGPT_DOMAIN = 'chatgpt.com';
const CURSOR_DOMAIN = 'cursor.com';
const GITHUB_DOMAIN = 'github.com';
const GEMINI_DOMAIN = 'gemini.google.com';
const PERPLEXITY_DOMAIN = 'perplexity.ai';
const POE_DOMAIN = 'poe.com';
const CHARACTER_AI_DOMAIN = 'character.ai';

const page = (domain: string, path: string) => `https://${domain}${path}`;

export const aiToolKinds: readonly AiToolKind[] = [
  { key: 'claude_code', storage: 'local' },
  {
    key: 'claude_desktop',
    storage: 'cloud-cache',
    cloudUrl: page(CLAUDE_DOMAIN, '/recents'),
    cloudCta: `Manage on ${CLAUDE_DOMAIN}`,
  },
  {
    key: 'chatgpt',
    storage: 'encrypted',
    cloudUrl: page(CHATGPT_DOMAIN, '/#settings/DataControls'),
    cloudCta: `Manage on ${CHATGPT_DOMAIN}`,
  },
  {
    key: 'cursor',
    storage: 'cloud-cache',
    cloudUrl: page(CURSOR_DOMAIN, '/settings'),
    cloudCta: `Manage on ${CURSOR_DOMAIN}`,
  },
  {
    key: 'vscode_copilot',
    storage: 'cloud-only',
    cloudUrl: page(GITHUB_DOMAIN, '/settings/copilot'),
    cloudCta: `Manage on ${GITHUB_DOMAIN}`,
  },
  { key: 'browser_ai_cache', storage: 'cloud-cache' },
];

/** The kind of a tool key; an unknown key is local data without a page. */
export function aiToolKind(key: string): AiToolKind {
  return aiToolKinds.find((k) => k.key === key) ?? { key, storage: 'local' };
}

export const storageBadges: Readonly<Record<StorageKind, { label: string; cls: string }>> = {
  local: { label: 'LOCAL ONLY', cls: 'bg-brand text-white' },
  'cloud-cache': { label: 'CACHE OF CLOUD', cls: 'bg-soft-2 text-mute' },
  'cloud-only': { label: 'CLOUD ONLY', cls: 'bg-soft-2 text-mute' },
  encrypted: { label: '🔒 ENCRYPTED', cls: 'bg-soft-2 text-mute' },
};

export const aiDeletionPages: readonly { url: string; label: string }[] = [
  { url: page(CLAUDE_DOMAIN, '/recents'), label: `Delete on ${CLAUDE_DOMAIN} →` },
  { url: page(CHATGPT_DOMAIN, '/#settings/DataControls'), label: `Delete on ${CHATGPT_DOMAIN} →` },
  { url: page(GEMINI_DOMAIN, '/app'), label: `Delete on ${GEMINI_DOMAIN} →` },
  { url: page(PERPLEXITY_DOMAIN, '/library'), label: `Delete on ${PERPLEXITY_DOMAIN} →` },
  { url: page(GITHUB_DOMAIN, '/settings/copilot'), label: `Delete on ${GITHUB_DOMAIN} →` },
];

/** The AI sites whose browser traces the prompt classifier reads. */
export const aiSiteList = [
  CLAUDE_DOMAIN,
  CHATGPT_DOMAIN,
  GEMINI_DOMAIN,
  PERPLEXITY_DOMAIN,
  POE_DOMAIN,
  CHARACTER_AI_DOMAIN,
  'copilot',
].join(' · ');

export interface CacheKindRow {
  label: string;
  hint: string | null;
}

/** What the one-click cache wipe covers, as listed beside its button. */
export function cacheLaneRows(mac: boolean): CacheKindRow[] {
  return mac
    ? [
        { label: 'Apple WebKit caches', hint: '(Claude.app, ChatGPT.app, etc.)' },
        { label: 'macOS NSCaches dirs', hint: '(/private/var/folders auto-purge)' },
        { label: 'Image / preview thumbnails', hint: '(Kingfisher, Sparkle)' },
        { label: 'Sentry crash & log buffers', hint: null },
      ]
    : [
        { label: 'WebView2 / Edge caches', hint: '(ChatGPT, Cursor, Copilot)' },
        { label: 'AppData\\Local\\Temp dirs', hint: '(per-app cache + browser profiles)' },
        { label: 'Image / preview thumbnails', hint: null },
        { label: 'Sentry crash & log buffers', hint: null },
      ];
}

export interface WipeShareRow {
  label: string;
  hint: string;
  /** A fixed share of the cache, not a measurement. */
  pct: number;
}

/** The wipe dialog's list of what gets cleared. */
export function wipeShareRows(mac: boolean): WipeShareRow[] {
  return mac
    ? [
        { label: 'Apple WebKit caches', hint: 'Claude.app · ChatGPT.app · etc.', pct: 60 },
        { label: 'macOS NSCaches dirs', hint: '/private/var/folders · auto-purges', pct: 22 },
        { label: 'Image / preview thumbnails', hint: 'Kingfisher · Sparkle update cache', pct: 11 },
        { label: 'Sentry crash & log buffers', hint: 'Diagnostic data · log archives', pct: 7 },
      ]
    : [
        { label: 'WebView2 / Edge caches', hint: 'ChatGPT · Cursor · Copilot', pct: 60 },
        { label: 'AppData\\Local\\Temp dirs', hint: 'Per-app cache + browser profiles', pct: 22 },
        { label: 'Image / preview thumbnails', hint: 'Squirrel update cache', pct: 11 },
        { label: 'Sentry crash & log buffers', hint: 'Diagnostic data · log archives', pct: 7 },
      ];
}

/**
 * A cleared folder as the results panel shows it: a home folder under
 * /Users becomes "~/", then the per-user temporary area under
 * /private/var/folders becomes "/var/.../"; other paths stay as they are.
 */
export function shortenClearedPath(path: string): string {
  return path.replace(/^\/Users\/[^/]+\//, '~/').replace(/^\/private\/var\/folders\/[^/]+\/[^/]+\//, '/var/.../');
}
