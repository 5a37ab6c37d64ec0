/*
 * Checks the folder tallies against small trees built in a temporary folder: sizes summed at every
 * depth, links and unreadable folders adding nothing, the exact "jsonl" extension rule, and which
 * entry times count toward the newest time. Each test builds its own TempTree, so no state passes
 * between them.
 */
#include "ai_history/folder_walks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ai_history/test_fixtures.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using ai_test::make_link;
using ai_test::set_mtime;
using ai_test::stamp_tree;
using testing::TempTree;

TEST(DirSizeBytes, SumsFilesAtEveryDepth) {
  TempTree t;
  t.write("d/a", "12345");
  t.write("d/sub/b", "123");
  t.write("d/sub/deeper/c", std::string(1000, 'x'));
  t.write("d/empty", "");
  t.mkdir("d/emptydir");
  // 5 + 3 + 1000 + 0 bytes give 1008; the empty folder adds nothing.
  EXPECT_EQ(dir_size_bytes(t.path("d")), 1008u);
}

TEST(DirSizeBytes, LinksAreNeitherFollowedNorCounted) {
  TempTree t;
  t.write("outside/big", std::string(5000, 'x'));
  t.write("d/a", "12");
  make_link(t.path("outside"), t.path("d/to_dir"));
  make_link(t.path("outside/big"), t.path("d/to_file"));
  make_link(t.path("d"), t.path("d/loop"));  // a cycle cannot trap the walk
  // Only d/a's 2 bytes count: neither link target is entered and the loop back to d ends at the
  // link.
  EXPECT_EQ(dir_size_bytes(t.path("d")), 2u);
}

TEST(DirSizeBytes, MissingOrPlainFileIsZero) {
  TempTree t;
  t.write("file", "abc");
  EXPECT_EQ(dir_size_bytes(t.path("missing")), 0u);
  // Neither path opens as a folder, so each tally stays empty.
  EXPECT_EQ(dir_size_bytes(t.path("file")), 0u);
}

TEST(DirSizeBytes, TheWalkedFolderItselfMayBeALink) {
  TempTree t;
  t.write("real/a", "1234");
  make_link(t.path("real"), t.path("alias"));
  // The root is opened following links, unlike any entry below it.
  EXPECT_EQ(dir_size_bytes(t.path("alias")), 4u);
}

TEST(DirSizeBytes, UnreadableSubfolderCountsAsEmpty) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  TempTree t;
  t.write("d/a", "12");
  t.write("d/locked/b", "1234");
  ASSERT_EQ(::chmod(t.path("d/locked").c_str(), 0), 0);
  // d/locked lists as empty, so only d/a's 2 bytes remain; walked directly it also yields nothing.
  EXPECT_EQ(dir_size_bytes(t.path("d")), 2u);
  EXPECT_EQ(count_jsonl_files(t.path("d/locked")), 0u);
  EXPECT_EQ(newest_mtime_unix(t.path("d/locked")), std::nullopt);
}

TEST(CountJsonlFiles, ExtensionMustBeExactlyJsonl) {
  struct Case {
    const char* name;
    bool counted;
  } cases[] = {
      {"a.jsonl", true},        {"x.JSONL", false},  {"b.json", false},   {"c.jsonl.bak", false},
      {"d.tar.jsonl", true},    {".jsonl", true},    {"jsonl", false},    {"e.jsonl.", false},
  };
  // A fresh tree per case keeps one name's count from mixing with another's.
  for (const auto& c : cases) {
    TempTree t;
    t.write(std::string("d/") + c.name, "{}");
    EXPECT_EQ(count_jsonl_files(t.path("d")), c.counted ? 1u : 0u) << c.name;
  }
}

TEST(CountJsonlFiles, CountsBelowSubfoldersSkipsLinksAndFolders) {
  TempTree t;
  t.write("outside/o.jsonl", "");
  t.write("d/a.jsonl", "");
  t.write("d/p1/b.jsonl", "");
  t.write("d/p1/p2/c.jsonl", "");
  t.mkdir("d/folder.jsonl");  // a folder is not a file
  make_link(t.path("outside/o.jsonl"), t.path("d/link.jsonl"));
  make_link(t.path("outside"), t.path("d/linkdir"));
  // Only a, b and c count: the folder named like a file and both links are skipped.
  EXPECT_EQ(count_jsonl_files(t.path("d")), 3u);
  EXPECT_EQ(count_jsonl_files(t.path("missing")), 0u);
}

TEST(NewestMtimeUnix, TakesTheNewestEntryAtAnyDepthButNotTheFolderItself) {
  TempTree t;
  t.write("d/a", "");
  t.write("d/sub/b", "");
  stamp_tree(t.path("d"), 1'600'000'000);
  set_mtime(t.path("d/sub/b"), 1'700'000'123);
  // stamp_tree also set d's own time; raising it afterwards shows the root itself is not a
  // candidate.
  set_mtime(t.path("d"), 1'800'000'000);  // the folder's own time is not a candidate
  EXPECT_EQ(newest_mtime_unix(t.path("d")), 1'700'000'123);
}

TEST(NewestMtimeUnix, AFolderEntrysOwnTimeCounts) {
  TempTree t;
  t.write("d/sub/b", "");
  stamp_tree(t.path("d"), 1'600'000'000);
  set_mtime(t.path("d/sub"), 1'650'000'000);
  // sub's 1'650'000'000 beats b's stamped 1'600'000'000.
  EXPECT_EQ(newest_mtime_unix(t.path("d")), 1'650'000'000);
}

TEST(NewestMtimeUnix, ALinksOwnTimeCountsButItsTargetIsNotVisited) {
  TempTree t;
  t.write("outside/new", "");
  t.write("d/a", "");
  make_link(t.path("outside"), t.path("d/link"));
  stamp_tree(t.path("d"), 1'600'000'000);
  set_mtime(t.path("outside/new"), 1'900'000'000);
  set_mtime(t.path("d/link"), 1'610'000'000);
  // The link's own 1'610'000'000 wins; the later time of outside/new is never reached.
  EXPECT_EQ(newest_mtime_unix(t.path("d")), 1'610'000'000);
}

TEST(NewestMtimeUnix, NoneWhenEmptyMissingOrAllBefore1970) {
  TempTree t;
  t.mkdir("empty");
  EXPECT_EQ(newest_mtime_unix(t.path("empty")), std::nullopt);
  EXPECT_EQ(newest_mtime_unix(t.path("missing")), std::nullopt);
  t.write("old/a", "");
  set_mtime(t.path("old/a"), -86'400);
  // A day before 1970 gives no time at all.
  EXPECT_EQ(newest_mtime_unix(t.path("old")), std::nullopt);
  set_mtime(t.path("old/a"), 0);  // exactly 1970-01-01 is a time
  EXPECT_EQ(newest_mtime_unix(t.path("old")), 0);
}

}  // namespace
}  // namespace corvane
