// The combined scan: six records in order, totals, events, and no snapshot
// file left behind whatever failed.
#include "chromium/browser_scan.h"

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

using testing::chrome_time;
using testing::firefox_time;
using testing::FixtureDb;
using testing::ScopedEnv;
using testing::TempTree;

// Records events and, at each, which snapshot folders exist in the temporary
// folder; can report every delivery as failed.
class ProbeApp : public testing::RecordingApp {
 public:
  ProbeApp(std::string tmp, bool fail) : RecordingApp(fail), tmp_(std::move(tmp)) {}
  std::optional<std::string> emit(std::string_view event, const std::string& payload) override {
    if (auto listing = list_dir(tmp_); listing.ok())
      for (const DirEntry& e : listing.value())
        if (e.name.rfind("cv_", 0) == 0) snapshot_dirs.insert(join_path(tmp_, e.name));
    return RecordingApp::emit(event, payload);
  }
  // Full paths of every snapshot folder seen at any event; being a set, one folder seen at every
  // event still counts once.
  std::set<std::string> snapshot_dirs;

 private:
  std::string tmp_;
};

// The TempTree is declared first, so its root exists before the environment guards are built from
// it; LOCALAPPDATA and APPDATA point at paths inside the tree that only the profile fixtures
// create.
struct ScanEnv {
  TempTree t;
  ScopedEnv home{"HOME", t.root()};
  ScopedEnv local{"LOCALAPPDATA", t.path("local")};
  ScopedEnv roaming{"APPDATA", t.path("roaming")};
  // Snapshot copies land in this folder, so the tests can list and empty-check it.
  ScopedEnv tmp{"TMPDIR", t.mkdir("tmp")};
};

// Chrome full, Edge absent, Brave empty, Opera with History only, Vivaldi
// with cookies under Network only, Firefox with five places.
void make_profile_set(const TempTree& t) {
  testing::fill_chrome_profile(t.mkdir("local/Google/Chrome/User Data/Default"));
  // An existing but empty profile folder: the browser counts as installed with nothing to announce
  // or read.
  t.mkdir("local/BraveSoftware/Brave-Browser/User Data/Default");
  {
    FixtureDb h(t.mkdir("roaming/Opera Software/Opera Stable") + "/History", testing::kChromeHistorySchema);
    h.url("https://opera.example/", "O", 2, chrome_time(1600000000));
    h.url("https://opera.example/2", "O", 2, chrome_time(1600000001));
  }
  {
    // Vivaldi's cookie jar lives under Network/ rather than in the profile root.
    FixtureDb c(t.mkdir("local/Vivaldi/User Data/Default/Network") + "/Cookies", testing::kChromeCookiesSchema);
    // The leading dot here exercises the stripping of dots before host counting.
    c.cookie(std::string(".criteo.com"));
    c.cookie(std::string("vivaldi.example"));
    c.cookie(std::string("vivaldi.example"));
  }
  {
    FixtureDb f(t.mkdir("roaming/Mozilla/Firefox/Profiles/x.default") + "/places.sqlite",
                testing::kFirefoxPlacesSchema);
    for (int i = 0; i < 5; ++i) f.place("https://ff.example/" + std::to_string(i), "F", 1, firefox_time(1500000000 + i));
  }
}

// Builds the exact event line the app records: event name, a space, then the JSON payload with
// stage "browsers" first.
std::string ev(const std::string& body) { return "scan-progress {\"stage\":\"browsers\"," + body + "}"; }
std::string store(const char* browser, const char* label) {
  return ev(std::string("\"status\":\"active\",\"label\":\"") + browser + "\",\"path\":\"" + label + "\"");
}
std::string counts(int urls, int cookies, int passwords, int trackers) {
  return ev("\"status\":\"active\",\"counts\":{\"urls\":" + std::to_string(urls) + ",\"cookies\":" +
            std::to_string(cookies) + ",\"passwords\":" + std::to_string(passwords) +
            ",\"trackers\":" + std::to_string(trackers) + "}");
}

// Uses the full profile set, with event delivery succeeding.
TEST(ScanBrowsers, SixRecordsTotalsAndEventsInOrder) {
  ScanEnv env;
  make_profile_set(env.t);
  ProbeApp app(env.t.path("tmp"), false);
  MultiScan m = scan_browsers(&app);

  ASSERT_EQ(m.browsers.size(), 6u);
  std::vector<std::string> names, installed;
  for (const BrowserScan& b : m.browsers) {
    names.push_back(b.browser);
    if (b.installed) installed.push_back(b.browser);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Chrome", "Microsoft Edge", "Brave", "Opera", "Vivaldi", "Firefox"}));
  EXPECT_EQ(installed, (std::vector<std::string>{"Chrome", "Brave", "Opera", "Vivaldi", "Firefox"}));
  EXPECT_EQ(m.installed_count, 5u);
  // Eight Chrome rows, the NULL-url row included, plus two Opera rows and five Firefox places.
  EXPECT_EQ(m.total_history, 8u + 2u + 5u);
  // Chrome's fourteen text hosts; the blob host and the invalid-text host are not counted. Vivaldi
  // adds its three.
  EXPECT_EQ(m.total_cookies, 14u + 3u);
  EXPECT_EQ(m.total_third_party, 10u + 1u);
  EXPECT_EQ(m.total_passwords, 3u);
  EXPECT_EQ(m.total_autofill, 4u);
  EXPECT_EQ(m.browsers[5].history_total, 5u);
  // Vivaldi's only tracker is criteo.com, with its leading dot stripped and counted once.
  EXPECT_EQ(m.browsers[4].top_trackers, (std::vector<TopTracker>{{"criteo.com", 1}}));

  // One progress event per store found, then one counts event after each of the six browsers
  // carrying running totals, so a browser that adds nothing repeats the previous counts.
  std::vector<std::string> want = {
      ev(R"("status":"started","label":"Browser histories")"),
      store("Chrome", "History database"),
      store("Chrome", "Cookie jar"),
      store("Chrome", "Login store"),
      store("Chrome", "Form-data store"),
      counts(8, 14, 3, 10),
      counts(8, 14, 3, 10),  // Edge: not installed, the totals so far
      counts(8, 14, 3, 10),  // Brave: empty profile
      store("Opera", "History database"),
      counts(10, 14, 3, 10),
      counts(10, 17, 3, 11),  // Vivaldi: cookies under Network are read but not announced
      store("Firefox", "places.sqlite (history)"),
      counts(15, 17, 3, 11),
      ev(R"("status":"done")"),
  };
  EXPECT_EQ(app.events, want);
  // One private snapshot folder served the whole scan and is gone.
  EXPECT_EQ(app.snapshot_dirs.size(), 1u);
  // Every folder seen during the scan is gone, and nothing else is left in the temporary folder.
  for (const std::string& d : app.snapshot_dirs) EXPECT_FALSE(exists(d));
  EXPECT_TRUE(list_dir(env.t.path("tmp")).value().empty());
}

TEST(ScanBrowsers, NothingInstalledStillGivesSixRecordsAndZeroCounts) {
  ScanEnv env;
  // These guards are declared after env, so they override its LOCALAPPDATA and APPDATA for this
  // test only; without LOCALAPPDATA no Chromium profile is found.
  ScopedEnv local("LOCALAPPDATA", std::nullopt);
  ScopedEnv roaming("APPDATA", std::nullopt);
  testing::RecordingApp app;
  MultiScan m = scan_browsers(&app);
  ASSERT_EQ(m.browsers.size(), 6u);
  EXPECT_EQ(m.installed_count, 0u);
  BrowserScan firefox;
  firefox.browser = "Firefox";
  // Firefox's record must equal a default record carrying only the name.
  EXPECT_EQ(m.browsers[5], firefox);
  std::vector<std::string> want = {ev(R"("status":"started","label":"Browser histories")")};
  // Even with nothing installed, each of the six browsers still sends a zero counts event.
  for (int i = 0; i < 6; ++i) want.push_back(counts(0, 0, 0, 0));
  want.push_back(ev(R"("status":"done")"));
  EXPECT_EQ(app.events, want);
  EXPECT_EQ(scan_browsers(nullptr), m);  // no application: same result, no events
}

// Each case spoils the scan differently; in every case the event count, the single snapshot folder
// and its removal must hold, and the result must match a scan with no app.
TEST(ScanBrowsers, NoSnapshotOutlivesAScanWhateverFailed) {
  struct Case {
    const char* name;
    bool fail_events;
    std::function<void(const TempTree&)> spoil;
  } cases[] = {
      {"failing event delivery", true, [](const TempTree&) {}},
      {"damaged stores", false,
       [](const TempTree& t) {
         // Replaces History with plain text, and cuts the Cookies and places.sqlite files short so
         // their databases are incomplete.
         t.write("local/Google/Chrome/User Data/Default/History", "not a database, only text");
         ::truncate(t.path("local/Google/Chrome/User Data/Default/Cookies").c_str(), 4096);
         ::truncate(t.path("roaming/Mozilla/Firefox/Profiles/x.default/places.sqlite").c_str(), 1000);
       }},
      {"copies that cannot be opened", false,
       [](const TempTree& t) { setenv("TMPDIR", t.mkdir("tmp/odd\xff").c_str(), 1); }},
  };
  for (const Case& c : cases) {
    ScanEnv env;
    make_profile_set(env.t);
    c.spoil(env.t);
    // Read after spoil so that the third case's changed TMPDIR is the folder probed.
    std::string tmp = temp_dir();
    // A reference scan with no app, run on the same spoiled tree.
    MultiScan quiet = scan_browsers(nullptr);
    ProbeApp app(tmp, c.fail_events);
    MultiScan m = scan_browsers(&app);
    EXPECT_EQ(m.browsers.size(), 6u) << c.name;
    // Fourteen events as in the full scan: the stores still exist and are announced, and a failed
    // delivery does not stop later events.
    EXPECT_EQ(app.events.size(), 14u) << c.name;
    EXPECT_EQ(app.snapshot_dirs.size(), 1u) << c.name;
    for (const std::string& d : app.snapshot_dirs) EXPECT_FALSE(exists(d)) << c.name;
    EXPECT_TRUE(list_dir(tmp).value().empty()) << c.name;
    EXPECT_EQ(m, quiet) << c.name;  // events, delivered or not, change nothing
  }
}

}  // namespace
}  // namespace corvane
