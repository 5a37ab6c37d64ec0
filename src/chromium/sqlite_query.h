// One prepared SQLite statement, stepped row by row, with strict column
// readers.
//
// `SqlQuery::prepare` compiles one statement on a connection; the statement
// is finalized when the query goes out of scope, so each query is prepared,
// stepped and finalized on its own. Column readers are strict, matching how
// the scans read browser stores: an integer column is readable only when its
// stored value is an INTEGER, a text column only when it is TEXT holding
// valid UTF-8. NULL is readable as neither. A text view stays valid until the
// next step.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace corvane {

class SqlQuery {
 public:
  enum class Step { row, done, error };

  // The prepared statement, or SQLite's message when it cannot be prepared.
  static Result<SqlQuery> prepare(sqlite3* db, std::string_view sql);

  ~SqlQuery() {
    if (stmt_) sqlite3_finalize(stmt_);
  }
  SqlQuery(SqlQuery&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
  SqlQuery& operator=(SqlQuery&&) = delete;
  SqlQuery(const SqlQuery&) = delete;

  Step step();

  std::optional<int64_t> int64_at(int col) const {
    if (sqlite3_column_type(stmt_, col) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_column_int64(stmt_, col);
  }
  std::optional<std::string_view> text_at(int col) const;

 private:
  explicit SqlQuery(sqlite3_stmt* stmt) : stmt_(stmt) {}
  sqlite3_stmt* stmt_;
};

// Runs a one-row query and reads its first column as a count: the value when
// it is a positive integer, else 0 (also when the query fails or gives no row).
uint64_t query_count(sqlite3* db, std::string_view sql);

}  // namespace corvane
