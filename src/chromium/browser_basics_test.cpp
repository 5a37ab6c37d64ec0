// Browser table, store snapshots, time conversions, host_of_url and the
// name-count ordering.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "chromium/browser_table.h"
#include "chromium/host_of_url.h"
#include "chromium/name_count.h"
#include "chromium/store_snapshot.h"
#include "chromium/time_conversions.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

// Index 0 is found under LOCALAPPDATA, 3 under APPDATA and 4 even though its Default entry is a
// plain file, while 1 and 2 have nothing on disk. Without LOCALAPPDATA every index gives none,
// Opera's APPDATA folder included, and a LOCALAPPDATA that is not valid UTF-8 also gives none.
TEST(ChromiumProfileDir, FoundOnlyWithLocalAppDataAndExistingPath) {
  TempTree t;
  t.mkdir("local/Google/Chrome/User Data/Default");
  t.write("local/Vivaldi/User Data/Default", "a file counts too");
  t.mkdir("roaming/Opera Software/Opera Stable");
  ScopedEnv home("HOME", t.root());
  {
    ScopedEnv l("LOCALAPPDATA", t.path("local"));
    ScopedEnv a("APPDATA", t.path("roaming"));
    EXPECT_EQ(chromium_profile_dir(0), t.path("local") + "/Google/Chrome/User Data/Default");
    EXPECT_EQ(chromium_profile_dir(1), std::nullopt);
    EXPECT_EQ(chromium_profile_dir(2), std::nullopt);
    EXPECT_EQ(chromium_profile_dir(3), t.path("roaming") + "/Opera Software/Opera Stable");
    EXPECT_EQ(chromium_profile_dir(4), t.path("local") + "/Vivaldi/User Data/Default");
  }
  {
    ScopedEnv l("LOCALAPPDATA", std::nullopt);  // Opera too needs it
    ScopedEnv a("APPDATA", t.path("roaming"));
    for (uint8_t i = 0; i < 5; ++i) EXPECT_EQ(chromium_profile_dir(i), std::nullopt) << int(i);
  }
  {
    ScopedEnv l("LOCALAPPDATA", t.path("local") + "\xff");  // not valid text
    EXPECT_EQ(chromium_profile_dir(0), std::nullopt);
  }
}

// With LOCALAPPDATA set but APPDATA unset, Opera's relative folder is looked up from the working
// folder and returned as that relative path.
TEST(ChromiumProfileDir, OperaWithoutAppDataResolvesAgainstWorkingFolder) {
  TempTree t;
  ScopedEnv home("HOME", t.root());
  ScopedEnv l("LOCALAPPDATA", t.path("local"));
  ScopedEnv a("APPDATA", std::nullopt);
  char old[4096];
  ASSERT_TRUE(getcwd(old, sizeof old));
  ASSERT_EQ(chdir(t.root().c_str()), 0);
  EXPECT_EQ(chromium_profile_dir(3), std::nullopt);
  t.mkdir("Opera Software/Opera Stable");
  EXPECT_EQ(chromium_profile_dir(3), "Opera Software/Opera Stable");
  ASSERT_EQ(chdir(old), 0);
}

// The first case puts the zero of Chromium times, in microseconds, at 11644473600000000. One
// microsecond gives -11644473599 because the division truncates toward zero, and zero or negative
// times give none.
TEST(TimeConversions, Table) {
  EXPECT_EQ(webkit_time_to_unix(11644473600000000LL), 0);
  EXPECT_EQ(webkit_time_to_unix(1), -11644473599LL);
  EXPECT_EQ(webkit_time_to_unix(0), std::nullopt);
  EXPECT_EQ(webkit_time_to_unix(-5), std::nullopt);
  // Firefox times are microseconds from the Unix epoch, so 1999999 truncates to 1 second.
  EXPECT_EQ(firefox_time_to_unix(1999999), 1);
  EXPECT_EQ(firefox_time_to_unix(0), std::nullopt);
  // Safari times are seconds counted from a point 978307200 seconds after the Unix epoch. The 0.5
  // loses its fraction, and zero, negative, NaN, infinite and too large values give none.
  EXPECT_EQ(safari_time_to_unix(0.5), 978307200);
  EXPECT_EQ(safari_time_to_unix(0.0), std::nullopt);
  EXPECT_EQ(safari_time_to_unix(-1.0), std::nullopt);
  EXPECT_EQ(safari_time_to_unix(std::nan("")), std::nullopt);
  EXPECT_EQ(safari_time_to_unix(1e300), std::nullopt);
  EXPECT_EQ(safari_time_to_unix(INFINITY), std::nullopt);
  // Large times convert while the sum fits in 64 bits, and give none after.
  EXPECT_EQ(safari_time_to_unix(9.2e18), 9200000000978307200LL);
  // 9223372035876467712 plus 978307200 is 9223372036854774912, still below 2^63 - 1 =
  // 9223372036854775807. The next value does not fit.
  EXPECT_EQ(safari_time_to_unix(9223372035876467712.0), 9223372036854774912LL);
  EXPECT_EQ(safari_time_to_unix(9223372035876468736.0), std::nullopt);  // + the offset passes 2^63 - 1
}

// 15778800 seconds is half of a 31557600-second year, so the span is 0.5. An end before the start
// gives a negative span, and either time missing gives none.
TEST(YearsSpan, RoundsToOneDecimal) {
  EXPECT_EQ(years_span(0, 15778800), 0.5);
  EXPECT_EQ(years_span(0, 1577880), 0.1);
  EXPECT_EQ(years_span(7, 7), 0.0);
  EXPECT_EQ(years_span(15778800, 0), -0.5);
  EXPECT_EQ(years_span(std::nullopt, 5), std::nullopt);
  EXPECT_EQ(years_span(5, std::nullopt), std::nullopt);
}

TEST(HostOfUrl, Table) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"https://https://www.example.com/path", "example.com"},
      {"http://https://example.com/x", "https:"},
      {"ftp://host/x", "ftp:"},
      {"https:///path", ""},
      {"https://www.www.a.org", "a.org"},
      {"https://user@Host.COM:8080/x", "user@Host.COM:8080"},
      {"HTTPS://x.com/", "HTTPS:"},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(host_of_url(c.in), c.out) << c.in;
}

// Equal counts keep their input order (b before d, a before c). The JSON form is an array of
// [name, count] pairs, and it is empty when there are no names.
TEST(SortCountsDesc, StableByCountDescending) {
  std::vector<NameCount> v = {{"a", 1}, {"b", 3}, {"c", 1}, {"d", 3}, {"e", 2}};
  sort_counts_desc(v);
  std::vector<NameCount> want = {{"b", 3}, {"d", 3}, {"e", 2}, {"a", 1}, {"c", 1}};
  EXPECT_EQ(v, want);
  EXPECT_EQ(name_counts_json(v).dump(), R"([["b",3],["d",3],["e",2],["a",1],["c",1]])");
  EXPECT_EQ(name_counts_json({}).dump(), "[]");
}

// Adding zero still creates the name, and UINT64_MAX - 1 plus 5 stops at UINT64_MAX. top(n) gives
// at most n names by descending sum, and all of them when n exceeds the size.
TEST(NameCounter, SumsPerNameAndTakesTheLargest) {
  NameCounter c;
  c.add("a", 2);
  c.add("b", 0);  // created with 0
  c.add("a", 3);
  c.add("big", UINT64_MAX - 1);
  c.add("big", 5);  // saturates instead of wrapping
  EXPECT_EQ(c.size(), 3u);
  std::vector<NameCount> want = {{"big", UINT64_MAX}, {"a", 5}};
  EXPECT_EQ(c.top(2), want);
  EXPECT_EQ(c.top(10).size(), 3u);
  EXPECT_EQ(c.top(10).back(), (NameCount{"b", 0}));
}

// With automatic checkpoints off, the truncating checkpoint forces the first rows into the main
// file while the later rows stay in the -wal log. The connection is handed back open because
// closing the last connection would checkpoint the log into the store.
void make_store(const std::string& path, bool wal, int rows_in_main, int rows_in_wal, sqlite3** keep_open) {
  sqlite3* db;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  auto exec = [&](const std::string& sql) { ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; };
  if (wal) exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
  exec("CREATE TABLE t(x INTEGER)");
  for (int i = 0; i < rows_in_main; ++i) exec("INSERT INTO t VALUES(1)");
  if (wal) exec("PRAGMA wal_checkpoint(TRUNCATE)");
  for (int i = 0; i < rows_in_wal; ++i) exec("INSERT INTO t VALUES(2)");
  *keep_open = db;  // the browser still runs: its log is not checkpointed
}

// Gives -1 when the copy cannot be opened, -2 when the count query cannot be prepared (a file that
// is not a database) and -3 when the query yields no row.
int64_t count_rows(const std::string& path) {
  auto db = open_readonly(path);
  if (!db.ok()) return -1;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db->get(), "SELECT COUNT(*) FROM t", -1, &st, nullptr) != SQLITE_OK) return -2;
  int64_t n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -3;
  sqlite3_finalize(st);
  return n;
}

// The snapshot folder lies under TMPDIR with mode 0700, and each copy is named cv_<store file
// name>_<process id>.sqlite with mode 0600. The copy is deleted when its handle ends and the
// folder when the SnapshotDir ends, and the store's bytes stay unchanged.
TEST(StoreSnapshot, CopyIsPrivateNamedAndRemoved) {
  TempTree t;
  ScopedEnv tmp("TMPDIR", t.mkdir("tmp"));
  std::string store = t.path("profile/Login Data");
  t.mkdir("profile");
  sqlite3* db;
  make_store(store, false, 3, 0, &db);
  sqlite3_close(db);
  std::string before = read_file(store).value();

  std::string dir_path;
  {
    SnapshotDir dir;
    ASSERT_TRUE(dir.ok());
    dir_path = dir.path();
    EXPECT_EQ(dir_path.rfind(t.path("tmp") + "/", 0), 0u);
    struct stat st;
    ASSERT_EQ(stat(dir_path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    {
      auto snap = snapshot_store(dir, store);
      ASSERT_TRUE(snap.ok());
      EXPECT_EQ(snap->path(), dir_path + "/cv_Login Data_" + std::to_string(process_id()) + ".sqlite");
      ASSERT_EQ(stat(snap->path().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0600u);
      EXPECT_EQ(count_rows(snap->path()), 3);
      // A second copy of the same name replaces the first without error.
      auto again = snapshot_store(dir, store);
      ASSERT_TRUE(again.ok());
    }
    EXPECT_TRUE(list_dir(dir_path).value().empty());
  }
  EXPECT_FALSE(exists(dir_path));
  EXPECT_EQ(read_file(store).value(), before);
}

// The store holds 2 rows and its log 5, so a copy of the store alone would show 2. The snapshot
// reads 7, and both of the browser's files stay byte-identical.
TEST(StoreSnapshot, NewestRowsInTheWriteAheadLogAreRead) {
  TempTree t;
  ScopedEnv tmp("TMPDIR", t.mkdir("tmp"));
  t.mkdir("ff");
  std::string store = t.path("ff/places.sqlite");
  sqlite3* browser;
  make_store(store, true, 2, 5, &browser);
  ASSERT_TRUE(exists(store + "-wal"));
  std::string main_before = read_file(store).value();
  std::string wal_before = read_file(store + "-wal").value();
  {
    SnapshotDir dir;
    auto snap = snapshot_store(dir, store);
    ASSERT_TRUE(snap.ok());
    EXPECT_EQ(count_rows(snap->path()), 7);
  }
  EXPECT_EQ(read_file(store).value(), main_before);
  EXPECT_EQ(read_file(store + "-wal").value(), wal_before);
  EXPECT_TRUE(list_dir(t.path("tmp")).value().empty());
  sqlite3_close(browser);
}

void exec_sql(sqlite3* db, const std::string& sql) {
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

// Snapshots a store in WAL mode (2 rows in the store, 5 in its log and a
// second, empty table) while the browser, still running, writes with
// `write(browser, attempt)` between the copy of the store and that of its
// log. Gives the attempts seen and the rows of the kept copy; the temporary
// folder is empty afterwards.
struct PairRun {
  // Attempt indexes passed to the callback, starting at 0, in the order they came.
  std::vector<int> attempts;
  // Stays -1 unless the snapshot was made.
  int64_t rows = -1;
};

PairRun snapshot_while_writing(const std::function<void(sqlite3*, int)>& write) {
  TempTree t;
  ScopedEnv tmp("TMPDIR", t.mkdir("tmp"));
  t.mkdir("p");
  const std::string store = t.path("p/places.sqlite");
  sqlite3* browser;
  make_store(store, true, 2, 5, &browser);
  exec_sql(browser, "CREATE TABLE u(y)");
  PairRun run;
  {
    SnapshotDir dir;
    auto snap = StoreSnapshot::make(dir, store, "cv_pair.sqlite", [&](int attempt) {
      run.attempts.push_back(attempt);
      write(browser, attempt);
    });
    EXPECT_TRUE(snap.ok());
    if (snap.ok()) run.rows = count_rows(snap->path());
  }
  EXPECT_TRUE(list_dir(t.path("tmp")).value().empty());
  sqlite3_close(browser);
  return run;
}

TEST(StoreSnapshot, APairThatChangedWhileCopiedIsCopiedAgain) {
  // The browser checkpoints between the copy of its store and the copy of
  // its log: the rows of the old log move into the store, and the new log
  // holds other pages only. Paired with the store as it was before, that log
  // would hide the moved rows.
  PairRun run = snapshot_while_writing([](sqlite3* browser, int attempt) {
    if (attempt > 0) return;
    exec_sql(browser, "PRAGMA wal_checkpoint(TRUNCATE)");
    // The insert goes into u, so the new log holds only u's page while t, now all in the store,
    // still counts 7.
    exec_sql(browser, "INSERT INTO u VALUES(1)");
  });
  // The second attempt writes nothing, so its pair matches after one retry.
  EXPECT_EQ(run.rows, 7);
  EXPECT_EQ(run.attempts, (std::vector<int>{0, 1}));
}

TEST(StoreSnapshot, AStoreThatNeverStopsChangingKeepsTheLastPair) {
  PairRun run = snapshot_while_writing([](sqlite3* browser, int) {
    // Each time, the already copied store grows by a checkpoint.
    exec_sql(browser, "INSERT INTO t VALUES(zeroblob(20000)); PRAGMA wal_checkpoint(PASSIVE)");
  });
  // Each attempt adds a row to t, so the last pair kept counts at least the original 7.
  EXPECT_GE(run.rows, 7);
  // Every attempt sees a change, so all kSnapshotCopyAttempts are used and the last pair is kept
  // anyway.
  EXPECT_EQ(run.attempts.size(), static_cast<size_t>(kSnapshotCopyAttempts));
}

TEST(StoreSnapshot, CopyNamesFitTheNameLimit) {
  const std::string tail = "_4194304.sqlite";
  EXPECT_EQ(fitted_copy_name("cv_ff_", "abc.default", tail), "cv_ff_abc.default" + tail);
  // 6 is the length of "cv_ff_", so exact is the longest part that fits kCopyNameMax uncut.
  const std::string exact(kCopyNameMax - 6 - tail.size(), 'x');
  EXPECT_EQ(fitted_copy_name("cv_ff_", exact, tail), "cv_ff_" + exact + tail);

  std::string euro;  // three bytes a character: a cut must not split one
  while (euro.size() < 260) euro += "\u20AC";
  const std::string long_a(240, 'a');
  std::string long_b = long_a;
  long_b.back() = 'b';
  std::vector<std::string> names;
  // Each over-long part is cut so the name fits, keeping at least its first 60 bytes and the tail
  // and staying valid UTF-8. long_a and long_b, which differ only in their last byte, must still
  // give different names.
  for (const std::string& part : {exact + "y", long_a, long_b, euro}) {
    std::string name = fitted_copy_name("cv_ff_", part, tail);
    EXPECT_LE(name.size(), kCopyNameMax) << part;
    EXPECT_TRUE(name.starts_with("cv_ff_" + part.substr(0, 60))) << name;
    EXPECT_TRUE(name.ends_with(tail)) << name;
    EXPECT_TRUE(is_valid_utf8(name)) << name;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

TEST(StoreSnapshot, SnapshotFolderNameCarriesTheProcessId) {
  TempTree t;
  ScopedEnv tmp("TMPDIR", t.mkdir("tmp"));
  SnapshotDir dir;
  ASSERT_TRUE(dir.ok());
  // The name must start cv_snapshots_<process id>_ directly under TMPDIR.
  EXPECT_EQ(dir.path().rfind(t.path("tmp") + "/cv_snapshots_" + std::to_string(process_id()) + "_", 0), 0u);
}

// Each unusable store is refused with an error, and errors display as the system text followed by
// "(os error N)".
TEST(StoreSnapshot, FailuresLeaveNothingBehind) {
  TempTree t;
  ScopedEnv tmp("TMPDIR", t.mkdir("tmp"));
  {
    SnapshotDir dir;
    auto missing = snapshot_store(dir, t.path("nope/History"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().display(), "No such file or directory (os error 2)");
    // A folder where a store should be cannot be copied.
    t.mkdir("History");
    EXPECT_FALSE(snapshot_store(dir, t.path("History")).ok());
    // A pipe or a device in a store's place would block the copy or never end.
    std::string fifo = t.path("Web Data");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto pipe = snapshot_store(dir, fifo);
    ASSERT_FALSE(pipe.ok());
    EXPECT_EQ(pipe.error().display(), "Invalid argument (os error 22)");
    std::string dev = t.path("Login Data");
    ASSERT_EQ(symlink("/dev/zero", dev.c_str()), 0);
    EXPECT_FALSE(snapshot_store(dir, dev).ok());
    // Not a database: the copy opens, the first query fails.
    std::string junk = t.write("Cookies", "this is not sqlite at all, just text of some length........");
    auto snap = snapshot_store(dir, junk);
    ASSERT_TRUE(snap.ok());
    EXPECT_EQ(count_rows(snap->path()), -2);
  }
  EXPECT_TRUE(list_dir(t.path("tmp")).value().empty());
  {
    // A TMPDIR that does not exist makes the SnapshotDir fail, and a snapshot into it fails too.
    ScopedEnv bad("TMPDIR", t.path("no/such/dir"));
    SnapshotDir dir;
    EXPECT_FALSE(dir.ok());
    EXPECT_FALSE(snapshot_store(dir, t.write("x", "y")).ok());
  }
}

// A path with no file name, or a name that is not valid UTF-8, falls back to cv-db. open_readonly
// refuses missing folders, invalid UTF-8 and a path with an embedded NUL.
TEST(StoreSnapshot, NamesAndOpenErrors) {
  std::string pid = std::to_string(process_id());
  EXPECT_EQ(browser_snapshot_name("/p/History"), "cv_History_" + pid + ".sqlite");
  EXPECT_EQ(browser_snapshot_name("/p/"), "cv_cv-db_" + pid + ".sqlite");
  EXPECT_EQ(browser_snapshot_name("/p/bad\xff"), "cv_cv-db_" + pid + ".sqlite");
  EXPECT_FALSE(open_readonly("/nonexistent/dir/x.sqlite").ok());
  EXPECT_FALSE(open_readonly("bad\xff.sqlite").ok());
  EXPECT_FALSE(open_readonly(std::string("a\0b", 3)).ok());
}

}  // namespace
}  // namespace corvane
