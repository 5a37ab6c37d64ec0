/*
 * Exercises the file-system and environment services against real files: path helpers, listings
 * that report links without following them, metadata, reading, copying and removing files, file
 * identities, file-time conversion and environment lookups. The copy cases cover a link at the
 * destination, sources that are not regular files, and sparse files whose holes must survive.
 * Cases build their files through TempTree and change variables for one block through ScopedEnv.
 */
#include "platform/fs.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/env.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using testing::ScopedEnv;
using testing::TempTree;

TEST(Paths, JoinUsesOneSeparator) {
  EXPECT_EQ(join_path("/a", "b/c"), "/a/b/c");
  EXPECT_EQ(join_path("/a/", "b"), "/a/b");
  // An empty base adds no separator, and the relative part is kept as written, spaces included.
  EXPECT_EQ(join_path("", "Opera Software/Opera Stable"), "Opera Software/Opera Stable");
}

TEST(Paths, FileNameAndExtension) {
  EXPECT_EQ(file_name_of("/x/Login Data"), "Login Data");
  EXPECT_EQ(file_name_of("History"), "History");
  EXPECT_FALSE(file_name_of("/x/"));
  EXPECT_FALSE(file_name_of(""));
  // The last component ".." gives none, like "." would.
  EXPECT_FALSE(file_name_of("/x/.."));
  EXPECT_EQ(extension_of("a.b.jsonl"), "jsonl");
  EXPECT_EQ(extension_of("noext"), std::nullopt);
  // The dot is the last character, so the text after it is empty rather than absent.
  EXPECT_EQ(extension_of("trailing."), "");
}

TEST(Listing, ReportsKindsSizesTimesAndLinksWithoutFollowing) {
  TempTree t;
  t.write("d/file.txt", std::string(1234, 'x'));
  t.mkdir("d/sub");
  t.write("outside/big", std::string(99999, 'y'));
  // Three links, to a folder, to a large file and to nothing, must all be listed as links, never
  // followed.
  ASSERT_EQ(symlink(t.path("outside").c_str(), t.path("d/link_dir").c_str()), 0);
  ASSERT_EQ(symlink(t.path("outside/big").c_str(), t.path("d/link_file").c_str()), 0);
  ASSERT_EQ(symlink("/nonexistent/target", t.path("d/dangling").c_str()), 0);
  // UTIME_OMIT leaves the access time alone; the modification time becomes 1700000000 s plus 500
  // ns.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1700000000, 500}};
  ASSERT_EQ(utimensat(AT_FDCWD, t.path("d/file.txt").c_str(), times, 0), 0);

  auto listed = list_dir(t.path("d"));
  ASSERT_TRUE(listed.ok());
  auto entries = listed.value();
  // readdir gives no particular order, so entries are sorted by name before checking.
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0].name, "dangling");
  EXPECT_TRUE(entries[0].is_link);
  EXPECT_EQ(entries[1].name, "file.txt");
  EXPECT_FALSE(entries[1].is_dir);
  EXPECT_FALSE(entries[1].is_link);
  EXPECT_EQ(entries[1].size, 1234u);
  // 500 ns is 5 ticks of 100 ns, added to the Unix-zero file time plus the seconds times 10^7.
  EXPECT_EQ(entries[1].last_write, 116444736000000000LL + 1700000000LL * 10000000LL + 5);
  // The conversion back drops the sub-second ticks.
  EXPECT_EQ(filetime_to_unix(entries[1].last_write), 1700000000);
  EXPECT_EQ(entries[2].name, "link_dir");
  EXPECT_TRUE(entries[2].is_link);
  EXPECT_FALSE(entries[2].is_dir);
  EXPECT_EQ(entries[3].name, "link_file");
  EXPECT_TRUE(entries[3].is_link);
  // lstat reports the link's own size, not the 99999 bytes of its target.
  EXPECT_NE(entries[3].size, 99999u);  // the link's own size, not its target's
  EXPECT_EQ(entries[4].name, "sub");
  EXPECT_TRUE(entries[4].is_dir);
}

TEST(Listing, MissingAndUnlistableFoldersAreErrors) {
  TempTree t;
  auto missing = list_dir(t.path("nope"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().code, ENOENT);
  EXPECT_EQ(missing.error().display(), "No such file or directory (os error 2)");
  t.write("file", "x");
  // A regular file cannot be opened with O_DIRECTORY, so listing it fails.
  EXPECT_FALSE(list_dir(t.path("file")).ok());
  if (geteuid() != 0) {  // root reads any folder
    t.mkdir("closed");
    // Mode 0 removes the read and search permission, so the open fails.
    chmod(t.path("closed").c_str(), 0);
    EXPECT_FALSE(list_dir(t.path("closed")).ok());
  }
}

TEST(Metadata, FollowsLinksOrNot) {
  TempTree t;
  t.write("f", "abc");
  ASSERT_EQ(symlink(t.path("f").c_str(), t.path("l").c_str()), 0);
  auto m = metadata(t.path("l"));
  ASSERT_TRUE(m.ok());
  EXPECT_TRUE(m->is_file);
  EXPECT_EQ(m->size, 3u);
  auto lm = link_metadata(t.path("l"));
  ASSERT_TRUE(lm.ok());
  EXPECT_TRUE(lm->is_link);
  EXPECT_TRUE(exists(t.path("l")));
  ASSERT_EQ(symlink("/nonexistent", t.path("dangling").c_str()), 0);
  // exists follows the link; a dangling one fails stat and counts as absent.
  EXPECT_FALSE(exists(t.path("dangling")));
}

TEST(Files, ReadCopyReplaceAndDelete) {
  TempTree t;
  // The explicit length keeps the embedded NUL, so the copy must handle binary content.
  std::string src = t.write("src", std::string("\0binary\xff", 8));
  // The older destination is longer; O_TRUNC must leave no tail, or the read-back would not match
  // the eight bytes.
  std::string dst = t.write("dst", "old content that is longer");
  ASSERT_TRUE(copy_file(src, dst).ok());
  auto back = read_file(dst);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), std::string("\0binary\xff", 8));
  struct stat st;
  ASSERT_EQ(stat(dst.c_str(), &st), 0);
  // The copy gets 0600 whatever mode the replaced file had.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_TRUE(remove_file(dst).ok());
  EXPECT_FALSE(exists(dst));
  // The file is already gone, so a second removal fails.
  EXPECT_FALSE(remove_file(dst).ok());
  // A missing source fails at stat, before any destination is opened.
  EXPECT_FALSE(copy_file(t.path("missing"), dst).ok());
  EXPECT_FALSE(read_file(t.path("missing")).ok());
}

TEST(Files, CopyNeverWritesThroughALinkAtTheDestination) {
  TempTree t;
  std::string victim = t.write("victim", "precious");
  std::string src = t.write("src", "copy");
  std::string dst = t.path("dst");
  // The O_NOFOLLOW open of the destination meets this link, so copy_file unlinks it and creates a
  // fresh file instead of writing into the victim.
  ASSERT_EQ(symlink(victim.c_str(), dst.c_str()), 0);
  ASSERT_TRUE(copy_file(src, dst).ok());
  EXPECT_EQ(read_file(victim).value(), "precious");
  EXPECT_EQ(read_file(dst).value(), "copy");
  EXPECT_FALSE(link_metadata(dst)->is_link);
}

TEST(Files, CopyRefusesWhatIsNotARegularFile) {
  // A pipe would block the copy until someone writes to it; /dev/zero would
  // never end. Neither is read, and no destination is created.
  TempTree t;
  ASSERT_EQ(mkfifo(t.path("pipe").c_str(), 0600), 0);
  // stat follows the link to the pipe, sees a FIFO and refuses with EINVAL without opening
  // anything.
  ASSERT_EQ(symlink(t.path("pipe").c_str(), t.path("link_to_pipe").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", t.path("link_to_zero").c_str()), 0);
  t.mkdir("folder");
  const struct {
    const char* source;
    int code;
  } cases[] = {{"pipe", EINVAL}, {"link_to_pipe", EINVAL}, {"link_to_zero", EINVAL}, {"folder", EISDIR}};
  for (const auto& c : cases) {
    auto r = copy_file(t.path(c.source), t.path("dst"));
    ASSERT_FALSE(r.ok()) << c.source;
    EXPECT_EQ(r.error().code, c.code) << c.source;
    // The source is checked before `to` is opened, so no destination file appears.
    EXPECT_FALSE(exists(t.path("dst"))) << c.source;
  }
}

// Writes `len` patterned bytes at `off` of an open file.
void write_pattern(int fd, off_t off, size_t len, char seed) {
  std::string bytes(len, '\0');
  // Each byte depends on its position, and i >> 12 shifts the pattern every 4096 bytes, so data
  // written at a wrong offset would not compare equal.
  for (size_t i = 0; i < len; ++i) bytes[i] = static_cast<char>(seed + i * 7 + (i >> 12));
  ASSERT_EQ(pwrite(fd, bytes.data(), len, off), static_cast<ssize_t>(len));
}

TEST(Files, CopyKeepsHolesAndEveryByte) {
  // A 4 GiB store with a few MiB of data: the copy takes about as much disk
  // as the data and reads back byte for byte. The same file system (where
  // the kernel copies) and another one (where it cannot) both keep holes.
  constexpr off_t kGiB = off_t{1} << 30, kMiB = off_t{1} << 20;
  struct Layout {
    const char* name;
    std::vector<std::pair<off_t, size_t>> data;
    off_t length;
  } layouts[] = {
      {"data, holes, data, a final hole", {{0, 2 * kMiB}, {2 * kGiB + 12345, kMiB}, {4 * kGiB - 3 * kMiB, kMiB}}, 4 * kGiB},
      {"a hole first, data at the very end", {{3 * kGiB, 4096}, {4 * kGiB - 100, 100}}, 4 * kGiB},
      {"only a hole", {}, kGiB},
  };
  // The empty entry keeps TMPDIR as it is; with /dev/shm, TMPDIR is changed before the destination
  // tree is made, so the copy can cross file systems.
  std::vector<std::string> folders = {""};
  if (exists("/dev/shm")) folders.push_back("/dev/shm");
  TempTree src_tree;
  for (const std::string& folder : folders) {
    std::optional<ScopedEnv> env;
    if (!folder.empty()) env.emplace("TMPDIR", folder);
    TempTree dst_tree;
    for (const Layout& l : layouts) {
      SCOPED_TRACE(std::string(l.name) + " into " + (folder.empty() ? "the same file system" : folder));
      // The same source path is rewritten for each layout, since the open truncates it.
      const std::string src = src_tree.path("History"), dst = dst_tree.path("copy");
      int fd = ::open(src.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(fd, 0);
      char seed = 'a';
      for (auto [off, len] : l.data) write_pattern(fd, off, len, seed++);
      // Extending to the full length leaves everything past the last data as a hole.
      ASSERT_EQ(ftruncate(fd, l.length), 0);
      ::close(fd);
      struct stat st;
      ASSERT_EQ(stat(src.c_str(), &st), 0);
      // The data is at most 4 MiB, so more than 64 MiB allocated means holes were filled and the
      // check would be meaningless.
      if (st.st_blocks * 512 > 64 * kMiB) GTEST_SKIP() << "this file system does not keep holes";

      auto r = copy_file(src, dst);
      ASSERT_TRUE(r.ok()) << r.error().display();
      // The returned identity carries the logical length, holes included.
      EXPECT_EQ(r->size, static_cast<uint64_t>(l.length));
      ASSERT_EQ(stat(dst.c_str(), &st), 0);
      EXPECT_EQ(st.st_size, l.length);
      // Under 16 MiB allocated for a 4 GiB file shows the copy kept the holes.
      EXPECT_LT(st.st_blocks * 512, 16 * kMiB);
      EXPECT_TRUE(testing::same_content(src, dst));
      (void)remove_file(dst);
    }
  }
}

TEST(Files, IdentityTellsChanges) {
  TempTree t;
  const std::string p = t.write("store", "first");
  auto copied = copy_file(p, t.path("copy"));
  ASSERT_TRUE(copied.ok());
  // The source is unchanged since the copy, so its identity still equals the one copy_file
  // returned.
  EXPECT_EQ(file_identity(p), *copied);
  EXPECT_EQ(copied->size, 5u);
  t.write("store", "second");  // new size and time
  // Identities compare all five fields, so the new size alone already makes them differ.
  EXPECT_NE(file_identity(p), *copied);
  EXPECT_EQ(file_identity(t.path("missing")), std::nullopt);
}

TEST(Times, FileTimeConversion) {
  EXPECT_EQ(filetime_to_unix(116444736000000000LL), 0);
  // 19999999 ticks are just under 2 s; integer division gives 1.
  EXPECT_EQ(filetime_to_unix(116444736000000000LL + 19999999), 1);
  // One tick before Unix zero has no Unix time.
  EXPECT_EQ(filetime_to_unix(116444735999999999LL), std::nullopt);
  EXPECT_EQ(filetime_to_unix(0), std::nullopt);
  // Times out of the file-time range (tmpfs keeps such mtimes) saturate.
  const int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  const struct {
    int64_t sec, nsec, file_time;
  } cases[] = {
      {0, 0, 116444736000000000LL},
      {-11644473600LL, 0, 0},
      {1700000000, 999999999, 116444736000000000LL + 17000000009999999LL},
      {910692730085LL, 477580700, kMax},  // exactly the last file time
      {910692730085LL, 477580800, kMax},
      {910692730086LL, 0, kMax},
      {1000000000000000LL, 0, kMax},
      {kMax, 999999999, kMax},
      {-1000000000000000LL, 0, kMin},
      {kMin, 0, kMin},
  };
  for (const auto& c : cases) EXPECT_EQ(to_file_time(c.sec, c.nsec), c.file_time) << c.sec << "." << c.nsec;
  // The 4775807 leftover ticks are dropped in the conversion back.
  EXPECT_EQ(filetime_to_unix(kMax), 910692730085LL);
  int64_t a = monotonic_ns();
  // The monotonic clock never goes backwards between two reads.
  EXPECT_LE(a, monotonic_ns());
}

TEST(Env, VariablesMustBeValidUtf8) {
  {
    ScopedEnv e("CV_TEST_VAR", "caf\xc3\xa9");
    EXPECT_EQ(env_var("CV_TEST_VAR"), "caf\xc3\xa9");
  }
  {
    ScopedEnv e("CV_TEST_VAR", "bad\xff");
    // One byte that is not valid UTF-8 makes the variable count as unset.
    EXPECT_EQ(env_var("CV_TEST_VAR"), std::nullopt);
  }
  {
    ScopedEnv e("CV_TEST_VAR", "");
    // An empty value is still set and comes back as empty text.
    EXPECT_EQ(env_var("CV_TEST_VAR"), "");
  }
  ScopedEnv e("CV_TEST_VAR", std::nullopt);
  // An unset variable gives none.
  EXPECT_EQ(env_var("CV_TEST_VAR"), std::nullopt);
}

TEST(Env, Utf8Validation) {
  struct Case {
    const char* s;
    bool ok;
  } cases[] = {{"plain", true},         {"\xc3\xa9", true},     {"\xe2\x82\xac", true}, {"\xf0\x9f\x94\x92", true},
               {"\xc0\xaf", false},     {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false},
               {"\xe2\x82", false},     {"\x80", false}};
  // The streamed string names the failing case in the test output.
  for (auto& c : cases) EXPECT_EQ(is_valid_utf8(c.s), c.ok) << c.s;
}

TEST(Env, HomeAndTemp) {
  {
    ScopedEnv h("HOME", "/home/someone");
    EXPECT_EQ(home_dir(), "/home/someone");
  }
  {
    ScopedEnv h("HOME", "");
    // An empty HOME is skipped, so the lookup falls through to the password database entry of the
    // real user.
    EXPECT_TRUE(home_dir().has_value());  // falls back to the password database
  }
  {
    ScopedEnv tmp("TMPDIR", "/var/tmp/x");
    EXPECT_EQ(temp_dir(), "/var/tmp/x");
  }
  ScopedEnv tmp("TMPDIR", std::nullopt);
  // With TMPDIR unset, the fallback folder is returned.
  EXPECT_EQ(temp_dir(), "/tmp");
  EXPECT_EQ(process_id(), static_cast<uint32_t>(getpid()));
}

}  // namespace
}  // namespace corvane
