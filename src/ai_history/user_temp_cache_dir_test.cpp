/*
 * Builds small trees in a temporary folder to show which "C" folder the lookup returns and which
 * entries it passes over.
 */
#include "ai_history/user_temp_cache_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testing/temp_tree.h"

namespace corvane {
namespace {

using testing::TempTree;

TEST(UserTempCacheDir, FindsTheCFolderTwoLevelsDown) {
  TempTree t;
  t.mkdir("folders/xy/abc123/C/com.openai.chat");
  t.mkdir("folders/xy/abc123/T");
  // The sibling "T" and the child inside "C" do not change the answer; the "C" folder's own path
  // is returned.
  EXPECT_EQ(user_temp_cache_dir_in(t.path("folders")), t.path("folders/xy/abc123/C"));
}

TEST(UserTempCacheDir, NoneWhenTheRootIsMissingOrEmpty) {
  TempTree t;
  // A missing root fails the first listing, while an empty one has no entries to search.
  EXPECT_EQ(user_temp_cache_dir_in(t.path("missing")), std::nullopt);
  t.mkdir("folders");
  EXPECT_EQ(user_temp_cache_dir_in(t.path("folders")), std::nullopt);
}

TEST(UserTempCacheDir, PassesOverEntriesThatDoNotQualify) {
  TempTree t;
  t.write("folders/plainfile", "x");            // first level that cannot be listed
  t.write("folders/aa/file", "x");              // second level that is a file
  t.write("folders/bb/cc/C", "not a folder");   // a C that is a file
  t.mkdir("folders/dd/ee");                     // no C at all
  EXPECT_EQ(user_temp_cache_dir_in(t.path("folders")), std::nullopt);

  // A qualifying "C" added after the failing entries is still found, so those entries were skipped
  // rather than ending the search.
  t.mkdir("folders/ff/gg/C");
  EXPECT_EQ(user_temp_cache_dir_in(t.path("folders")), t.path("folders/ff/gg/C"));
}

TEST(UserTempCacheDir, FollowsALinkedCFolder) {
  TempTree t;
  t.mkdir("elsewhere");
  t.mkdir("folders/xy/abc");
  // The link points outside the searched root, and the path returned is the link's own path, not
  // its target's.
  ASSERT_EQ(::symlink(t.path("elsewhere").c_str(), t.path("folders/xy/abc/C").c_str()), 0);
  EXPECT_EQ(user_temp_cache_dir_in(t.path("folders")), t.path("folders/xy/abc/C"));
}

TEST(UserTempCacheDir, SkipsACFolderThatCannotBeListed) {
  if (::geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  TempTree t;
  std::string c = t.mkdir("folders/xy/abc/C");
  // Mode 0 leaves "C" a directory but makes `opendir` fail, so only the listing check rejects it.
  ASSERT_EQ(::chmod(c.c_str(), 0), 0);
  EXPECT_EQ(user_temp_cache_dir_in(t.path("folders")), std::nullopt);
  ::chmod(c.c_str(), 0700);
}

}  // namespace
}  // namespace corvane
