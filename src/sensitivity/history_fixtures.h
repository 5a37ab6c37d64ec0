// Test and benchmark support (header only, not part of the program): builds
// small browser history stores with the browsers' own table layouts.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace corvane::fixtures {

// A column value: NULL, integer, real, text or blob (a blob is text tagged so).
struct Blob {
  std::string bytes;
};
using Cell = std::variant<std::monostate, int64_t, double, std::string, Blob>;

struct VisitRow {
  Cell url;
  Cell title;
  Cell time;  // the store's own encoding
};

inline int64_t chromium_time(int64_t unix_seconds) { return (unix_seconds + 11644473600LL) * 1000000LL; }
inline int64_t firefox_time(int64_t unix_seconds) { return unix_seconds * 1000000LL; }
inline double safari_time(int64_t unix_seconds) { return static_cast<double>(unix_seconds - 978307200LL) + 0.25; }

class FixtureDb {
 public:
  explicit FixtureDb(const std::string& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("cannot create " + path);
    exec("PRAGMA synchronous=OFF");  // throwaway files: no need to wait for the disk
  }
  ~FixtureDb() { sqlite3_close(db_); }
  FixtureDb(const FixtureDb&) = delete;
  FixtureDb& operator=(const FixtureDb&) = delete;

  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      std::string msg = err ? err : "?";
      sqlite3_free(err);
      throw std::runtime_error(msg + " in " + sql);
    }
  }

  // Runs `sql` once per row, binding the row's cells to ?1, ?2, ...
  void insert(const std::string& sql, const std::vector<std::vector<Cell>>& rows) {
    exec("BEGIN");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sql);
    for (const auto& row : rows) {
      sqlite3_reset(st);
      for (size_t i = 0; i < row.size(); ++i) bind(st, static_cast<int>(i + 1), row[i]);
      if (sqlite3_step(st) != SQLITE_DONE) {
        sqlite3_finalize(st);
        throw std::runtime_error(std::string("insert failed: ") + sqlite3_errmsg(db_));
      }
    }
    sqlite3_finalize(st);
    exec("COMMIT");
  }

 private:
  static void bind(sqlite3_stmt* st, int i, const Cell& c) {
    if (std::holds_alternative<int64_t>(c)) sqlite3_bind_int64(st, i, std::get<int64_t>(c));
    else if (std::holds_alternative<double>(c)) sqlite3_bind_double(st, i, std::get<double>(c));
    else if (std::holds_alternative<std::string>(c)) {
      const std::string& s = std::get<std::string>(c);
      sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else if (std::holds_alternative<Blob>(c)) {
      const std::string& s = std::get<Blob>(c).bytes;
      sqlite3_bind_blob(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(st, i);
    }
  }
  sqlite3* db_ = nullptr;
};

// Chromium's History: the urls table (and the visits table beside it).
inline void write_chromium_history(const std::string& path, const std::vector<VisitRow>& rows) {
  FixtureDb db(path);
  db.exec(
      "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR, "
      "visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL, "
      "last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL);"
      "CREATE TABLE visits(id INTEGER PRIMARY KEY, url INTEGER NOT NULL, visit_time INTEGER NOT NULL, "
      "from_visit INTEGER, transition INTEGER DEFAULT 0 NOT NULL, segment_id INTEGER);");
  std::vector<std::vector<Cell>> cells;
  for (const VisitRow& r : rows) cells.push_back({r.url, r.title, r.time});
  db.insert("INSERT INTO urls(url, title, visit_count, last_visit_time) VALUES(?1, ?2, 1, ?3)", cells);
}

// Firefox's places.sqlite: moz_places.
inline void write_firefox_places(const std::string& path, const std::vector<VisitRow>& rows) {
  FixtureDb db(path);
  db.exec(
      "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR, "
      "visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL, "
      "frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, guid TEXT, "
      "foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL, description TEXT, "
      "preview_image_url TEXT, origin_id INTEGER, site_name TEXT);");
  std::vector<std::vector<Cell>> cells;
  for (const VisitRow& r : rows) cells.push_back({r.url, r.title, r.time});
  db.insert("INSERT INTO moz_places(url, title, last_visit_date) VALUES(?1, ?2, ?3)", cells);
}

// Safari's History.db: history_items and history_visits, one visit per item.
inline void write_safari_history(const std::string& path, const std::vector<VisitRow>& rows) {
  FixtureDb db(path);
  db.exec(
      "CREATE TABLE history_items(id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT, "
      "domain_expansion TEXT NULL, visit_count INTEGER NOT NULL DEFAULT 1, daily_visit_counts BLOB);"
      "CREATE TABLE history_visits(id INTEGER PRIMARY KEY AUTOINCREMENT, history_item INTEGER NOT NULL "
      "REFERENCES history_items(id) ON DELETE CASCADE, visit_time REAL NOT NULL, title TEXT NULL, "
      "load_successful BOOLEAN NOT NULL DEFAULT 1);");
  std::vector<std::vector<Cell>> items, visits;
  for (size_t i = 0; i < rows.size(); ++i) {
    items.push_back({static_cast<int64_t>(i + 1), rows[i].url});
    visits.push_back({static_cast<int64_t>(i + 1), rows[i].time, rows[i].title});
  }
  db.insert("INSERT INTO history_items(id, url) VALUES(?1, ?2)", items);
  db.insert("INSERT INTO history_visits(history_item, visit_time, title) VALUES(?1, ?2, ?3)", visits);
}

}  // namespace corvane::fixtures
