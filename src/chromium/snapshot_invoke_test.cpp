// Store snapshots of the real corvane-invoke under real signals, dead runs,
// a small tmpfs as the temporary folder and a huge sparse store. After each
// case the temporary folder holds nothing of the program's and the browser's
// files are unchanged.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chromium/browser_store_fixtures.h"
#include "chromium/snapshot_folders.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "testing/invoke_runner.h"
#include "testing/open_gate.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using testing::FixtureDb;
using testing::ScopedEnv;
using testing::shell_quote;
using testing::TempTree;

constexpr char kChromeProfile[] = "AppData/Local/Google/Chrome/User Data/Default";

// A fixture home whose Chrome profile every scanning command finds: the
// browser scan and the URL classifier through LOCALAPPDATA, the AI prompt
// scan through its Windows-style folder under the home.
struct ChromeHome {
  TempTree t;
  ScopedEnv home{"HOME", t.root()};
  ScopedEnv local{"LOCALAPPDATA", t.path("AppData/Local")};
  ScopedEnv roaming{"APPDATA", t.path("AppData/Roaming")};
  std::string history;

  // A History of `rows` visits whose urls and titles are about `text_bytes`
  // long each.
  explicit ChromeHome(int rows, int text_bytes = 60) {
    t.mkdir(kChromeProfile);
    history = t.path(std::string(kChromeProfile) + "/History");
    FixtureDb h(history, testing::kChromeHistorySchema);
    const std::string pad = "substr(printf('%0" + std::to_string(text_bytes) + "d', 0), 1, " +
                            std::to_string(std::max(0, text_bytes - 30)) + ")";
    h.exec("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < " + std::to_string(rows) +
           ") INSERT INTO urls(url, title, visit_count, last_visit_time) SELECT 'https://site' || (i % 997) || "
           "'.example/page/' || i || '/' || " + pad + ", 'Visit number ' || i || ' ' || " + pad + ", i % 13, " +
           std::to_string(testing::chrome_time(1600000000)) + " + i * 1000000 FROM c");
  }

  // Gives the History an empty write-ahead log, which the scans copy right
  // after it.
  void add_history_log() { t.write(std::string(kChromeProfile) + "/History-wal", ""); }
};

// The names in a folder; empty when it cannot be listed.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> out;
  if (auto entries = list_dir(folder); entries.ok())
    for (const DirEntry& e : entries.value()) out.push_back(e.name);
  return out;
}

// Whether a snapshot folder in `tmp` holds a copy.
bool holds_a_copy(const std::string& tmp) {
  for (const std::string& name : names_in(tmp))
    if (name.starts_with("cv_snapshots_") && !names_in(join_path(tmp, name)).empty()) return true;
  return false;
}

// Runs `command` on `home` with `tmp` as its temporary folder, and sends it
// `sig` while it is held at the open of the History's log, with a copy of the
// History on disk; `status` is then its wait status. Every scan copies a
// store's write-ahead log right after the store itself, so a scan held at
// that open is in the middle of its work, however fast or loaded the
// machine: the signal comes before the scan ends.
void signal_mid_scan(ChromeHome& home, const char* command, const std::string& tmp, int sig, int& status) {
  ScopedEnv env("TMPDIR", tmp);
  testing::OpenGate gate(home.t.path(kChromeProfile), "History-wal");
  ASSERT_TRUE(gate.ready()) << "fanotify: " << strerror(errno);
  const pid_t pid = testing::spawn_invoke({command}, home.t.path("out"), home.t.path("err"));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(gate.wait_for_open([pid] { return waitpid(pid, nullptr, WNOHANG) == 0; }))
      << "the scan ended without opening the History's log";
  ASSERT_TRUE(holds_a_copy(tmp));
  ASSERT_EQ(kill(pid, sig), 0);
  // The signal is pending before the scan may go on: the held thread meets
  // it on its way back from the open, if no other thread has taken it.
  gate.release();
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
}

TEST(SnapshotsUnderSignals, AScanEndedByASignalRemovesItsCopiesAndEndsByThatSignal) {
  ChromeHome home(150000);
  home.add_history_log();
  const std::string before = testing::content_fingerprint(home.history);
  const struct {
    int sig;
    const char* command;
  } cases[] = {{SIGTERM, "scan_browsers"}, {SIGINT, "classify_history"}, {SIGHUP, "classify_ai_prompts"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + " during " + c.command);
    const std::string tmp = home.t.mkdir(std::string("tmp_") + c.command);
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(signal_mid_scan(home, c.command, tmp, c.sig, status));
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << status;
    EXPECT_EQ(WTERMSIG(status), c.sig);
    EXPECT_EQ(names_in(tmp), std::vector<std::string>{});
  }
  EXPECT_EQ(testing::content_fingerprint(home.history), before);
}

TEST(SnapshotsUnderSignals, AKilledScansCopyIsRemovedByTheNextRun) {
  ChromeHome home(150000);
  home.add_history_log();
  const std::string before = testing::content_fingerprint(home.history);
  const std::string tmp = home.t.mkdir("tmp");
  ScopedEnv env("TMPDIR", tmp);
  int status = 0;
  ASSERT_NO_FATAL_FAILURE(signal_mid_scan(home, "scan_browsers", tmp, SIGKILL, status));
  // SIGKILL cannot be handled: the copy stays until the next scanning command.
  ASSERT_EQ(names_in(tmp).size(), 1u);
  auto next = testing::run_invoke("scan_ai_history");
  EXPECT_EQ(next.exit_code, 0) << next.err;
  EXPECT_EQ(names_in(tmp), std::vector<std::string>{});
  EXPECT_EQ(testing::content_fingerprint(home.history), before);
}

TEST(StaleSnapshots, EveryScanningCommandFirstRemovesADeadRunsFolder) {
  TempTree t;
  ScopedEnv home("HOME", t.mkdir("home"));
  ScopedEnv local("LOCALAPPDATA", t.path("home/AppData/Local"));
  const std::string tmp = t.mkdir("tmp");
  ScopedEnv env("TMPDIR", tmp);
  const std::string dead = std::to_string(testing::dead_process_id());
  auto make_folder = [&](const std::string& name, mode_t mode) {
    std::string p = t.mkdir("tmp/" + name);
    t.write("tmp/" + name + "/cv_History_" + dead + ".sqlite", "a copy of a history");
    chmod(p.c_str(), mode);
  };
  // Left alone: a live process's folder (this test's own), one of another
  // mode, one of an unknown name, and a link to a folder.
  const std::vector<std::string> kept = {"cv_snapshots_" + std::to_string(getpid()) + "_Live01",
                                         "cv_snapshots_" + dead + "_Mode01", "cv_snapshots_OldOne"};
  make_folder(kept[0], 0700);
  make_folder(kept[1], 0750);
  make_folder(kept[2], 0700);
  make_folder("target", 0700);
  ASSERT_EQ(symlink(t.path("tmp/target").c_str(), t.path("tmp/cv_snapshots_" + dead + "_Link01").c_str()), 0);
  std::vector<std::string> expected = {kept[0], kept[1], kept[2], "target", "cv_snapshots_" + dead + "_Link01"};
  std::sort(expected.begin(), expected.end());

  for (const char* command : {"scan_browsers", "classify_history", "classify_ai_prompts", "scan_ai_history"}) {
    SCOPED_TRACE(command);
    make_folder("cv_snapshots_" + dead + "_Stale1", 0700);
    auto r = testing::run_invoke(command);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::string> left = names_in(tmp);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, expected);
    for (const std::string& name : kept) EXPECT_EQ(names_in(t.path("tmp/" + name)).size(), 1u) << name;
    EXPECT_EQ(names_in(t.path("tmp/target")).size(), 1u);
  }
}

TEST(SnapshotTempStorage, QueriesNeedNoRoomInTheTemporaryFolder) {
  // The temporary folder is a tmpfs with room for the History copy and
  // little more: a sort that SQLite spilled into a file there would fail and
  // leave the history unread.
  ChromeHome home(20000);
  const std::string before = testing::content_fingerprint(home.history);
  const std::string tmp = home.t.mkdir("tmp");
  struct stat st;
  ASSERT_EQ(stat(home.history.c_str(), &st), 0);
  const size_t size_kib = static_cast<size_t>(st.st_size) / 1024 + 192;
  std::string listing;

  auto classify = testing::run_invoke_on_small_tmpfs("classify_history", tmp, size_kib, listing);
  if (!classify) GTEST_SKIP() << "private mounts (unshare -m, mount -t tmpfs) are not permitted here";
  ASSERT_EQ(classify->exit_code, 0) << classify->err;
  EXPECT_EQ(nlohmann::json::parse(classify->out)["total_urls_scanned"], 20000);
  EXPECT_EQ(listing, "");

  auto scan = testing::run_invoke_on_small_tmpfs("scan_browsers", tmp, size_kib, listing);
  ASSERT_TRUE(scan.has_value());
  ASSERT_EQ(scan->exit_code, 0) << scan->err;
  const nlohmann::json chrome = nlohmann::json::parse(scan->out)["browsers"][0];
  EXPECT_EQ(chrome["history_total"], 20000);
  EXPECT_EQ(chrome["top_sites"].size(), 10u);
  EXPECT_EQ(chrome["warnings"], nlohmann::json::array());
  EXPECT_EQ(listing, "");
  EXPECT_EQ(testing::content_fingerprint(home.history), before);
}

TEST(SparseStores, AHugeSparseHistoryIsCopiedIntoASmallTmpfs) {
  // 4 GiB long, a few hundred KiB of data: the copy keeps the holes, so it
  // fits a 64 MiB temporary folder. SQLite reads the length the store's
  // header gives and ignores the hole at its end.
  ChromeHome home(3000);
  ASSERT_EQ(truncate(home.history.c_str(), off_t{4} << 30), 0);
  struct stat st;
  ASSERT_EQ(stat(home.history.c_str(), &st), 0);
  if (st.st_blocks * 512 > (off_t{64} << 20)) GTEST_SKIP() << "this file system does not keep holes";
  const std::string before = testing::content_fingerprint(home.history);
  std::string listing;
  auto scan = testing::run_invoke_on_small_tmpfs("scan_browsers", home.t.mkdir("tmp"), 64 * 1024, listing);
  if (!scan) GTEST_SKIP() << "private mounts (unshare -m, mount -t tmpfs) are not permitted here";
  ASSERT_EQ(scan->exit_code, 0) << scan->err;
  const nlohmann::json chrome = nlohmann::json::parse(scan->out)["browsers"][0];
  EXPECT_EQ(chrome["warnings"], nlohmann::json::array());
  EXPECT_EQ(chrome["history_total"], 3000);
  EXPECT_EQ(listing, "");
  EXPECT_EQ(testing::content_fingerprint(home.history), before);
}

}  // namespace
}  // namespace corvane
