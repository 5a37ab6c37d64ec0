#include "chromium/sqlite_query.h"

#include <cstring>

#include "platform/env.h"

namespace corvane {

namespace {

// Most stored texts are ASCII: test eight bytes at a time before the full
// check. The words are OR-ed without a branch per word, and the last word
// overlaps the one before it, so no byte is read one at a time unless the
// whole text is shorter than a word.
bool is_ascii(const char* p, size_t n) {
  uint64_t any = 0;
  if (n >= 8) {
    uint64_t w;
    for (size_t i = 0; i + 8 <= n; i += 8) {
      std::memcpy(&w, p + i, 8);
      any |= w;
    }
    std::memcpy(&w, p + n - 8, 8);
    any |= w;
  } else {
    for (size_t i = 0; i < n; ++i) any |= static_cast<unsigned char>(p[i]);
  }
  return (any & 0x8080808080808080ull) == 0;
}

}  // namespace

Result<SqlQuery> SqlQuery::prepare(sqlite3* db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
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
  return Step::error;
}

std::optional<std::string_view> SqlQuery::text_at(int col) const {
  if (sqlite3_column_type(stmt_, col) != SQLITE_TEXT) return std::nullopt;
  const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
  size_t n = static_cast<size_t>(sqlite3_column_bytes(stmt_, col));
  if (!p) return n == 0 ? std::optional<std::string_view>(std::string_view()) : std::nullopt;  // no memory
  std::string_view s(p, n);
  if (!is_ascii(p, n) && !is_valid_utf8(s)) return std::nullopt;
  return s;
}

uint64_t query_count(sqlite3* db, std::string_view sql) {
  auto q = SqlQuery::prepare(db, sql);
  if (!q.ok() || q->step() != SqlQuery::Step::row) return 0;
  int64_t n = q->int64_at(0).value_or(0);
  return n > 0 ? static_cast<uint64_t>(n) : 0;
}

}  // namespace corvane
