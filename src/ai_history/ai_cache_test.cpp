#include "ai_history/ai_cache.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include "ai_history/test_fixtures.h"
#include "lib/json_text.h"
#include "platform/fs.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using ai_test::count_below;
using ai_test::make_deep_tree;
using ai_test::make_link;
using ai_test::tree_manifest;
using testing::TempTree;

bool is_dir(const std::string& p) {
  auto m = link_metadata(p);
  return m && m->is_dir;
}

TEST(AiCachePaths, ElevenRowsInOrderWhenTheTemporaryFolderIsFound) {
  auto temp_c = [] { return std::optional<std::string>("/tmpc"); };
  EXPECT_EQ(ai_cache_paths_for("/h", temp_c), (std::vector<std::string>{
                                                   "/h/Library/Caches/com.openai.chat",
                                                   "/h/Library/Caches/ChatGPTHelper",
                                                   "/h/Library/Caches/Claude",
                                                   "/h/Library/Caches/Cursor",
                                                   "/h/Library/Caches/Perplexity",
                                                   "/h/Library/Caches/com.todesktop.230313mzl4w4u92",
                                                   "/h/Library/Caches/ai.perplexity.mac",
                                                   "/tmpc/com.openai.chat",
                                                   "/tmpc/com.anthropic.claudefordesktop",
                                                   "/tmpc/com.todesktop.230313mzl4w4u92",
                                                   "/tmpc/ai.perplexity.mac",
                                               }));
  EXPECT_EQ(ai_cache_paths_for("/h", [] { return std::optional<std::string>(); }).size(), 7u);
}

TEST(AiCachePaths, WithoutAHomeFolderTheListIsEmptyAndTheTemporaryAreaIsNotLookedAt) {
  bool looked = false;
  auto finder = [&] {
    looked = true;
    return std::optional<std::string>("/tmpc");
  };
  EXPECT_TRUE(ai_cache_paths_for(std::nullopt, finder).empty());
  EXPECT_FALSE(looked);
  EXPECT_EQ(estimate_cache_size({}), 0u);
  EXPECT_EQ(clear_cache_folders({}).dirs_cleared, 0u);
}

TEST(ClearCacheFolders, DeletesFilesKeepsFoldersAndMatchesTheEstimate) {
  TempTree t;
  std::string a = t.mkdir("a"), b = t.mkdir("b"), empty = t.mkdir("empty");
  t.write("a/f1", "12345");
  t.write("a/sub/f2", std::string(300, 'x'));
  t.write("a/sub/deeper/f3", "1");
  t.write("a/sub/deeper/zero", "");
  t.mkdir("a/emptysub");
  t.write("b/only", "12");
  const std::vector<std::string> folders{a, t.path("missing"), b, empty};

  EXPECT_EQ(estimate_cache_size(folders), 308u);
  CacheClearResult r = clear_cache_folders(folders);
  EXPECT_EQ(r.bytes_freed, 308u);
  EXPECT_EQ(r.files_deleted, 5u);
  EXPECT_EQ(r.dirs_cleared, 2u);
  EXPECT_EQ(r.paths_cleared, (std::vector<std::string>{a, b}));
  for (const char* d : {"a", "a/sub", "a/sub/deeper", "a/emptysub", "b", "empty"}) EXPECT_TRUE(is_dir(t.path(d))) << d;
  EXPECT_FALSE(exists(t.path("a/f1")));
  EXPECT_FALSE(exists(t.path("a/sub/deeper/zero")));

  CacheClearResult again = clear_cache_folders(folders);
  EXPECT_EQ(dump_json(write_cache_clear_result(again)),
            R"({"bytes_freed":0,"files_deleted":0,"dirs_cleared":0,"paths_cleared":[]})");
  EXPECT_EQ(estimate_cache_size(folders), 0u);
}

TEST(ClearCacheFolders, OnlyEmptyFilesDeletedDoesNotCountTheFolderAsCleared) {
  TempTree t;
  t.write("c/z1", "");
  t.write("c/s/z2", "");
  CacheClearResult r = clear_cache_folders({t.path("c")});
  EXPECT_EQ(r.files_deleted, 2u);
  EXPECT_EQ(r.bytes_freed, 0u);
  EXPECT_EQ(r.dirs_cleared, 0u);
  EXPECT_TRUE(r.paths_cleared.empty());
}

TEST(ClearCacheFolders, LinksInsideAreNeitherFollowedNorDeleted) {
  TempTree t;
  t.write("outside/keep", "precious");
  t.write("outside/dir/keep2", "precious too");
  t.write("c/f", "123");
  make_link(t.path("outside/keep"), t.path("c/to_file"));
  make_link(t.path("outside/dir"), t.path("c/to_dir"));
  make_link(t.path("outside/nothing-here"), t.path("c/dangling"));
  make_link(t.path("c"), t.path("c/loop"));
  const std::string before = tree_manifest(t.path("outside"));

  CacheClearResult r = clear_cache_folders({t.path("c")});
  EXPECT_EQ(r.bytes_freed, 3u);
  EXPECT_EQ(r.files_deleted, 1u);
  EXPECT_EQ(tree_manifest(t.path("outside")), before);
  for (const char* l : {"c/to_file", "c/to_dir", "c/dangling", "c/loop"}) {
    auto m = link_metadata(t.path(l));
    EXPECT_TRUE(m && m->is_link) << l;
  }
}

TEST(ClearCacheFolders, AListedFolderThatIsALinkIsFollowed) {
  TempTree t;
  t.write("target/f", "1234");
  t.write("target/s/g", "56");
  make_link(t.path("target"), t.path("listed"));
  EXPECT_EQ(estimate_cache_size({t.path("listed")}), 6u);
  CacheClearResult r = clear_cache_folders({t.path("listed")});
  EXPECT_EQ(r.bytes_freed, 6u);
  EXPECT_EQ(r.paths_cleared, std::vector<std::string>{t.path("listed")});
  EXPECT_FALSE(exists(t.path("target/f")));
  EXPECT_TRUE(is_dir(t.path("target/s")));
  auto m = link_metadata(t.path("listed"));
  EXPECT_TRUE(m && m->is_link);
}

// A subfolder replaced by a link to an outside folder after its parent was
// listed and before the walk enters it: the walk must not enter the link.
TEST(ClearCacheFolders, ASubfolderSwappedForALinkDuringTheWalkIsNotEntered) {
  TempTree t;
  t.write("outside/victim", "do not delete");
  t.write("c/f", "1");
  t.write("c/sub/inner", "22");
  const std::string before = tree_manifest(t.path("outside"));
  bool swapped = false;
  ClearWalkHooks hooks;
  hooks.after_listing = [&](const std::string& folder) {
    if (folder != t.path("c") || swapped) return;
    swapped = true;
    ASSERT_EQ(::rename(t.path("c/sub").c_str(), t.path("parked").c_str()), 0);
    make_link(t.path("outside"), t.path("c/sub"));
  };
  CacheClearResult r = clear_cache_folders({t.path("c")}, hooks);
  ASSERT_TRUE(swapped);
  EXPECT_EQ(r.bytes_freed, 1u);
  EXPECT_EQ(r.files_deleted, 1u);
  EXPECT_EQ(tree_manifest(t.path("outside")), before);
  EXPECT_TRUE(exists(t.path("parked/inner")));
}

// A folder renamed away and replaced by a link after it was opened and
// listed: its deletions still go to the folder that was listed, never
// through the new link.
TEST(ClearCacheFolders, ALinkPlantedAtAnOpenFoldersPathIsNotUsed) {
  TempTree t;
  t.write("outside/f", "keep me");
  t.write("c/sub/f", "1234");
  const std::string before = tree_manifest(t.path("outside"));
  ClearWalkHooks hooks;
  hooks.after_listing = [&](const std::string& folder) {
    if (folder != t.path("c/sub")) return;
    ASSERT_EQ(::rename(t.path("c/sub").c_str(), t.path("c/moved").c_str()), 0);
    make_link(t.path("outside"), t.path("c/sub"));
  };
  CacheClearResult r = clear_cache_folders({t.path("c")}, hooks);
  EXPECT_EQ(r.bytes_freed, 4u);
  EXPECT_FALSE(exists(t.path("c/moved/f")));
  EXPECT_EQ(tree_manifest(t.path("outside")), before);
}

// A file replaced by a link after the listing: the link itself is removed,
// never what it points to.
TEST(ClearCacheFolders, AFileSwappedForALinkLosesOnlyTheLink) {
  TempTree t;
  t.write("outside/victim", "do not delete");
  t.write("c/f", "abc");
  const std::string before = tree_manifest(t.path("outside"));
  ClearWalkHooks hooks;
  hooks.after_listing = [&](const std::string& folder) {
    if (folder != t.path("c")) return;
    ASSERT_EQ(::unlink(t.path("c/f").c_str()), 0);
    make_link(t.path("outside/victim"), t.path("c/f"));
  };
  clear_cache_folders({t.path("c")}, hooks);
  EXPECT_EQ(tree_manifest(t.path("outside")), before);
  EXPECT_FALSE(link_metadata(t.path("c/f")).ok());
}

// A file that cannot be deleted stays and is not counted. Here the file is
// replaced by a folder after the listing, which no privilege can delete as
// a file; the folder is then the only one with bytes and is not reported.
TEST(ClearCacheFolders, AnUndeletableFileStaysAndIsNotCounted) {
  TempTree t;
  t.write("c/big", std::string(100, 'x'));
  t.write("c/zero", "");
  t.write("d/f", "12");
  ClearWalkHooks hooks;
  hooks.after_listing = [&](const std::string& folder) {
    if (folder != t.path("c")) return;
    ASSERT_EQ(::unlink(t.path("c/big").c_str()), 0);
    t.write("c/big/held", "kept");
  };
  CacheClearResult r = clear_cache_folders({t.path("c"), t.path("d")}, hooks);
  EXPECT_EQ(r.bytes_freed, 2u);
  EXPECT_EQ(r.files_deleted, 2u);  // c/zero and d/f
  EXPECT_EQ(r.paths_cleared, std::vector<std::string>{t.path("d")});
  EXPECT_TRUE(exists(t.path("c/big/held")));  // listed as a file, so never entered
}

TEST(ClearCacheFolders, AFileInAReadOnlyFolderStays) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  TempTree t;
  t.write("c/ro/f", "1234");
  t.write("c/g", "5");
  ASSERT_EQ(::chmod(t.path("c/ro").c_str(), 0555), 0);
  CacheClearResult r = clear_cache_folders({t.path("c")});
  ::chmod(t.path("c/ro").c_str(), 0755);
  EXPECT_EQ(r.bytes_freed, 1u);
  EXPECT_TRUE(exists(t.path("c/ro/f")));
}

TEST(ClearCacheFolders, AnUnreadableFolderCountsAsEmpty) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  TempTree t;
  t.write("c/locked/f", "1234");
  t.write("c/g", "5");
  ASSERT_EQ(::chmod(t.path("c/locked").c_str(), 0), 0);
  EXPECT_EQ(estimate_cache_size({t.path("c")}), 1u);
  CacheClearResult r = clear_cache_folders({t.path("c")});
  ::chmod(t.path("c/locked").c_str(), 0755);
  EXPECT_EQ(r.bytes_freed, 1u);
  EXPECT_TRUE(exists(t.path("c/locked/f")));
}

// A subfolder that turns into a plain file before the walk enters it cannot
// be listed: it counts as empty and the file is left alone.
TEST(ClearCacheFolders, ASubfolderThatCannotBeEnteredIsSkipped) {
  TempTree t;
  t.write("c/sub/f", "1234");
  t.write("c/g", "5");
  ClearWalkHooks hooks;
  hooks.after_listing = [&](const std::string& folder) {
    if (folder != t.path("c")) return;
    testing::remove_tree(t.path("c/sub"));
    t.write("c/sub", "now a file");
  };
  CacheClearResult r = clear_cache_folders({t.path("c")}, hooks);
  EXPECT_EQ(r.bytes_freed, 1u);
  EXPECT_TRUE(exists(t.path("c/sub")));
}

TEST(ClearCacheFolders, AListedFolderThatIsAFileIsLeftAlone) {
  TempTree t;
  t.write("c", "a file where a folder was expected");
  CacheClearResult r = clear_cache_folders({t.path("c")});
  EXPECT_EQ(r.files_deleted, 0u);
  EXPECT_TRUE(exists(t.path("c")));
  EXPECT_EQ(estimate_cache_size({t.path("c")}), 0u);
}

TEST(ClearCacheFolders, DeepTreesUseTheStackNotTheCallDepth) {
  TempTree t;
  std::string rel = "c";
  for (int i = 0; i < 200; ++i) rel += "/d";
  t.write(rel + "/leaf", "xyz");
  t.write("c/top", "1");
  EXPECT_EQ(estimate_cache_size({t.path("c")}), 4u);
  CacheClearResult r = clear_cache_folders({t.path("c")});
  EXPECT_EQ(r.bytes_freed, 4u);
  EXPECT_TRUE(is_dir(t.path(rel)));
}

// Lowers this process's soft limit of open files for the scope.
class ScopedOpenFileLimit {
 public:
  explicit ScopedOpenFileLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_NOFILE, &old_);
    struct rlimit lowered = old_;
    lowered.rlim_cur = limit;
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~ScopedOpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &old_); }

 private:
  struct rlimit old_;
};

// A branch of a deep tree moved out of it, and a link put in its place, while
// the walk is far below it with few descriptors allowed, so that the walk
// climbs back through folders it had closed. The climb must neither follow
// the link into the look-alike tree nor take the folder that now holds the
// moved branch for the branch's old parent (whose unvisited siblings it would
// then look for there); what stayed in place is still cleared.
TEST(ClearCacheFolders, ABranchMovedAwayWhileTheWalkIsBelowItNeverLeadsItOutOfTheTree) {
  TempTree t;
  const std::string c = t.path("c");
  constexpr int kSiblings = 8;  // some are entered only after the chain below them
  make_deep_tree(c, 200, 1, kSiblings, 2);
  make_deep_tree(t.path("decoy"), 60, 7, kSiblings, 7);
  for (int k = 0; k < kSiblings; ++k) t.write((k == 0 ? std::string("s") : "s" + std::to_string(k)) + "/g", "victim");
  t.write("f", "victim");
  std::string deepest = c, level150 = c;
  for (int i = 0; i < 200; ++i) deepest += "/d";
  for (int i = 0; i < 150; ++i) level150 += "/d";
  const std::string others_before = tree_manifest(t.root(), [&](const std::string& p) {
    return p.rfind(c, 0) == 0 || p.rfind(t.path("moved"), 0) == 0;
  });

  bool moved = false;
  ClearWalkHooks hooks;
  hooks.after_listing = [&](const std::string& folder) {
    if (folder != deepest || moved) return;
    moved = true;
    ASSERT_EQ(::rename(level150.c_str(), t.path("moved").c_str()), 0);
    make_link(t.path("decoy"), level150);
  };
  {
    ScopedOpenFileLimit limit(64);
    clear_cache_folders({c}, hooks);
  }
  ASSERT_TRUE(moved);
  EXPECT_EQ(count_below(c, "f"), 0u);
  EXPECT_EQ(tree_manifest(t.root(), [&](const std::string& p) {
              return p.rfind(c, 0) == 0 || p.rfind(t.path("moved"), 0) == 0;
            }),
            others_before);
}

TEST(ClearCacheFolders, PathsThatAreNotTextAreReportedWithReplacements) {
  TempTree t;
  t.write("bad\xFF/f", "1");
  CacheClearResult r = clear_cache_folders({t.path("bad\xFF")});
  EXPECT_EQ(r.paths_cleared, std::vector<std::string>{t.path("bad\xEF\xBF\xBD")});
}

TEST(ClearCacheFolders, TwoClearingsAtOnceDeleteEachFileOnce) {
  TempTree t;
  uint64_t expected = 0;
  for (int i = 0; i < 50; ++i) {
    t.write("c/s" + std::to_string(i % 5) + "/f" + std::to_string(i), std::string(i + 1, 'x'));
    expected += i + 1;
  }
  ASSERT_EQ(estimate_cache_size({t.path("c")}), expected);
  CacheClearResult r1, r2;
  std::thread a([&] { r1 = clear_cache_folders({t.path("c")}); });
  std::thread b([&] { r2 = clear_cache_folders({t.path("c")}); });
  a.join();
  b.join();
  EXPECT_EQ(r1.bytes_freed + r2.bytes_freed, expected);
  EXPECT_EQ(r1.files_deleted + r2.files_deleted, 50u);
}

TEST(AiCacheCommands, WithoutAnyCacheFoldersTheAnswersAreZero) {
  TempTree t;
  testing::ScopedEnv home("HOME", t.mkdir("home"));
  EXPECT_EQ(*estimate_ai_cache_size_answer(), "0");
  EXPECT_EQ(*clear_ai_caches_answer(), R"({"bytes_freed":0,"files_deleted":0,"dirs_cleared":0,"paths_cleared":[]})");
}

TEST(CacheClearResultJson, FieldsInOrder) {
  CacheClearResult r{10, 3, 2, {"/a", "/b\"c"}};
  EXPECT_EQ(dump_json(write_cache_clear_result(r)),
            R"({"bytes_freed":10,"files_deleted":3,"dirs_cleared":2,"paths_cleared":["/a","/b\"c"]})");
}

}  // namespace
}  // namespace corvane
