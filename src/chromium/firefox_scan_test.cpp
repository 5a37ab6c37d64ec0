// Firefox profile choice and the scan of places.sqlite, on stores built with
// Firefox's own table layout.
#include "chromium/firefox_scan.h"

#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "chromium/browser_store_fixtures.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using testing::Blob;
using testing::firefox_time;
using testing::FixtureDb;
using testing::RecordingApp;
using testing::ScopedEnv;
using testing::TempTree;

// The tree is declared before the variables that point into it. Only APPDATA and HOME are set,
// since the profile search reads nothing else.
struct FirefoxEnv {
  TempTree t;
  ScopedEnv home{"HOME", t.root()};
  ScopedEnv roaming{"APPDATA", t.path("roaming")};
  ScopedEnv tmp{"TMPDIR", t.mkdir("tmp")};

  std::string profiles() const { return t.path("roaming/Mozilla/Firefox/Profiles"); }
  // A profile folder `rel` (below the temp tree) holding a places.sqlite with `places` rows.
  std::string folder_with_places(const std::string& rel, int places) const {
    std::string dir = t.mkdir(rel);
    FixtureDb db(join_path(dir, "places.sqlite"), testing::kFirefoxPlacesSchema);
    // All inserts run in one transaction. Each row gets its own host and time, so more rows make a
    // larger file, which the largest-wins tests rely on.
    db.exec("BEGIN");
    for (int i = 0; i < places; ++i)
      db.place("https://p" + std::to_string(i) + ".example/", "t", 1, firefox_time(1600000000 + i));
    db.exec("COMMIT");
    return dir;
  }
  std::string profile(const std::string& name, int places) const {
    return folder_with_places("roaming/Mozilla/Firefox/Profiles/" + name, places);
  }
  bool tmp_empty() const { return list_dir(t.path("tmp")).value().empty(); }
};

// A SnapshotDir for this one call; events are recorded only when a test passes app.
BrowserScan scan(AppHandle* app = nullptr) {
  SnapshotDir dir;
  return scan_firefox(app, dir);
}

// The single event scan_firefox sends once a profile is found, whether or not the store can then
// be read.
const char kFirefoxEvent[] =
    R"x(scan-progress {"stage":"browsers","status":"active","label":"Firefox","path":"places.sqlite (history)"})x";

TEST(FirefoxProfile, MissingFolderOrVariableMeansNotInstalled) {
  FirefoxEnv env;
  RecordingApp app;
  BrowserScan want;
  want.browser = "Firefox";
  // The default record with only the browser name set.
  EXPECT_EQ(scan(&app), want);  // no profiles folder
  env.t.mkdir("roaming/Mozilla/Firefox/Profiles/empty.default");
  env.t.write("roaming/Mozilla/Firefox/Profiles/a-file", "x");
  // An empty folder and a plain file both lack a places.sqlite regular file, so nothing qualifies
  // and no event is sent.
  EXPECT_EQ(scan(&app), want);  // no qualifying places.sqlite
  EXPECT_TRUE(app.events.empty());
  env.profile("real", 1);
  EXPECT_TRUE(scan().installed);
  {
    // With APPDATA unset, the search returns none before touching the disk.
    ScopedEnv a("APPDATA", std::nullopt);
    EXPECT_FALSE(scan().installed);
  }
  {
    ScopedEnv a("APPDATA", env.t.path("roaming") + "\xff");
    EXPECT_FALSE(scan().installed);
  }
  {
    // A file where the profiles folder should be cannot be listed.
    FirefoxEnv other;
    // Listing fails, so the record stays not installed and no event is sent.
    other.t.write("roaming/Mozilla/Firefox/Profiles", "x");
    RecordingApp quiet;
    EXPECT_EQ(scan(&quiet), want);
    EXPECT_TRUE(quiet.events.empty());
  }
}

// Both name orders are tried so that listing order cannot be what picks the 400-row profile over
// the 5-row one.
TEST(FirefoxProfile, LargestPlacesWinsWhateverTheListingOrder) {
  for (bool big_first_name : {true, false}) {
    FirefoxEnv env;
    std::string big = env.profile(big_first_name ? "aaa" : "zzz", 400);
    env.profile(big_first_name ? "zzz" : "aaa", 5);
    auto p = find_firefox_profile();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->folder, big);
    EXPECT_EQ(p->places, big + "/places.sqlite");
  }
}

TEST(FirefoxProfile, EqualSizesKeepTheOneListedFirst) {
  FirefoxEnv env;
  for (const char* n : {"one", "two", "three", "four"}) env.profile(n, 3);
  auto listing = list_dir(env.profiles());
  ASSERT_TRUE(listing.ok());
  // Four three-row profiles have equal sizes. The strict greater-than keeps the first of equals,
  // so the winner is whatever list_dir lists first.
  std::string first = listing->front().name;
  auto p = find_firefox_profile();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->folder, join_path(env.profiles(), first));
}

TEST(FirefoxProfile, FoldersAndBrokenLinksDoNotQualifyLinksToFilesDo) {
  FirefoxEnv env;
  env.profile("small", 2);
  env.t.mkdir("roaming/Mozilla/Firefox/Profiles/folder/places.sqlite");
  env.t.mkdir("roaming/Mozilla/Firefox/Profiles/broken");
  ASSERT_EQ(::symlink("/nonexistent/places.sqlite", (env.profiles() + "/broken/places.sqlite").c_str()), 0);
  // A folder named places.sqlite fails is_file, and the broken link fails metadata, so "small"
  // wins.
  EXPECT_EQ(find_firefox_profile()->folder, env.profiles() + "/small");

  // A link to a larger store elsewhere is judged by that store's size.
  std::string elsewhere = env.folder_with_places("elsewhere", 500);
  env.t.mkdir("roaming/Mozilla/Firefox/Profiles/linked");
  ASSERT_EQ(::symlink((elsewhere + "/places.sqlite").c_str(), (env.profiles() + "/linked/places.sqlite").c_str()), 0);
  EXPECT_EQ(find_firefox_profile()->folder, env.profiles() + "/linked");
  BrowserScan s = scan();
  EXPECT_EQ(s.profile_path, env.profiles() + "/linked");
  // The scan reads all 500 rows through the link, and profile_path keeps the linking folder's
  // path.
  EXPECT_EQ(s.history_total, 500u);

  // A whole profile folder that is a link counts as well.
  std::string bigger = env.folder_with_places("bigger", 900);
  ASSERT_EQ(::symlink(bigger.c_str(), (env.profiles() + "/via-link").c_str()), 0);
  // The 900-row store, reached through a linked profile folder, beats the 500-row one.
  EXPECT_EQ(find_firefox_profile()->folder, env.profiles() + "/via-link");
}

TEST(FirefoxScan, ReadsHistoryTopSitesAndRecentVisits) {
  FirefoxEnv env;
  std::string dir = env.t.mkdir("roaming/Mozilla/Firefox/Profiles/abc.default-release");
  std::string places = join_path(dir, "places.sqlite");
  {
    FixtureDb db(places, testing::kFirefoxPlacesSchema);
    db.place("https://www.example.com/a", "A", 4, firefox_time(1500000000));
    db.place("http://example.com/b", nullptr, 2, firefox_time(1600000000));  // NULL title: empty
    db.place("https://news.site/", "News", 3, firefox_time(1500000000 + 1577880));
    db.place("https://zero.example/", "Zero", 0, 0);                  // time 0: counted, no time
    db.place("https://zero.example/2", "Zero 2", -5, nullptr);        // never visited
    db.place("https://textcount.example/", "T", std::string("many"), firefox_time(1400000000));  // count reads 0
    db.place("place:sort=8", "A query", 1, nullptr);
    db.place(nullptr, "No url", 9, firefox_time(1700000000));        // skipped where the url is read
    db.place(Blob{"https://blob.example/"}, "Blob", 9, firefox_time(1650000000));
  }
  std::string before = read_file(places).value();
  RecordingApp app;
  BrowserScan s = scan(&app);

  EXPECT_TRUE(s.installed);
  EXPECT_EQ(s.profile_path, dir);
  // Seven rows carry a date, counting the NULL-url and blob rows since the summary reads no url.
  // zero.example/2 and the place: row have none.
  EXPECT_EQ(s.history_total, 7u);  // rows with a last visit date, 0 included
  EXPECT_EQ(s.history_oldest_unix, std::nullopt);  // the minimum is 0
  // The newest date belongs to the NULL-url row.
  EXPECT_EQ(s.history_newest_unix, 1700000000);
  EXPECT_EQ(s.history_years_span, std::nullopt);
  std::vector<TopSite> top = {{"example.com", 6}, {"news.site", 3}, {"place:sort=8", 1}};
  ASSERT_EQ(s.top_sites.size(), 5u);
  EXPECT_EQ(std::vector<TopSite>(s.top_sites.begin(), s.top_sites.begin() + 3), top);
  // Two hosts with 0: their order is not fixed.
  std::set<std::string> zeros = {s.top_sites[3].host, s.top_sites[4].host};
  EXPECT_EQ(zeros, (std::set<std::string>{"zero.example", "textcount.example"}));
  EXPECT_EQ(s.top_sites[3].visit_count + s.top_sites[4].visit_count, 0u);
  // Only dated rows are queried. The NULL-url and blob rows are skipped, and the time-0 row sorts
  // last with no time.
  std::vector<RecentVisit> visits = {{"http://example.com/b", "", 1600000000},
                                     {"https://news.site/", "News", 1501577880},
                                     {"https://www.example.com/a", "A", 1500000000},
                                     {"https://textcount.example/", "T", 1400000000},
                                     {"https://zero.example/", "Zero", std::nullopt}};
  EXPECT_EQ(s.recent_visits, visits);
  EXPECT_TRUE(s.recent_searches.empty());
  EXPECT_TRUE(s.top_trackers.empty());
  EXPECT_TRUE(s.warnings.empty());
  EXPECT_EQ(s.cookies_total + s.passwords_count + s.autofill_entries, 0u);
  EXPECT_EQ(app.events, std::vector<std::string>{kFirefoxEvent});
  EXPECT_EQ(read_file(places).value(), before);
  EXPECT_TRUE(env.tmp_empty());
}

TEST(FirefoxScan, SummaryEdges) {
  struct Case {
    const char* name;
    std::vector<std::optional<int64_t>> seconds;  // none: never visited
    uint64_t total;
    std::optional<int64_t> oldest, newest;
    std::optional<double> span;
    size_t top_sites;
  } cases[] = {
      {"no visit dates", {std::nullopt, std::nullopt}, 0, std::nullopt, std::nullopt, std::nullopt, 2},
      {"same second", {1500000000, 1500000000}, 2, 1500000000, 1500000000, 0.0, 2},
      {"0.05 years", {1000000000, 1001577880}, 2, 1000000000, 1001577880, 0.1, 2},
      {"just under", {1000000000, 1001577879}, 2, 1000000000, 1001577879, 0.0, 2},
  };
  for (const Case& c : cases) {
    FirefoxEnv env;
    std::string dir = env.t.mkdir("roaming/Mozilla/Firefox/Profiles/p");
    {
      FixtureDb db(join_path(dir, "places.sqlite"), testing::kFirefoxPlacesSchema);
      int i = 0;
      for (auto sec : c.seconds) {
        // Adding 999999 leaves the expected seconds unchanged, so it stays below one second and
        // the conversion drops the fraction instead of rounding up.
        testing::SqlValue when = sec ? testing::SqlValue(firefox_time(*sec) + 999999) : testing::SqlValue(nullptr);
        db.place("https://h" + std::to_string(i++) + ".example/", "t", 1, when);
      }
    }
    BrowserScan s = scan();
    EXPECT_EQ(s.history_total, c.total) << c.name;
    EXPECT_EQ(s.history_oldest_unix, c.oldest) << c.name;
    EXPECT_EQ(s.history_newest_unix, c.newest) << c.name;
    EXPECT_EQ(s.history_years_span, c.span) << c.name;
    // With no dates, the summary's WHERE leaves nothing, yet the top-sites query has no WHERE and
    // still returns both hosts. One second short of 1,577,880 s gives 0.0 instead of 0.1.
    EXPECT_EQ(s.top_sites.size(), c.top_sites) << c.name;
  }
}

TEST(FirefoxScan, NewestVisitsInTheWriteAheadLogAreCounted) {
  FirefoxEnv env;
  std::string dir = env.t.mkdir("roaming/Mozilla/Firefox/Profiles/p");
  std::string places = join_path(dir, "places.sqlite");
  // Firefox keeps places.sqlite in WAL mode; while it runs, new visits sit in the log.
  FixtureDb browser(places, testing::kFirefoxPlacesSchema);
  browser.exec("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;");
  browser.place("https://old.example/", "old", 1, firefox_time(1500000000));
  // The checkpoint moves the old row into the main file and empties the log. With autocheckpoint
  // off, the 20 new rows then stay only in the log.
  browser.exec("PRAGMA wal_checkpoint(TRUNCATE)");
  for (int i = 0; i < 20; ++i)
    browser.place("https://new.example/" + std::to_string(i), "new", 1, firefox_time(1700000000 + i));
  ASSERT_GT(metadata(places + "-wal").value().size, 0u);
  std::string main_before = read_file(places).value(), wal_before = read_file(places + "-wal").value();

  BrowserScan s = scan();
  // 1 + 20 = 21, so the snapshot carries the log's rows along with the main file.
  EXPECT_EQ(s.history_total, 21u);
  EXPECT_EQ(s.history_newest_unix, 1700000019);
  ASSERT_FALSE(s.top_sites.empty());
  // Twenty distinct paths on one host sum to 20.
  EXPECT_EQ(s.top_sites[0], (TopSite{"new.example", 20}));
  EXPECT_EQ(read_file(places).value(), main_before);
  EXPECT_EQ(read_file(places + "-wal").value(), wal_before);
  EXPECT_TRUE(env.tmp_empty());
}

TEST(FirefoxScan, StoreThatCannotBeCopiedOrReadGivesZerosWithoutWarning) {
  struct Case {
    const char* name;
    std::function<void(FirefoxEnv&, const std::string&)> spoil;
  } cases[] = {
      {"no temporary folder", [](FirefoxEnv& e, const std::string&) { ::rmdir(e.t.path("tmp").c_str()); }},
      {"not a database", [](FirefoxEnv&, const std::string& p) { ::truncate(p.c_str(), 0), ::truncate(p.c_str(), 70000); }},
      {"truncated", [](FirefoxEnv&, const std::string& p) { ::truncate(p.c_str(), 4096); }},
  };
  for (const Case& c : cases) {
    FirefoxEnv env;
    std::string dir = env.profile("p", 50);
    c.spoil(env, join_path(dir, "places.sqlite"));
    RecordingApp app;
    BrowserScan s = scan(&app);
    BrowserScan want;
    want.browser = "Firefox";
    want.installed = true;
    want.profile_path = dir;
    // Installed with its path but all zeros and no warning, while the event is still sent.
    EXPECT_EQ(s, want) << c.name;
    EXPECT_EQ(app.events, std::vector<std::string>{kFirefoxEvent}) << c.name;
    if (exists(env.t.path("tmp"))) {
      EXPECT_TRUE(env.tmp_empty()) << c.name;
    }
  }
}

TEST(FirefoxScan, ProfileNameThatIsNotValidTextLeavesThePathOut) {
  FirefoxEnv env;
  // The profile folder's name ends in a byte that is not valid UTF-8.
  env.profile("bad\xff", 3);
  BrowserScan s = scan();
  EXPECT_TRUE(s.installed);
  // The path is left out, yet all 3 rows are still read.
  EXPECT_EQ(s.profile_path, std::nullopt);
  EXPECT_EQ(s.history_total, 3u);
}

}  // namespace
}  // namespace corvane
