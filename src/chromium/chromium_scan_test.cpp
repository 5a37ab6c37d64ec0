// The scan of one Chromium-family profile, on stores built with Chromium's
// own table layouts.
#include "chromium/chromium_scan.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "chromium/browser_store_fixtures.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using testing::Blob;
using testing::chrome_time;
using testing::fill_chrome_profile;
using testing::FixtureDb;
using testing::RecordingApp;
using testing::ScopedEnv;
using testing::TempTree;

// A home, LOCALAPPDATA, APPDATA and temporary folder inside one temp tree.
struct ScanEnv {
  // Members are built in declaration order, so the tree exists before the four ScopedEnv members
  // point HOME, LOCALAPPDATA, APPDATA and TMPDIR into it, and on destruction the variables are
  // restored before the tree itself is destroyed.
  TempTree t;
  ScopedEnv home{"HOME", t.root()};
  ScopedEnv local{"LOCALAPPDATA", t.path("local")};
  ScopedEnv roaming{"APPDATA", t.path("roaming")};
  // TMPDIR gets a real folder so the snapshot copies land where tmp_empty can check afterwards
  // that each one was deleted.
  ScopedEnv tmp{"TMPDIR", t.mkdir("tmp")};

  // Row 0's default profile folder below LOCALAPPDATA; mkdir returns the full path, which tests
  // compare with profile_path.
  std::string chrome() const { return t.mkdir("local/Google/Chrome/User Data/Default"); }
  // Proves that no snapshot copy is left behind; the failure test checks that tmp still exists
  // first, because one of its cases removes it.
  bool tmp_empty() const { return list_dir(t.path("tmp")).value().empty(); }
};

// Builds a SnapshotDir for this one call only; app stays null unless a test records events.
BrowserScan scan(uint8_t index, AppHandle* app = nullptr) {
  SnapshotDir dir;
  return scan_chromium_browser(index, app, dir);
}

// The exact text of one "browsers" progress event. The browser and label are pasted in unescaped,
// which matches only while they hold no quote or backslash.
std::string store_event(const char* browser, const char* label) {
  return std::string("scan-progress {\"stage\":\"browsers\",\"status\":\"active\",\"label\":\"") + browser +
         "\",\"path\":\"" + label + "\"}";
}

// LOCALAPPDATA points into an empty tree, so row 0 has no profile folder: the record equals a
// default one with only the browser name set, and no event fires because no store file was found.
TEST(ChromiumScan, NoProfileFolderIsNotInstalledAndSilent) {
  ScanEnv env;
  RecordingApp app;
  BrowserScan s = scan(0, &app);
  BrowserScan want;
  want.browser = "Chrome";
  EXPECT_EQ(s, want);
  EXPECT_TRUE(app.events.empty());
}

// Row 3's profile lies under APPDATA. A folder, or even a plain file, at that path counts as
// installed with the path recorded. Every count stays zero and no event fires, since no store file
// lies inside.
TEST(ChromiumScan, EmptyProfileFolderOrAFileInItsPlaceIsInstalledWithZeros) {
  for (bool as_file : {false, true}) {
    ScanEnv env;
    const std::string rel = "roaming/Opera Software/Opera Stable";
    std::string p = as_file ? env.t.write(rel, "not a folder") : env.t.mkdir(rel);
    RecordingApp app;
    BrowserScan s = scan(3, &app);
    BrowserScan want;
    want.browser = "Opera";
    want.installed = true;
    want.profile_path = p;
    EXPECT_EQ(s, want) << as_file;
    EXPECT_TRUE(app.events.empty()) << as_file;
  }
}

// Expected values follow the rows fill_chrome_profile writes. History's bytes are read first so
// the test can show that the scan leaves the original store unchanged.
TEST(ChromiumScan, ReadsEveryStoreOfAProfile) {
  ScanEnv env;
  std::string p = env.chrome();
  fill_chrome_profile(p);
  std::string history_before = read_file(join_path(p, "History")).value();
  RecordingApp app;
  BrowserScan s = scan(0, &app);

  EXPECT_TRUE(s.installed);
  EXPECT_EQ(s.profile_path, p);
  EXPECT_EQ(s.history_total, 8u);
  EXPECT_EQ(s.history_oldest_unix, 1400000000);
  EXPECT_EQ(s.history_newest_unix, 1700000000);
  // Spans are measured in 365.25-day years of 31,557,600 s and kept to one decimal: 300,000,000 /
  // 31,557,600 is about 9.506, which gives 9.5.
  EXPECT_EQ(s.history_years_span, 9.5);  // 300,000,000 s
  // Hosts are ordered by summed visit count, highest first; five is below the kTopSitesLimit cap
  // of 10, so none is cut.
  std::vector<TopSite> sites = {{"example.com", 10}, {"news.site", 7}, {"HTTPS:", 4}, {"multi.org", 1}, {"neg.net", 0}};
  EXPECT_EQ(s.top_sites, sites);
  // The eight newest rows, less the NULL url and the NULL title.
  std::vector<RecentVisit> visits = {{"https://neg.net/", "Neg", 1690000000},
                                     {"HTTPS://Upper.org/", "Upper", 1650000000},
                                     {"https://https://www.example.com/c", "", 1600000200},
                                     {"http://example.com/b", "Example B", 1600000100},
                                     {"https://www.example.com/a", "Example A", 1600000000},
                                     {"https://www.www.multi.org/p?q", "Multi", 1400000000}};
  EXPECT_EQ(s.recent_visits, visits);
  std::vector<RecentSearch> searches = {{"dogs", 1700000000}, {"cats", 1600000100}};
  EXPECT_EQ(s.recent_searches, searches);

  // 14 cookie rows over 6 distinct hosts. The third-party estimate of 10 equals the tracker counts
  // 4 + 3 + 2 + 1 added together.
  EXPECT_EQ(s.cookies_total, 14u);
  EXPECT_EQ(s.cookies_unique_domains, 6u);
  std::vector<TopTracker> trackers = {
      {"doubleclick.net", 4}, {"hotjar.com", 3}, {"ads.facebook.com.cdn.example", 2}, {"bat.bing.com", 1}};
  EXPECT_EQ(s.top_trackers, trackers);
  EXPECT_EQ(s.cookies_third_party_estimate, 10u);
  EXPECT_EQ(s.passwords_count, 3u);
  EXPECT_EQ(s.autofill_entries, 4u);
  EXPECT_TRUE(s.warnings.empty());

  // One event per store file, in CHROMIUM_STORES order.
  std::vector<std::string> events = {store_event("Chrome", "History database"), store_event("Chrome", "Cookie jar"),
                                     store_event("Chrome", "Login store"), store_event("Chrome", "Form-data store")};
  EXPECT_EQ(app.events, events);
  // The scan works on copies, so History is byte for byte as before and tmp is empty once it
  // returns.
  EXPECT_EQ(read_file(join_path(p, "History")).value(), history_before);
  EXPECT_TRUE(env.tmp_empty());
}

// Network only gives 2 cookies and no event; both files give the Network count of 2 plus an event;
// root only gives 5 plus an event. So the data comes from Network/Cookies when it exists, but the
// "Cookie jar" event depends on a Cookies file at the profile root.
TEST(ChromiumScan, CookieStoreUnderNetworkIsPreferredButNotAnnounced) {
  struct Case {
    bool network, root;
    uint64_t want_total;
    bool want_event;
  } cases[] = {{true, false, 2, false}, {true, true, 2, true}, {false, true, 5, true}};
  for (const Case& c : cases) {
    ScanEnv env;
    std::string p = env.chrome();
    if (c.network) {
      // The Network folder must exist before FixtureDb can create a store inside it.
      env.t.mkdir("local/Google/Chrome/User Data/Default/Network");
      FixtureDb db(join_path(p, "Network/Cookies"), testing::kChromeCookiesSchema);
      // Each FixtureDb closes at the end of its block, before the scan copies the store.
      for (int i = 0; i < 2; ++i) db.cookie(std::string("n.example"));
    }
    if (c.root) {
      FixtureDb db(join_path(p, "Cookies"), testing::kChromeCookiesSchema);
      for (int i = 0; i < 5; ++i) db.cookie(std::string("r.example"));
    }
    RecordingApp app;
    BrowserScan s = scan(0, &app);
    EXPECT_EQ(s.cookies_total, c.want_total);
    EXPECT_EQ(s.cookies_unique_domains, 1u);
    std::vector<std::string> want;
    if (c.want_event) want.push_back(store_event("Chrome", "Cookie jar"));
    EXPECT_EQ(app.events, want) << c.network << c.root;
  }
}

// Every row has the same url and visit_count 1, so only last_visit_time differs between cases.
TEST(ChromiumScan, HistorySummaryEdges) {
  struct Case {
    const char* name;
    std::vector<int64_t> times;
    uint64_t total;
    std::optional<int64_t> oldest, newest;
    std::optional<double> span;
  } cases[] = {
      {"empty", {}, 0, std::nullopt, std::nullopt, std::nullopt},
      {"one row", {chrome_time(1500000000)}, 1, 1500000000, 1500000000, 0.0},
      {"a zero time", {0, chrome_time(1500000000)}, 2, std::nullopt, 1500000000, std::nullopt},
      {"0.05 years", {chrome_time(1000000000), chrome_time(1000000000 + 1577880)}, 2, 1000000000, 1001577880, 0.1},
  };
  // "empty": COUNT is 0 and MIN/MAX are NULL, so neither end nor the span is set. "a zero time": a
  // MIN of 0 gives no oldest time, so the span stays unset even though newest is known. "0.05
  // years": 1,577,880 s is exactly 0.05 of a 31,557,600 s year, and that half rounds up to 0.1.
  for (const Case& c : cases) {
    ScanEnv env;
    std::string p = env.chrome();
    {
      FixtureDb h(join_path(p, "History"), testing::kChromeHistorySchema);
      for (int64_t t : c.times) h.url("https://a.example/", "A", 1, t);
    }
    BrowserScan s = scan(0);
    EXPECT_EQ(s.history_total, c.total) << c.name;
    EXPECT_EQ(s.history_oldest_unix, c.oldest) << c.name;
    EXPECT_EQ(s.history_newest_unix, c.newest) << c.name;
    EXPECT_EQ(s.history_years_span, c.span) << c.name;
    // None of these edge cases counts as a failure, so no warning is added.
    EXPECT_TRUE(s.warnings.empty());
  }
}

// The columns hold blobs, invalid UTF-8, or text and reals where integers belong. Each query drops
// a row whose needed column cannot be read as the expected type, while COUNT(*) still counts all
// seven rows.
TEST(ChromiumScan, UnreadableColumnsSkipTheirRows) {
  ScanEnv env;
  std::string p = env.chrome();
  {
    FixtureDb h(join_path(p, "History"), testing::kChromeHistorySchema);
    h.url(Blob{"https://blob.example/"}, "Blob url", 50, chrome_time(1600000009));
    h.url(std::string("https://bad\xff.example/"), "Bad text", 50, chrome_time(1600000008));
    h.url("https://textcount.example/", "Text count", std::string("12abc"), chrome_time(1600000007));
    h.url("https://realcount.example/", "Real count", 2.5, chrome_time(1600000006));
    h.url("https://ok.example/", Blob{"t"}, 3, chrome_time(1600000005));
    int64_t late = h.url("https://late.example/", "Late", 1, std::string("tomorrow"));
    h.search_term(late, "never shown");  // its time is text
    int64_t ok = h.url("https://ok.example/2", "Ok", 2, chrome_time(1600000004));
    h.search_term(ok, "shown");
    h.search_term(ok, Blob{"blob term"});
  }
  BrowserScan s = scan(0);
  EXPECT_EQ(s.history_total, 7u);
  // SQLite sorts numbers below text, so MIN over the mixed column is the smallest integer time,
  // and MAX is the text row.
  EXPECT_EQ(s.history_oldest_unix, 1600000004);
  EXPECT_EQ(s.history_newest_unix, std::nullopt);  // the maximum is the text "tomorrow"
  EXPECT_EQ(s.history_years_span, std::nullopt);
  // ok.example sums 3 + 2 = 5, because the blob title is not read here. late.example counts
  // because this query ignores the time. The blob url, the invalid url, and the text and real
  // counts drop their rows.
  std::vector<TopSite> sites = {{"ok.example", 5}, {"late.example", 1}};
  EXPECT_EQ(s.top_sites, sites);
  // late.example (whose text time sorts first under DESC), the blob url, the invalid url and the
  // blob-titled ok.example row are dropped. Counts are not read here, so the text-count and
  // real-count rows stay.
  std::vector<RecentVisit> visits = {{"https://textcount.example/", "Text count", 1600000007},
                                     {"https://realcount.example/", "Real count", 1600000006},
                                     {"https://ok.example/2", "Ok", 1600000004}};
  EXPECT_EQ(s.recent_visits, visits);
  // The term whose time is text and the blob term are both dropped.
  std::vector<RecentSearch> searches = {{"shown", 1600000004}};
  EXPECT_EQ(s.recent_searches, searches);
}

// Host i gets i + 1 cookies, so the ten hosts hold 1 + 2 + ... + 10 = 55. The nine tracker hosts
// give 55 - 10 = 45, leaving out plain.example's 10, yet kTopTrackersLimit keeps only eight.
// snapchat.com leads with 9, doubleclick.net with 1 falls off, and hotjar.com with 2 ends the
// list.
TEST(ChromiumScan, NineTrackerHostsKeepEightButCountAll) {
  ScanEnv env;
  std::string p = env.chrome();
  {
    FixtureDb c(join_path(p, "Cookies"), testing::kChromeCookiesSchema);
    const char* hosts[] = {"doubleclick.net", "hotjar.com",     "criteo.com", "taboola.com",  "outbrain.com",
                           "mixpanel.com",    "xsegment.iox",   "reddit.com", "snapchat.com", "plain.example"};
    for (int i = 0; i < 10; ++i)
      for (int k = 0; k <= i; ++k) c.cookie(std::string(hosts[i]));
  }
  BrowserScan s = scan(0);
  EXPECT_EQ(s.cookies_total, 55u);
  EXPECT_EQ(s.cookies_unique_domains, 10u);
  ASSERT_EQ(s.top_trackers.size(), 8u);
  EXPECT_EQ(s.top_trackers.front(), (TopTracker{"snapchat.com", 9}));
  EXPECT_EQ(s.top_trackers.back(), (TopTracker{"hotjar.com", 2}));
  EXPECT_EQ(s.cookies_third_party_estimate, 45u);  // all nine tracker hosts
}

// The profile of fill_chrome_profile with its stores spoiled in one way per case.
TEST(ChromiumScan, StoreFailuresBecomeWarningsOnlyForHistoryAndCookies) {
  // Only a failed snapshot of History or Cookies gives a warning, carrying the OS error text.
  // Login Data and Web Data fail silently, and a store that copies but cannot be queried gives
  // zeros without a warning. Removing tmp makes every copy fail, so both warnings appear and all
  // four counts drop to zero.
  struct Case {
    const char* name;
    std::function<void(ScanEnv&, const std::string&)> spoil;
    std::vector<std::string> warnings;
    uint64_t history, cookies, passwords, autofill;
  } cases[] = {
      {"History is a folder",
       [](ScanEnv&, const std::string& p) {
         ::unlink(join_path(p, "History").c_str());
         ::mkdir(join_path(p, "History").c_str(), 0755);
       },
       {"snapshot History: Is a directory (os error 21)"}, 0, 14, 3, 4},
      {"Cookies is a pipe",
       [](ScanEnv&, const std::string& p) {
         ::unlink(join_path(p, "Cookies").c_str());
         ::mkfifo(join_path(p, "Cookies").c_str(), 0600);
       },
       {"snapshot Cookies: Invalid argument (os error 22)"}, 8, 0, 3, 4},
      {"no temporary folder",
       [](ScanEnv& e, const std::string&) { ::rmdir(e.t.path("tmp").c_str()); },
       {"snapshot History: No such file or directory (os error 2)",
        "snapshot Cookies: No such file or directory (os error 2)"},
       0, 0, 0, 0},
      {"empty store files",
       [](ScanEnv&, const std::string& p) {
         // A zero-length file opens as an empty SQLite database without the tables, so each query
         // fails and nothing is warned.
         for (const char* f : {"History", "Cookies", "Login Data", "Web Data"}) ::truncate(join_path(p, f).c_str(), 0);
       },
       {}, 0, 0, 0, 0},
      {"Login Data and Web Data are folders",
       [](ScanEnv&, const std::string& p) {
         // Folders in place of these two stores stay silent, while History and Cookies are still
         // read in full.
         for (const char* f : {"Login Data", "Web Data"}) {
           ::unlink(join_path(p, f).c_str());
           ::mkdir(join_path(p, f).c_str(), 0755);
         }
       },
       {}, 8, 14, 0, 0},
      {"damaged stores",
       [](ScanEnv& e, const std::string& p) {
         // Filler bytes, a cut first page, a file holding only SQLite's header text and a 100-byte
         // stub give no warning, not even for History or Cookies.
         e.t.write("local/Google/Chrome/User Data/Default/History", std::string(5000, 'x'));
         ::truncate(join_path(p, "Cookies").c_str(), 4096);  // the first page only
         e.t.write("local/Google/Chrome/User Data/Default/Login Data", "SQLite format 3");
         ::truncate(join_path(p, "Web Data").c_str(), 100);
       },
       {}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ScanEnv env;
    std::string p = env.chrome();
    fill_chrome_profile(p);
    c.spoil(env, p);
    BrowserScan s = scan(0);
    EXPECT_EQ(s.warnings, c.warnings) << c.name;
    EXPECT_EQ(s.history_total, c.history) << c.name;
    EXPECT_EQ(s.cookies_total, c.cookies) << c.name;
    EXPECT_EQ(s.passwords_count, c.passwords) << c.name;
    EXPECT_EQ(s.autofill_entries, c.autofill) << c.name;
    // One case removes tmp, so the leftover check runs only where tmp still exists.
    if (exists(env.t.path("tmp"))) {
      EXPECT_TRUE(env.tmp_empty()) << c.name;
    }
  }
}

// Here the copies are made but cannot be opened. History and Cookies warn with an "open" prefix,
// Login Data stays zero silently, and each copy is still deleted.
TEST(ChromiumScan, CopyThatCannotBeOpenedIsWarnedAndDeleted) {
  ScanEnv env;
  std::string p = env.chrome();
  fill_chrome_profile(p);
  // SQLite refuses a path that is not valid text: every copy fails to open.
  std::string odd_tmp = env.t.mkdir("tmp/odd\xff");
  // This ScopedEnv overrides the TMPDIR set by ScanEnv for the rest of the test.
  ScopedEnv tmp("TMPDIR", odd_tmp);
  BrowserScan s = scan(0);
  ASSERT_EQ(s.warnings.size(), 2u);
  // rfind(prefix, 0) returns 0 only when the warning starts with the prefix; the error text after
  // it is not pinned.
  EXPECT_EQ(s.warnings[0].rfind("open History: ", 0), 0u) << s.warnings[0];
  EXPECT_EQ(s.warnings[1].rfind("open Cookies: ", 0), 0u) << s.warnings[1];
  EXPECT_EQ(s.history_total, 0u);
  EXPECT_EQ(s.passwords_count, 0u);
  EXPECT_TRUE(list_dir(odd_tmp).value().empty());
}

TEST(ChromiumScan, LockedStoresAreReadFromTheirCopies) {
  ScanEnv env;
  std::string p = env.chrome();
  fill_chrome_profile(p);
  // The browser holds an exclusive lock on every store.
  FixtureDb h(join_path(p, "History")), c(join_path(p, "Cookies")), l(join_path(p, "Login Data")),
      w(join_path(p, "Web Data"));
  // Each fixture connection holds an exclusive transaction for the whole scan. All four counts are
  // still read and no warning is raised, because the scan reads copies.
  for (FixtureDb* db : {&h, &c, &l, &w}) db->exec("BEGIN EXCLUSIVE");
  BrowserScan s = scan(0);
  EXPECT_TRUE(s.warnings.empty());
  EXPECT_EQ(s.history_total, 8u);
  EXPECT_EQ(s.cookies_total, 14u);
  EXPECT_EQ(s.passwords_count, 3u);
  EXPECT_EQ(s.autofill_entries, 4u);
  // The locks are released only after the scan; tmp must still be empty.
  for (FixtureDb* db : {&h, &c, &l, &w}) db->exec("ROLLBACK");
  EXPECT_TRUE(env.tmp_empty());
}

// Row 1's profile folder is a symbolic link to a folder elsewhere. profile_path keeps the link's
// own path, not its target.
TEST(ChromiumScan, LinksAreFollowedToTheirTargets) {
  ScanEnv env;
  std::string real = env.t.mkdir("elsewhere/profile");
  fill_chrome_profile(real);
  env.t.mkdir("local/Microsoft/Edge/User Data");
  std::string link = env.t.path("local/Microsoft/Edge/User Data/Default");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  // A store that is itself a link to a file elsewhere.
  ASSERT_EQ(::rename(join_path(real, "Web Data").c_str(), env.t.path("elsewhere/webdata").c_str()), 0);
  ASSERT_EQ(::symlink(env.t.path("elsewhere/webdata").c_str(), join_path(real, "Web Data").c_str()), 0);
  BrowserScan s = scan(1);
  EXPECT_EQ(s.browser, "Microsoft Edge");
  EXPECT_EQ(s.profile_path, link);
  EXPECT_EQ(s.history_total, 8u);
  EXPECT_EQ(s.autofill_entries, 4u);
  // A broken link in a store's place is judged by its missing target: the
  // store is skipped silently, with no event and no warning.
  ::unlink(join_path(real, "History").c_str());
  ASSERT_EQ(::symlink("/nonexistent/History", join_path(real, "History").c_str()), 0);
  RecordingApp app;
  BrowserScan broken = scan(1, &app);
  // The other stores are read as before despite the skipped History.
  EXPECT_EQ(broken.history_total, 0u);
  EXPECT_TRUE(broken.warnings.empty());
  EXPECT_EQ(broken.cookies_total, 14u);
  // Cookies sends the first event, so no History event was sent.
  EXPECT_EQ(app.events.front(), store_event("Microsoft Edge", "Cookie jar"));
  EXPECT_TRUE(env.tmp_empty());
}

}  // namespace
}  // namespace corvane
