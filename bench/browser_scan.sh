#!/usr/bin/env bash
# Times `scan_browsers` on a large generated profile set against the floor for
# the same work: copying the same store files and running the same queries
# with the sqlite3 shell.
#
#   bench/browser_scan.sh [BUILD_DIR] [RUNS]
#
# The set: five Chromium-family profiles, each with 200,000 url rows, 5,000
# search terms, 3,300 cookies, 2,000 logins and 20,000 autofill rows, and one
# Firefox profile with 200,000 places. Each side runs RUNS times (default 5)
# on a warm page cache; the fastest run of each is reported with the ratio.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
runs=${2:-5}
invoke=$build/corvane-invoke
[ -x "$invoke" ] || { echo "no corvane-invoke in $build" >&2; exit 2; }
command -v sqlite3 >/dev/null || { echo "the sqlite3 shell is needed (Debian package sqlite3)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/cv_bench_XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tmp" "$work/floor"

# ---- the profile set -------------------------------------------------------
gen=$work/gen
mkdir -p "$gen"
sqlite3 "$gen/History" <<'SQL'
PRAGMA page_size=4096;
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL);
CREATE TABLE keyword_search_terms (keyword_id INTEGER NOT NULL,url_id INTEGER NOT NULL,term LONGVARCHAR NOT NULL,normalized_term LONGVARCHAR NOT NULL);
CREATE INDEX urls_url_index ON urls (url);
CREATE INDEX keyword_search_terms_index1 ON keyword_search_terms (keyword_id, normalized_term);
CREATE INDEX keyword_search_terms_index2 ON keyword_search_terms (url_id);
CREATE INDEX keyword_search_terms_index3 ON keyword_search_terms (term);
BEGIN;
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200000)
INSERT INTO urls(id, url, title, visit_count, typed_count, last_visit_time, hidden)
SELECT i,
       CASE i % 3 WHEN 0 THEN 'https://www.' WHEN 1 THEN 'https://' ELSE 'http://' END
         || 'site' || (i * 7919 % 2500) || '.example/articles/' || i || '?ref=' || hex(randomblob(4)),
       'An article about topic number ' || i,
       i % 37, 0, 13200000000000000 + i * 600000000, 0
FROM c;
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 5000)
INSERT INTO keyword_search_terms SELECT 2, i * 37, 'search words ' || (i % 4000), 'search words ' || (i % 4000) FROM c;
COMMIT;
SQL
sqlite3 "$gen/Cookies" <<'SQL'
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE cookies(creation_utc INTEGER NOT NULL,host_key TEXT NOT NULL,top_frame_site_key TEXT NOT NULL,name TEXT NOT NULL,value TEXT NOT NULL,encrypted_value BLOB NOT NULL,path TEXT NOT NULL,expires_utc INTEGER NOT NULL,is_secure INTEGER NOT NULL,is_httponly INTEGER NOT NULL,last_access_utc INTEGER NOT NULL,has_expires INTEGER NOT NULL,is_persistent INTEGER NOT NULL,priority INTEGER NOT NULL,samesite INTEGER NOT NULL,source_scheme INTEGER NOT NULL,source_port INTEGER NOT NULL,last_update_utc INTEGER NOT NULL,source_type INTEGER NOT NULL,has_cross_site_ancestor INTEGER NOT NULL);
CREATE UNIQUE INDEX cookies_unique_index ON cookies(host_key, top_frame_site_key, has_cross_site_ancestor, name, path, source_scheme, source_port);
BEGIN;
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 3300)
INSERT INTO cookies
SELECT 13300000000000000 + i, CASE i % 4 WHEN 0 THEN '.' ELSE '' END
         || CASE i % 6 WHEN 0 THEN 'ads' || (i % 40) || '.doubleclick.net' WHEN 1 THEN 'px' || (i % 25) || '.hotjar.com'
                       ELSE 'www.site' || (i % 400) || '.example' END,
       '', 'cookie' || i, 'v', x'00', '/', 13400000000000000, 1, 1, 13300000000000000, 1, 1, 1, 0, 2, 443,
       13300000000000000, 0, 0
FROM c;
COMMIT;
SQL
sqlite3 "$gen/Login Data" <<'SQL'
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE logins (origin_url VARCHAR NOT NULL, action_url VARCHAR, username_element VARCHAR, username_value VARCHAR, password_element VARCHAR, password_value BLOB, submit_element VARCHAR, signon_realm VARCHAR NOT NULL, date_created INTEGER NOT NULL, blacklisted_by_user INTEGER NOT NULL, scheme INTEGER NOT NULL, password_type INTEGER, times_used INTEGER, form_data BLOB, display_name VARCHAR, icon_url VARCHAR, federation_url VARCHAR, skip_zero_click INTEGER, generation_upload_status INTEGER, possible_username_pairs BLOB, id INTEGER PRIMARY KEY AUTOINCREMENT, date_last_used INTEGER NOT NULL DEFAULT 0, moving_blocked_for BLOB, date_password_modified INTEGER NOT NULL DEFAULT 0, sender_email VARCHAR, sender_name VARCHAR, date_received INTEGER, sharing_notification_displayed INTEGER NOT NULL DEFAULT 0, keychain_identifier BLOB, sender_profile_image_url VARCHAR, UNIQUE (origin_url, username_element, username_value, password_element, signon_realm));
BEGIN;
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000)
INSERT INTO logins(origin_url, action_url, username_element, username_value, password_element, password_value,
                   signon_realm, date_created, blacklisted_by_user, scheme)
SELECT 'https://login' || i || '.example/', 'https://login' || i || '.example/session', 'user', 'me' || i, 'pass',
       randomblob(32), 'https://login' || i || '.example/', 13300000000000000, 0, 0
FROM c;
COMMIT;
SQL
sqlite3 "$gen/Web Data" <<'SQL'
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE autofill (name VARCHAR, value VARCHAR, value_lower VARCHAR, date_created INTEGER DEFAULT 0, date_last_used INTEGER DEFAULT 0, count INTEGER DEFAULT 1, PRIMARY KEY (name, value));
CREATE INDEX autofill_name ON autofill (name);
CREATE INDEX autofill_name_value_lower ON autofill (name, value_lower);
BEGIN;
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000)
INSERT INTO autofill SELECT 'field' || (i % 50), 'Value ' || i, 'value ' || i, 1600000000, 1700000000, 1 + i % 9 FROM c;
COMMIT;
SQL
sqlite3 "$gen/places.sqlite" <<'SQL'
PRAGMA page_size=32768;
CREATE TABLE moz_origins ( id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL, frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host) );
CREATE TABLE moz_places (   id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER , guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL , description TEXT, preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id), recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE INDEX moz_places_url_hashindex ON moz_places (url_hash);
CREATE INDEX moz_places_hostindex ON moz_places (rev_host);
CREATE INDEX moz_places_visitcount ON moz_places (visit_count);
CREATE INDEX moz_places_frecencyindex ON moz_places (frecency);
CREATE INDEX moz_places_lastvisitdateindex ON moz_places (last_visit_date);
CREATE UNIQUE INDEX moz_places_guid_uniqueindex ON moz_places (guid);
CREATE INDEX moz_places_originidindex ON moz_places (origin_id);
BEGIN;
WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200000)
INSERT INTO moz_places(id, url, title, rev_host, visit_count, frecency, last_visit_date, guid, url_hash)
SELECT i, 'https://' || CASE i % 2 WHEN 0 THEN 'www.' ELSE '' END || 'site' || (i * 7919 % 2500) || '.example/page/' || i,
       CASE WHEN i % 10 = 0 THEN NULL ELSE 'Firefox page ' || i END,
       '', i % 23, 100, CASE WHEN i % 50 = 0 THEN NULL ELSE 1500000000000000 + i * 600000000 END,
       hex(randomblob(6)), i * 2654435761 % 4294967296
FROM c;
COMMIT;
SQL

chromium_profiles=(
  "local/Google/Chrome/User Data/Default"
  "local/Microsoft/Edge/User Data/Default"
  "local/BraveSoftware/Brave-Browser/User Data/Default"
  "roaming/Opera Software/Opera Stable"
  "local/Vivaldi/User Data/Default"
)
for p in "${chromium_profiles[@]}"; do
  mkdir -p "$work/$p/Network"
  cp "$gen/History" "$gen/Login Data" "$gen/Web Data" "$work/$p/"
  cp "$gen/Cookies" "$work/$p/Network/Cookies"
done
firefox="$work/roaming/Mozilla/Firefox/Profiles/bench.default-release"
mkdir -p "$firefox"
cp "$gen/places.sqlite" "$firefox/"
rm -rf "$gen"
cat "$work"/local/*/*/*/*/* "$work"/roaming/*/*/* "$firefox"/* >/dev/null 2>&1 || true   # warm the page cache

# ---- the same queries, for the sqlite3 shell ---------------------------------
history_sql=(
  "SELECT COUNT(*), MIN(last_visit_time), MAX(last_visit_time) FROM urls"
  "SELECT url, visit_count FROM urls"
  "SELECT url, title, last_visit_time FROM urls ORDER BY last_visit_time DESC LIMIT 8"
  "SELECT term, MAX(u.last_visit_time) FROM keyword_search_terms k JOIN urls u ON u.id = k.url_id GROUP BY term ORDER BY 2 DESC LIMIT 8"
)
places_sql=(
  "SELECT COUNT(*), MIN(last_visit_date), MAX(last_visit_date) FROM moz_places WHERE last_visit_date IS NOT NULL"
  "SELECT url, visit_count FROM moz_places"
  "SELECT url, COALESCE(title, ''), last_visit_date FROM moz_places
         WHERE last_visit_date IS NOT NULL ORDER BY last_visit_date DESC LIMIT 8"
)

# Copies one store, runs its queries on the copy read-only, deletes the copy.
floor_store() {
  local src=$1 copy=$work/floor/copy.sqlite
  shift
  cp "$src" "$copy"
  sqlite3 -readonly "$copy" "$@" >/dev/null
  rm -f "$copy"
}

floor_once() {
  for p in "${chromium_profiles[@]}"; do
    floor_store "$work/$p/History" "${history_sql[@]}"
    floor_store "$work/$p/Network/Cookies" "SELECT host_key FROM cookies"
    floor_store "$work/$p/Login Data" "SELECT COUNT(*) FROM logins"
    floor_store "$work/$p/Web Data" "SELECT COUNT(*) FROM autofill"
  done
  floor_store "$firefox/places.sqlite" "${places_sql[@]}"
}

scan_once() {
  HOME="$work" LOCALAPPDATA="$work/local" APPDATA="$work/roaming" TMPDIR="$work/tmp" \
    "$invoke" scan_browsers >"$work/answer.json"
}

now_ns() { date +%s%N; }

best_of() {
  local best=0 t0 t1 d i
  for ((i = 0; i < runs; i++)); do
    t0=$(now_ns)
    "$1"
    t1=$(now_ns)
    d=$((t1 - t0))
    if ((best == 0 || d < best)); then best=$d; fi
  done
  echo "$best"
}

scan_once
grep -q '"installed_count":6' "$work/answer.json" || { echo "the scan did not find the six profiles" >&2; exit 1; }
[ -z "$(ls -A "$work/tmp")" ] || { echo "the scan left files in its temporary folder" >&2; exit 1; }

scan_ns=$(best_of scan_once)
floor_ns=$(best_of floor_once)
awk -v s="$scan_ns" -v f="$floor_ns" -v r="$runs" 'BEGIN {
  printf "scan_browsers (corvane-invoke): %8.1f ms\n", s / 1e6
  printf "floor (cp + sqlite3 shell):      %8.1f ms\n", f / 1e6
  printf "ratio:                           %8.2f  (best of %d runs each; target <= 1.25)\n", s / f, r
}'
