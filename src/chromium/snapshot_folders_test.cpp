// Snapshot folders of dead runs: which ones the sweep removes and which it
// must leave alone.
#include "chromium/snapshot_folders.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/env.h"
#include "platform/fs.h"
#include "testing/invoke_runner.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using testing::TempTree;

// Checks that the template parses back to its id, then probes each edge of the name rule:
// INT32_MAX and one past it, a leading zero, suffixes of five and seven characters, a
// non-alphanumeric suffix, an empty or non-digit id, a misplaced prefix and a trailing slash.
TEST(SnapshotFolderName, CarriesTheProcessId) {
  EXPECT_EQ(snapshot_folder_template(4242), "cv_snapshots_4242_XXXXXX");
  struct Case {
    const char* name;
    std::optional<uint32_t> pid;
  } cases[] = {
      {"cv_snapshots_4242_aB3xYz", 4242},
      {"cv_snapshots_1_000000", 1},
      {"cv_snapshots_2147483647_abcdef", 2147483647u},
      {"cv_snapshots_2147483648_abcdef", std::nullopt},  // beyond any process id
      {"cv_snapshots_0042_abcdef", std::nullopt},        // leading zero: not a name we make
      {"cv_snapshots_abcdef", std::nullopt},             // the old name without an id
      {"cv_snapshots_42_abcde", std::nullopt},
      {"cv_snapshots_42_abcdefg", std::nullopt},
      {"cv_snapshots_42_abc.ef", std::nullopt},
      {"cv_snapshots__abcdef", std::nullopt},
      {"cv_snapshots_4x2_abcdef", std::nullopt},
      {"xcv_snapshots_42_abcdef", std::nullopt},
      {"cv_snapshots_42_abcdef/", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(snapshot_folder_pid(c.name), c.pid) << c.name;
}

// Builds one stale folder and decoys that each fail exactly one removal condition, then expects a
// count of one and every decoy intact.
TEST(StaleSnapshotFolders, OnlyADeadRunsOwnFoldersGo) {
  TempTree t;
  const std::string tmp = t.mkdir("tmp");
  const std::string dead = std::to_string(testing::dead_process_id());
  auto folder = [&](const std::string& name, mode_t mode) {
    std::string p = t.mkdir("tmp/" + name);
    // Each folder gets one file, so a kept folder that later lists exactly one entry was not
    // emptied.
    t.write("tmp/" + name + "/cv_History_" + dead + ".sqlite", "a copy of someone's history");
    chmod(p.c_str(), mode);
    return p;
  };
  const std::string stale = folder("cv_snapshots_" + dead + "_Ab12Cd", 0700);
  // A second file in the stale folder shows that removal takes more than one plain file.
  t.write("tmp/cv_snapshots_" + dead + "_Ab12Cd/cv_History_" + dead + ".sqlite-wal", "its log");

  // Decoys: each differs from a stale folder in one way.
  const std::string live = folder("cv_snapshots_" + std::to_string(getppid()) + "_Live01", 0700);
  // This process's own id: the name and mode fit, so only the id check keeps it.
  const std::string mine = folder("cv_snapshots_" + std::to_string(process_id()) + "_Mine01", 0700);
  const std::string open_mode = folder("cv_snapshots_" + dead + "_Mode01", 0755);
  const std::string old_name = folder("cv_snapshots_Old012", 0700);
  // The seven-character suffix fails the name rule.
  const std::string foreign = folder("cv_snapshots_" + dead + "_Foreign", 0700);
  const std::string other = folder("other_" + dead + "_abcdef", 0700);
  // The folder the link points to; keeping its file shows the sweep never followed the link.
  const std::string target = folder("target", 0700);
  const std::string link = tmp + "/cv_snapshots_" + dead + "_Link01";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string file = t.write("tmp/cv_snapshots_" + dead + "_File01", "a file, not a folder");
  std::string not_mine;
  // Giving a folder to another user needs root, so this decoy exists only then; otherwise not_mine
  // stays empty and the loop below skips it.
  if (geteuid() == 0) {
    not_mine = folder("cv_snapshots_" + dead + "_Owner1", 0700);
    ASSERT_EQ(chown(not_mine.c_str(), 65534, 65534), 0);
  }

  EXPECT_EQ(remove_stale_snapshot_folders(tmp), 1u);
  EXPECT_FALSE(exists(stale));
  for (const std::string& kept : {live, mine, open_mode, old_name, foreign, other, target, not_mine}) {
    if (kept.empty()) continue;
    auto entries = list_dir(kept);
    ASSERT_TRUE(entries.ok()) << kept;
    EXPECT_EQ(entries->size(), 1u) << kept;
  }
  // The link itself must remain, examined without following it.
  EXPECT_TRUE(link_metadata(link).ok() && link_metadata(link)->is_link);
  EXPECT_EQ(read_file(file).value(), "a file, not a folder");

  // The temporary folder of the environment is the default.
  const std::string again = folder("cv_snapshots_" + dead + "_Again1", 0700);
  testing::ScopedEnv env("TMPDIR", tmp);
  EXPECT_EQ(remove_stale_snapshot_folders(), 1u);
  EXPECT_FALSE(exists(again));
}

TEST(StaleSnapshotFolders, AMissingTemporaryFolderIsNothingToDo) {
  TempTree t;
  // open fails on the missing path, so the sweep returns 0 before listing anything.
  EXPECT_EQ(remove_stale_snapshot_folders(t.path("no/such")), 0u);
}

}  // namespace
}  // namespace corvane
