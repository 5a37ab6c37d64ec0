// A known set of browser and AI-app data in a fixture home, and the figures
// the app should find in it.
//
// `fillProfileFixture(fixture)` writes, below the folders of
// `fixtureEnvironment()`:
//   - Chrome's default profile (LOCALAPPDATA): History with seven sites (two
//     of them sensitive: a Google search for a rehab centre and a medical
//     page) and their visits and search term, Cookies with three tracker
//     hosts beside ordinary ones, Login Data with one login and Web Data with
//     two form entries;
//   - ChatGPT's app data folder (APPDATA), so that one AI tool is installed;
//   - two macOS-style AI cache folders below HOME/Library/Caches holding
//     three files of known sizes.
// The stores are SQLite files made with the sqlite3 shell, with the table
// layouts the unit tests' store fixtures use (read from their header, so the
// two stay one). It returns the expected figures.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { repoRoot } from './harness.mjs';

const storeFixturesHeader = join(repoRoot, 'src', 'testing', 'browser_schemas.h');

// The CREATE statements of one `k...Schema` constant of the store fixtures.
export function storeSchema(name) {
  const text = readFileSync(storeFixturesHeader, 'utf8');
  const m = new RegExp(`inline constexpr char ${name}\\[\\] = R"\\(([\\s\\S]*?)\\)";`).exec(text);
  if (!m) throw new Error(`${name} not found in ${storeFixturesHeader}`);
  return m[1];
}

function sqlText(v) {
  if (v === null) return 'NULL';
  if (typeof v === 'number') return String(v);
  if (Buffer.isBuffer(v)) return `X'${v.toString('hex')}'`;
  return `'${String(v).replaceAll("'", "''")}'`;
}

function insert(table, row) {
  return `INSERT INTO ${table}(${Object.keys(row).join(',')}) VALUES(${Object.values(row).map(sqlText).join(',')});\n`;
}

function writeStore(path, schema, rows) {
  mkdirSync(dirname(path), { recursive: true });
  const sql = `${schema}\nBEGIN;\n${rows.join('')}COMMIT;\n`;
  execFileSync('sqlite3', ['-bail', path], { input: sql, stdio: ['pipe', 'ignore', 'pipe'] });
}

// Chromium's time: microseconds since 1601-01-01.
const chromeTime = (unixSeconds) => (unixSeconds + 11644473600) * 1000000;

// A link followed from a typed or clicked address, start and end of its chain.
const TRANSITION_LINK = 0x30000000;

const RECENT_SEARCH = 'rehab centre near me';

// Newest first; the site host is what the results view lists.
const HISTORY = [
  {
    url: 'https://www.google.com/search?q=rehab+centre+near+me',
    title: `${RECENT_SEARCH} - Google Search`,
    visits: 2,
    site: 'google.com',
    sensitive: true,
  },
  {
    url: 'https://www.webmd.com/anxiety-panic/guide/anxiety-symptoms',
    title: 'Anxiety Symptoms: What to Look For',
    visits: 1,
    site: 'webmd.com',
    sensitive: true,
  },
  { url: 'https://en.wikipedia.org/wiki/Otter', title: 'Otter - Wikipedia', visits: 3, site: 'wikipedia.org' },
  { url: 'https://github.com/', title: 'GitHub', visits: 9, site: 'github.com' },
  { url: 'https://news.ycombinator.com/', title: 'Hacker News', visits: 4, site: 'ycombinator.com' },
  { url: 'https://www.bbc.co.uk/news', title: 'Home - BBC News', visits: 2, site: 'bbc.co.uk' },
  { url: 'https://www.example.org/recipes/bread', title: 'Simple bread', visits: 1, site: 'example.org' },
];

// Cookie hosts as Chrome stores them; the trackers among them, most cookies first.
const COOKIE_HOSTS = [
  '.doubleclick.net', '.doubleclick.net', 'doubleclick.net',
  '.google-analytics.com', '.google-analytics.com',
  '.hotjar.com',
  '.github.com', 'github.com', '.bbc.co.uk', '.wikipedia.org',
];
const TRACKERS = [
  { host: 'doubleclick.net', cookies: 3 },
  { host: 'google-analytics.com', cookies: 2 },
  { host: 'hotjar.com', cookies: 1 },
];

// Relative to HOME; 20 KiB in all.
const AI_CACHE_FILES = [
  { path: 'Library/Caches/com.openai.chat/Cache.db', size: 8192 },
  { path: 'Library/Caches/com.openai.chat/fsCachedData/5F3A0C1E-77B2', size: 4096 },
  { path: 'Library/Caches/Claude/Cache/Cache_Data/data_1', size: 8192 },
];
const AI_CACHE_DIRS = ['Library/Caches/com.openai.chat', 'Library/Caches/Claude'];

function chromeHistory(now) {
  const rows = [];
  HISTORY.forEach((h, i) => {
    const id = i + 1;
    const last = now - 3600 * (i + 1);
    rows.push(insert('urls', {
      id, url: h.url, title: h.title, visit_count: h.visits, typed_count: 0, last_visit_time: chromeTime(last),
      hidden: 0,
    }));
    // One visit a day, the newest at the row's last visit time.
    for (let v = 0; v < h.visits; v++) {
      rows.push(insert('visits', {
        url: id, visit_time: chromeTime(last - 86400 * v), from_visit: 0, transition: TRANSITION_LINK, segment_id: 0,
        visit_duration: 30000000,
      }));
    }
  });
  rows.push(insert('keyword_search_terms', {
    keyword_id: 2, url_id: 1, term: RECENT_SEARCH, normalized_term: RECENT_SEARCH,
  }));
  rows.push(insert('meta', { key: 'version', value: '69' }));
  return rows;
}

function chromeCookies(now) {
  return COOKIE_HOSTS.map((host, i) => {
    const t = chromeTime(now - 600 * (i + 1));
    return insert('cookies', {
      creation_utc: t, host_key: host, top_frame_site_key: '', name: `c${i}`, value: '',
      encrypted_value: Buffer.from('v10'), path: '/', expires_utc: chromeTime(now + 86400 * 365), is_secure: 1,
      is_httponly: 0, last_access_utc: t,
      has_expires: 1, is_persistent: 1, priority: 1, samesite: -1, source_scheme: 2, source_port: 443,
      last_update_utc: t, source_type: 0, has_cross_site_ancestor: 0,
    });
  });
}

export function fillProfileFixture(fixture) {
  const { dirs } = fixture;
  const now = Math.floor(Date.now() / 1000);
  const profile = join(dirs.localappdata, 'Google', 'Chrome', 'User Data', 'Default');
  writeStore(join(profile, 'History'), storeSchema('kChromeHistorySchema'), chromeHistory(now));
  writeStore(join(profile, 'Cookies'), storeSchema('kChromeCookiesSchema'), chromeCookies(now));
  writeStore(join(profile, 'Login Data'), storeSchema('kChromeLoginsSchema'), [
    insert('logins', {
      origin_url: 'https://github.com/login', action_url: 'https://github.com/session', username_element: 'login',
      username_value: 'octo', password_element: 'password', password_value: Buffer.from('v10'),
      signon_realm: 'https://github.com/',
      date_created: chromeTime(now - 86400), blacklisted_by_user: 0, scheme: 0,
    }),
  ]);
  writeStore(join(profile, 'Web Data'), storeSchema('kChromeWebDataSchema'), [
    insert('autofill', { name: 'email', value: 'me@example.org', value_lower: 'me@example.org' }),
    insert('autofill', { name: 'name', value: 'Sam', value_lower: 'sam' }),
  ]);

  const chatgpt = join(dirs.appdata, 'ChatGPT', 'Local Storage', 'leveldb');
  mkdirSync(chatgpt, { recursive: true });
  writeFileSync(join(chatgpt, '000003.log'), Buffer.alloc(300, 0x61));

  for (const f of AI_CACHE_FILES) {
    const path = join(dirs.home, f.path);
    mkdirSync(dirname(path), { recursive: true });
    writeFileSync(path, Buffer.alloc(f.size, 0x5a));
  }

  return {
    historyTotal: HISTORY.length,
    recentSites: HISTORY.map((h) => h.site),
    sensitiveUrls: HISTORY.filter((h) => h.sensitive).map((h) => h.url),
    rehabUrl: HISTORY[0].url,
    cookiesTotal: COOKIE_HOSTS.length,
    trackers: TRACKERS,
    passwords: 1,
    autofill: 2,
    chatgptDataFile: join(chatgpt, '000003.log'),
    aiCache: {
      files: AI_CACHE_FILES.map((f) => join(dirs.home, f.path)),
      dirs: AI_CACHE_DIRS.map((d) => join(dirs.home, d)),
      bytes: AI_CACHE_FILES.reduce((sum, f) => sum + f.size, 0),
    },
  };
}
