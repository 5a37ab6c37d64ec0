// Test fixtures: SQLite stores with the browsers' own table layouts, and an
// application handle that records the events it is sent.
//
// Included by tests only. `FixtureDb` creates (or opens) a store read-write
// and runs statements with bound values; the table layouts it is given are
// those of testing/browser_schemas.h.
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
#include "testing/browser_schemas.h"

namespace corvane::testing {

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
