// Browser histories big enough that reading them takes the scan a while, for
// the tests and benchmarks that watch the window while a scan runs.
//
// `fillLargeHistories(fixture, { urlsPerProfile, firefox })` writes one
// Chromium History store of `urlsPerProfile` addresses (realistic lengths:
// a few thousand hosts, paths with ids, query strings and titles) into the
// default profile of each of the five Chromium browsers below the folders of
// `fixtureEnvironment()`, and with `firefox` a places.sqlite of the same size
// into a Firefox profile. The store is generated once inside sqlite3 and
// copied, so even a large set builds in a few seconds. It returns the number
// of addresses the browser scan counts in all.
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { dirname, join } from 'node:path';
import { storeSchema } from './profile_fixture.mjs';

// Relative to LOCALAPPDATA or APPDATA, as the browser table gives them.
const CHROMIUM_PROFILES = [
  ['localappdata', 'Google/Chrome/User Data/Default'],
  ['localappdata', 'Microsoft/Edge/User Data/Default'],
  ['localappdata', 'BraveSoftware/Brave-Browser/User Data/Default'],
  ['appdata', 'Opera Software/Opera Stable'],
  ['localappdata', 'Vivaldi/User Data/Default'],
];

// Chromium's time (microseconds since 1601) of one visit per minute back
// from now; Firefox's is microseconds since 1970.
const CHROME_EPOCH_OFFSET_US = 11644473600 * 1000000;

// Rows x = 1..n of a recursive sequence, each an address with its parts.
function rowsSql(n) {
  return `
WITH RECURSIVE seq(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM seq WHERE x < ${n}),
rows AS (
  SELECT x,
    'https://' || CASE x % 4 WHEN 0 THEN 'www.' WHEN 1 THEN 'docs.' ELSE '' END ||
      'site' || (x % 3001) || '.example' || CASE x % 3 WHEN 0 THEN '.com' WHEN 1 THEN '.co.uk' ELSE '.org' END ||
      '/articles/' || (x * 7919 % 100003) || '/' || lower(hex(randomblob(12))) ||
      CASE WHEN x % 5 = 0 THEN '?utm_source=news&utm_medium=email&ref=' || (x % 97) ELSE '' END AS url,
    'Article ' || x || ' about topic ' || (x % 211) || ' - Site ' || (x % 3001) AS title,
    1 + x % 13 AS visits,
    (CAST(strftime('%s', 'now') AS INTEGER) - 60 * x) * 1000000 AS unix_us
  FROM seq
)`;
}

// Creates the store at `path` with the schema `schemaName` of the store
// fixtures and fills it with `insertSql` over the rows of `rowsSql(n)`.
function generateStore(path, schemaName, n, insertSql) {
  mkdirSync(dirname(path), { recursive: true });
  const sql = `${storeSchema(schemaName)}
PRAGMA journal_mode = OFF;
PRAGMA synchronous = OFF;
BEGIN;
${rowsSql(n)}
${insertSql};
COMMIT;
`;
  execFileSync('sqlite3', ['-bail', path], { input: sql, stdio: ['pipe', 'ignore', 'pipe'] });
}

function chromiumHistory(path, n) {
  generateStore(path, 'kChromeHistorySchema', n, `
INSERT INTO urls(id, url, title, visit_count, typed_count, last_visit_time, hidden)
  SELECT x, url, title, visits, 0, unix_us + ${CHROME_EPOCH_OFFSET_US}, 0 FROM rows;
INSERT INTO meta(key, value) VALUES('version', '69')`);
}

function firefoxPlaces(path, n) {
  generateStore(path, 'kFirefoxPlacesSchema', n, `
INSERT INTO moz_places(id, url, title, visit_count, last_visit_date, guid)
  SELECT x, url, title, visits, unix_us, 'g' || x FROM rows`);
}

export function fillLargeHistories(fixture, { urlsPerProfile = 100000, firefox = false } = {}) {
  const { dirs } = fixture;
  const scratch = mkdtempSync(join(dirs.tmp, 'history-'));
  try {
    const history = join(scratch, 'History');
    chromiumHistory(history, urlsPerProfile);
    for (const [base, relative] of CHROMIUM_PROFILES) {
      const profile = join(dirs[base], relative);
      mkdirSync(profile, { recursive: true });
      copyFileSync(history, join(profile, 'History'));
    }
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
  let total = CHROMIUM_PROFILES.length * urlsPerProfile;
  if (firefox) {
    firefoxPlaces(join(dirs.appdata, 'Mozilla', 'Firefox', 'Profiles', 'large.default-release', 'places.sqlite'),
      urlsPerProfile);
    total += urlsPerProfile;
  }
  return { urlsTotal: total };
}
