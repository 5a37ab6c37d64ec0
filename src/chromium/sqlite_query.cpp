/*
 * Wraps preparing, stepping and column reading so that each failure turns into a result the caller
 * can test. A statement that fails to compile or is empty becomes an error. A step becomes row,
 * done or error. Text is handed out only when it is stored as TEXT holding valid UTF-8.
 * query_count combines these to read a single count.
 */
#include "chromium/sqlite_query.h"

#include "platform/env.h"
#include "platform/utf8.h"

namespace corvane {

Result<SqlQuery> SqlQuery::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  // Empty or comment-only SQL prepares with SQLITE_OK but gives a null statement, so it is
  // reported as "empty statement" rather than with SQLite's message.
  if (rc != SQLITE_OK || !stmt) {
    if (stmt) sqlite3_finalize(stmt);
    return fail(std::string(rc != SQLITE_OK ? sqlite3_errmsg(db) : "empty statement"));
  }
  return SqlQuery(stmt);
}

SqlQuery::Step SqlQuery::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return Step::row;
  if (rc == SQLITE_DONE) return Step::done;
  // Every other result code, such as busy or a constraint failure, collapses into error.
  return Step::error;
}

std::optional<std::string_view> SqlQuery::text_at(int col) const {
  if (sqlite3_column_type(stmt_, col) != SQLITE_TEXT) return std::nullopt;
  const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  size_t n = static_cast<size_t>(sqlite3_column_bytes(stmt_, col));
  if (!p) return n == 0 ? std::optional<std::string_view>(std::string_view()) : std::nullopt;  // no memory
  std::string_view s(p, n);
  // ASCII text passes without the full UTF-8 check; any other bytes must form valid UTF-8, so
  // "bad\xff" reads as none.
  if (!is_ascii(s) && !is_valid_utf8(s)) return std::nullopt;
  return s;
}

uint64_t query_count(sqlite3* db, std::string_view sql) {
  auto q = SqlQuery::prepare(db, sql);
  if (!q.ok() || q->step() != SqlQuery::Step::row) return 0;
  int64_t n = q->int64_at(0).value_or(0);
  // A negative count is clamped, so "SELECT -4" gives 0.
  return n > 0 ? static_cast<uint64_t>(n) : 0;
}

}  // namespace corvane
