// The tight floor for the browser-store commands: the least work that reads
// the same stores with the same queries.
//
//   browser_store_floor TEMP_DIR (KIND PATH)...
//
// For each (KIND, PATH) in order: copies PATH into TEMP_DIR with
// copy_file_range (the kernel copies, no buffer in this process), opens the
// copy read-only with the same flags, busy timeout and temporary store as the
// program, steps every statement the program runs on that kind of store
// reading every column of every row (the text's bytes, or the integer),
// closes it and deletes the copy. Linked to the same libsqlite3 as the
// program and using its statement texts. Kinds:
//   history, cookies, logins, web_data, places  -- what `scan_browsers` runs
//   classify_history, classify_places           -- what `classify_history` runs
// Prints a checksum of what it read so that nothing is skipped.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chromium/chromium_scan.h"
#include "chromium/firefox_scan.h"
#include "sensitivity/history_run.h"

namespace {

using namespace corvane;

bool copy(const char* from, const std::string& to) {
  int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  for (;;) {
    ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
  }
  ::close(in);
  ::close(out);
  return ok;
}

uint64_t run(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
    return 0;
  }
  uint64_t sum = 0;
  const int cols = sqlite3_column_count(st);
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < cols; ++c) {
      switch (sqlite3_column_type(st, c)) {
        case SQLITE_INTEGER: sum += static_cast<uint64_t>(sqlite3_column_int64(st, c)); break;
        case SQLITE_TEXT: {
          const unsigned char* p = sqlite3_column_text(st, c);
          int n = sqlite3_column_bytes(st, c);
          sum += static_cast<uint64_t>(n) + (n > 0 ? p[0] : 0);
          break;
        }
        default: break;
      }
    }
  }
  sqlite3_finalize(st);
  return sum;
}

std::vector<const char*> statements(const std::string& kind) {
  if (kind == "history")
    return {kHistorySummarySql, kHistoryTopSitesSql, kHistoryRecentVisitsSql, kHistoryRecentSearchesSql};
  if (kind == "cookies") return {kCookieHostsSql};
  if (kind == "logins") return {kLoginsCountSql};
  if (kind == "web_data") return {kAutofillCountSql};
  if (kind == "places") return {kPlacesSummarySql, kPlacesTopSitesSql, kPlacesRecentVisitsSql};
  if (kind == "classify_history") return {kClassifyChromiumSql};
  if (kind == "classify_places") return {kClassifyFirefoxSql};
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: browser_store_floor TEMP_DIR (KIND PATH)...\n");
    return 2;
  }
  const std::string copy_path = std::string(argv[1]) + "/floor_" + std::to_string(::getpid()) + ".sqlite";
  uint64_t sum = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    std::vector<const char*> sqls = statements(argv[i]);
    if (sqls.empty()) {
      std::fprintf(stderr, "unknown kind %s\n", argv[i]);
      return 2;
    }
    if (!copy(argv[i + 1], copy_path)) {
      std::fprintf(stderr, "copy of %s failed: %s\n", argv[i + 1], std::strerror(errno));
      return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy_path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      sqlite3_busy_timeout(db, 5000);
      // The program keeps SQLite's temporary tables and sorters in memory.
      sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
      for (const char* sql : sqls) sum += run(db, sql);
    }
    sqlite3_close_v2(db);
    ::unlink(copy_path.c_str());
  }
  std::printf("%llu\n", static_cast<unsigned long long>(sum));
  return 0;
}
