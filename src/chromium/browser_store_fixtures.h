// Test fixtures: SQLite stores with the browsers' own table layouts, and an
// application handle that records the events it is sent.
//
// Included by tests only. `FixtureDb` creates (or opens) a store read-write
// and runs statements with bound values; the `k...Schema` texts are the
// tables the scans read, with the column sets the browsers themselves use.
// `fill_chrome_profile` writes the four stores of one known profile.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "lib/app_handle.h"
#include "platform/fs.h"

namespace corvane::testing {

// Chromium "History" (urls, keyword_search_terms and the visits table beside them).
inline constexpr char kChromeHistorySchema[] = R"(
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL);
CREATE TABLE visits(id INTEGER PRIMARY KEY AUTOINCREMENT,url INTEGER NOT NULL,visit_time INTEGER NOT NULL,from_visit INTEGER,transition INTEGER DEFAULT 0 NOT NULL,segment_id INTEGER,visit_duration INTEGER DEFAULT 0 NOT NULL,incremented_omnibox_typed_score BOOLEAN DEFAULT FALSE NOT NULL,opener_visit INTEGER,originator_cache_guid TEXT,originator_visit_id INTEGER,originator_from_visit INTEGER,originator_opener_visit INTEGER,is_known_to_sync BOOLEAN DEFAULT FALSE NOT NULL,consider_for_ntp_most_visited BOOLEAN DEFAULT FALSE NOT NULL,external_referrer_url TEXT,visited_link_id INTEGER);
CREATE TABLE keyword_search_terms (keyword_id INTEGER NOT NULL,url_id INTEGER NOT NULL,term LONGVARCHAR NOT NULL,normalized_term LONGVARCHAR NOT NULL);
CREATE INDEX urls_url_index ON urls (url);
CREATE INDEX keyword_search_terms_index1 ON keyword_search_terms (keyword_id, normalized_term);
CREATE INDEX keyword_search_terms_index2 ON keyword_search_terms (url_id);
CREATE INDEX keyword_search_terms_index3 ON keyword_search_terms (term);
)";

// Chromium "Cookies".
inline constexpr char kChromeCookiesSchema[] = R"(
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE cookies(creation_utc INTEGER NOT NULL,host_key TEXT NOT NULL,top_frame_site_key TEXT NOT NULL,name TEXT NOT NULL,value TEXT NOT NULL,encrypted_value BLOB NOT NULL,path TEXT NOT NULL,expires_utc INTEGER NOT NULL,is_secure INTEGER NOT NULL,is_httponly INTEGER NOT NULL,last_access_utc INTEGER NOT NULL,has_expires INTEGER NOT NULL,is_persistent INTEGER NOT NULL,priority INTEGER NOT NULL,samesite INTEGER NOT NULL,source_scheme INTEGER NOT NULL,source_port INTEGER NOT NULL,last_update_utc INTEGER NOT NULL,source_type INTEGER NOT NULL,has_cross_site_ancestor INTEGER NOT NULL);
CREATE UNIQUE INDEX cookies_unique_index ON cookies(host_key, top_frame_site_key, has_cross_site_ancestor, name, path, source_scheme, source_port);
)";

// Chromium "Login Data".
inline constexpr char kChromeLoginsSchema[] = R"(
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE logins (origin_url VARCHAR NOT NULL, action_url VARCHAR, username_element VARCHAR, username_value VARCHAR, password_element VARCHAR, password_value BLOB, submit_element VARCHAR, signon_realm VARCHAR NOT NULL, date_created INTEGER NOT NULL, blacklisted_by_user INTEGER NOT NULL, scheme INTEGER NOT NULL, password_type INTEGER, times_used INTEGER, form_data BLOB, display_name VARCHAR, icon_url VARCHAR, federation_url VARCHAR, skip_zero_click INTEGER, generation_upload_status INTEGER, possible_username_pairs BLOB, id INTEGER PRIMARY KEY AUTOINCREMENT, date_last_used INTEGER NOT NULL DEFAULT 0, moving_blocked_for BLOB, date_password_modified INTEGER NOT NULL DEFAULT 0, sender_email VARCHAR, sender_name VARCHAR, date_received INTEGER, sharing_notification_displayed INTEGER NOT NULL DEFAULT 0, keychain_identifier BLOB, sender_profile_image_url VARCHAR, UNIQUE (origin_url, username_element, username_value, password_element, signon_realm));
)";

// Chromium "Web Data" (its autofill table).
inline constexpr char kChromeWebDataSchema[] = R"(
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
CREATE TABLE autofill (name VARCHAR, value VARCHAR, value_lower VARCHAR, date_created INTEGER DEFAULT 0, date_last_used INTEGER DEFAULT 0, count INTEGER DEFAULT 1, PRIMARY KEY (name, value));
CREATE INDEX autofill_name ON autofill (name);
CREATE INDEX autofill_name_value_lower ON autofill (name, value_lower);
)";

// Firefox "places.sqlite" (moz_origins and moz_places).
inline constexpr char kFirefoxPlacesSchema[] = R"(
CREATE TABLE moz_origins ( id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL, frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host) );
CREATE TABLE moz_places (   id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER , guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL , description TEXT, preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id), recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE INDEX moz_places_url_hashindex ON moz_places (url_hash);
CREATE INDEX moz_places_hostindex ON moz_places (rev_host);
CREATE INDEX moz_places_visitcount ON moz_places (visit_count);
CREATE INDEX moz_places_frecencyindex ON moz_places (frecency);
CREATE INDEX moz_places_lastvisitdateindex ON moz_places (last_visit_date);
CREATE UNIQUE INDEX moz_places_guid_uniqueindex ON moz_places (guid);
CREATE INDEX moz_places_originidindex ON moz_places (origin_id);
)";

// A bound value: NULL, integer, real, text or blob.
struct Blob {
  std::string bytes;
};
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string, Blob>;

// Unix seconds as stored by Chromium (microseconds since 1601) and Firefox
// (microseconds since 1970).
inline int64_t chrome_time(int64_t unix_seconds) { return unix_seconds * 1000000 + 11644473600000000LL; }
inline int64_t firefox_time(int64_t unix_seconds) { return unix_seconds * 1000000; }

class FixtureDb {
 public:
  // Creates or opens `path` read-write; `schema` is run when given.
  explicit FixtureDb(const std::string& path, const char* schema = nullptr) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK)
        << path;
    if (schema) exec(schema);
  }
  ~FixtureDb() { sqlite3_close_v2(db_); }
  FixtureDb(const FixtureDb&) = delete;
  FixtureDb& operator=(const FixtureDb&) = delete;

  sqlite3* get() const { return db_; }

  void exec(const std::string& sql) {
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << sql << ": " << (err ? err : "");
    sqlite3_free(err);
  }

  // Runs one statement with `values` bound to its ?-parameters in order.
  void run(const std::string& sql, std::initializer_list<SqlValue> values) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db_);
    int i = 1;
    for (const SqlValue& v : values) {
      if (std::holds_alternative<std::nullptr_t>(v)) sqlite3_bind_null(st, i);
      if (auto* n = std::get_if<int64_t>(&v)) sqlite3_bind_int64(st, i, *n);
      if (auto* d = std::get_if<double>(&v)) sqlite3_bind_double(st, i, *d);
      if (auto* s = std::get_if<std::string>(&v)) sqlite3_bind_text(st, i, s->data(), int(s->size()), SQLITE_TRANSIENT);
      if (auto* b = std::get_if<Blob>(&v)) sqlite3_bind_blob(st, i, b->bytes.data(), int(b->bytes.size()), SQLITE_TRANSIENT);
      ++i;
    }
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db_);
    sqlite3_finalize(st);
  }

  // Chromium history row; returns its id.
  int64_t url(SqlValue url, SqlValue title, SqlValue visit_count, SqlValue last_visit_time) {
    run("INSERT INTO urls(url, title, visit_count, typed_count, last_visit_time, hidden) VALUES(?,?,?,0,?,0)",
        {url, title, visit_count, last_visit_time});
    return sqlite3_last_insert_rowid(db_);
  }
  void search_term(int64_t url_id, SqlValue term) {
    run("INSERT INTO keyword_search_terms(keyword_id, url_id, term, normalized_term) VALUES(2,?,?,'')",
        {url_id, term});
  }
  // A cookie on `host_key`; each gets its own name so that none collide.
  void cookie(SqlValue host_key) {
    std::string name = "c" + std::to_string(++cookie_names_);
    run("INSERT INTO cookies VALUES(13300000000000000,?,'',?,'',x'00','/',0,1,1,13300000000000000,1,1,1,0,2,443,"
        "13300000000000000,0,0)",
        {host_key, name});
  }
  void login(const std::string& origin) {
    run("INSERT INTO logins(origin_url, action_url, username_element, username_value, password_element, "
        "password_value, signon_realm, date_created, blacklisted_by_user, scheme) VALUES(?, ?, 'user', 'me', 'pass', "
        "x'763130', ?, 13300000000000000, 0, 0)",
        {origin, origin, origin});
  }
  void autofill(const std::string& name, const std::string& value) {
    run("INSERT INTO autofill(name, value, value_lower) VALUES(?,?,lower(?))", {name, value, value});
  }
  // Firefox place.
  void place(SqlValue url, SqlValue title, SqlValue visit_count, SqlValue last_visit_date) {
    run("INSERT INTO moz_places(url, title, visit_count, last_visit_date, guid) VALUES(?,?,?,?,hex(randomblob(6)))",
        {url, title, visit_count, last_visit_date});
  }

 private:
  sqlite3* db_ = nullptr;
  int cookie_names_ = 0;
};

// Fills a Chromium profile folder `p`: History with a mix of hosts, schemes, NULLs and negative
// counts, cookies with dotted and tracker hosts, three logins, four autofill rows.
inline void fill_chrome_profile(const std::string& p) {
  {
    FixtureDb h(join_path(p, "History"), kChromeHistorySchema);
    int64_t a = h.url("https://www.example.com/a", "Example A", 5, chrome_time(1600000000));
    int64_t b = h.url("http://example.com/b", "Example B", 3, chrome_time(1600000100));
    h.url("https://https://www.example.com/c", "", 2, chrome_time(1600000200));
    int64_t n = h.url("https://news.site/x", nullptr, 7, chrome_time(1700000000));
    h.url("HTTPS://Upper.org/", "Upper", 4, chrome_time(1650000000));
    h.url("https://neg.net/", "Neg", -3, chrome_time(1690000000));
    h.url(nullptr, "No url", 9, chrome_time(1690000001));
    h.url("https://www.www.multi.org/p?q", "Multi", 1, chrome_time(1400000000));
    h.search_term(a, "cats");
    h.search_term(n, "dogs");
    h.search_term(b, "cats");
  }
  {
    FixtureDb c(join_path(p, "Cookies"), kChromeCookiesSchema);
    for (const char* host : {".example.com", ".example.com", "example.com", ".doubleclick.net", ".doubleclick.net",
                             "doubleclick.net", "doubleclick.net", "ads.facebook.com.cdn.example",
                             "ads.facebook.com.cdn.example", "bat.bing.com", "..hotjar.com", ".hotjar.com",
                             "hotjar.com", "Doubleclick.NET"})
      c.cookie(std::string(host));
    c.cookie(Blob{"blob.doubleclick.net"});  // not text: not counted
    c.cookie(std::string("bad\xff.hotjar.com"));  // not valid text: not counted
  }
  {
    FixtureDb l(join_path(p, "Login Data"), kChromeLoginsSchema);
    for (const char* o : {"https://a.com/", "https://b.com/", "https://c.com/"}) l.login(o);
  }
  {
    FixtureDb w(join_path(p, "Web Data"), kChromeWebDataSchema);
    w.autofill("email", "me@example.com");
    w.autofill("email", "other@example.com");
    w.autofill("name", "Me");
    w.autofill("city", "Town");
  }
}

// Records every event payload; optionally reports each delivery as failed.
class RecordingApp : public AppHandle {
 public:
  explicit RecordingApp(bool fail_delivery = false) : fail_(fail_delivery) {}
  std::optional<std::string> emit(std::string_view event, const std::string& payload_json) override {
    events.push_back(std::string(event) + " " + payload_json);
    if (fail_) return std::string("the page is gone");
    return std::nullopt;
  }
  std::shared_ptr<Window> get_main_window() override { return nullptr; }

  std::vector<std::string> events;

 private:
  bool fail_;
};

}  // namespace corvane::testing
