// The history classification run: store reading, ranking, one hit per site,
// cut, counts, progress events and the command through corvane-invoke.
#include "sensitivity/history_run.h"

#include <mutex>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "lib/app_handle.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "sensitivity/history_fixtures.h"
#include "testing/invoke_runner.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using fixtures::Blob;
using fixtures::chromium_time;
using fixtures::firefox_time;
using fixtures::safari_time;
using fixtures::VisitRow;
using testing::ScopedEnv;
using testing::TempTree;

constexpr int64_t T0 = 1700000000;

class RecordingApp : public AppHandle {
 public:
  std::optional<std::string> emit(std::string_view event, const std::string& payload) override {
    std::lock_guard<std::mutex> lock(mu_);
    events.push_back(std::string(event) + " " + payload);
    return fail_sends ? std::optional<std::string>("delivery failed") : std::nullopt;
  }
  std::shared_ptr<Window> get_main_window() override { return nullptr; }
  std::vector<std::string> events;
  bool fail_sends = false;

 private:
  std::mutex mu_;
};

// The environment of one run: home, the two app-data folders and a private
// temporary folder, all inside one temporary tree.
struct ProfileSet {
  TempTree tree;
  ScopedEnv home{"HOME", tree.mkdir("home")};
  ScopedEnv local{"LOCALAPPDATA", tree.mkdir("local")};
  ScopedEnv roaming{"APPDATA", tree.mkdir("roaming")};
  ScopedEnv tmp{"TMPDIR", tree.mkdir("tmp")};

  std::string chrome_history() const { return tree.path("local/Google/Chrome/User Data/Default/History"); }
  std::string edge_history() const { return tree.path("local/Microsoft/Edge/User Data/Default/History"); }
  std::string opera_history() const { return tree.path("roaming/Opera Software/Opera Stable/History"); }
  std::string vivaldi_history() const { return tree.path("local/Vivaldi/User Data/Default/History"); }
  std::string safari_history() const { return tree.path("home/Library/Safari/History.db"); }
  std::string firefox_places(const std::string& profile) const {
    return tree.path("home/Library/Application Support/Firefox/Profiles/" + profile + "/places.sqlite");
  }
  void mkdir_for(const std::string& file) const { testing::make_dirs(file.substr(0, file.rfind('/'))); }
  bool temp_folder_empty() const {
    auto entries = list_dir(tree.path("tmp"));
    return entries.ok() && entries->empty();
  }
};

// Every browser kind, stores that fail at the copy and at the statement,
// rows that must not be counted, and several hits per site.
void build_full_set(const ProfileSet& s) {
  s.mkdir_for(s.chrome_history());
  fixtures::write_chromium_history(
      s.chrome_history(),
      {
          {"https://www.pornhub.com/view_video", "Video", chromium_time(T0 + 100)},
          {"https://pornhub.com/other", "", chromium_time(T0 + 200)},
          {"https://www.google.com/search?q=rehab+near+me", "rehab near me - Google Search", chromium_time(T0 + 50)},
          {"https://tinder.com/app/recs", "Tinder", chromium_time(T0 + 30)},
          {"https://example.com/plain", "Plain", chromium_time(T0 + 500)},
          {std::monostate{}, "no address", chromium_time(T0 + 600)},   // neither counted nor classified
          {Blob{"https://poker.com/"}, "", chromium_time(T0 + 650)},  // not text: skipped
          {"https://bumble.com/", std::monostate{}, int64_t{0}},      // no title, no time
          {"chrome://history", "History", chromium_time(T0 + 700)},
      });
  s.mkdir_for(s.edge_history());
  fixtures::write_chromium_history(s.edge_history(), {
                                                         {"https://draftkings.com/lobby", "", chromium_time(T0 + 40)},
                                                         {"https://m.match.com/", "", chromium_time(T0 + 30)},
                                                         {"https://news.tinder.com/x", "", chromium_time(T0 + 10)},
                                                     });
  testing::make_dirs(s.tree.path("local/BraveSoftware/Brave-Browser/User Data/Default"));  // no History
  s.mkdir_for(s.opera_history());
  {
    fixtures::FixtureDb db(s.opera_history());
    db.exec("CREATE TABLE something_else(x)");  // the statement cannot be prepared
  }
  testing::make_dirs(s.vivaldi_history());  // found, but cannot be copied
  s.mkdir_for(s.safari_history());
  fixtures::write_safari_history(s.safari_history(),
                                 {{"https://www.reddit.com/r/depression/comments/1", "", safari_time(T0 + 150)}});
  s.mkdir_for(s.firefox_places("abcd.default-release"));
  fixtures::write_firefox_places(s.firefox_places("abcd.default-release"),
                                 {
                                     {"https://www.irs.gov/refunds", "Refunds", firefox_time(T0 + 60)},
                                     {"https://www.bbc.co.uk/news/x", "How to talk to your boss", firefox_time(T0 + 20)},
                                     {"https://news.bbc.co.uk/y", "am i fat", firefox_time(T0 + 25)},
                                     {"https://poker.com/", "", std::monostate{}},  // never visited: not selected
                                 });
  testing::make_dirs(s.tree.path("home/Library/Application Support/Firefox/Profiles/empty.profile"));
}

std::vector<std::string> urls_of(const std::vector<SensitiveHit>& hits) {
  std::vector<std::string> out;
  for (const SensitiveHit& h : hits) out.push_back(h.url);
  return out;
}

const std::vector<std::string> kExpectedTop8 = {
    "https://pornhub.com/other",                       // 10, newest of its site
    "https://www.reddit.com/r/depression/comments/1",  // 10 (Safari)
    "https://www.google.com/search?q=rehab+near+me",   // 9
    "https://www.irs.gov/refunds",                     // 8 (Firefox)
    "https://draftkings.com/lobby",                    // 7
    "https://tinder.com/app/recs",                     // 7, same time as match.com: read first (Chrome)
    "https://m.match.com/",                            // 7 (Microsoft Edge)
    "https://bumble.com/",                             // 7, no time: after the timed ones
};

const std::vector<std::string> kExpectedEvents = {
    R"(scan-progress {"stage":"url_classify","status":"started","label":"URL sensitivity classifier"})",
    R"(scan-progress {"stage":"url_classify","status":"active","label":"Chrome","path":"History database"})",
    R"(scan-progress {"stage":"url_classify","status":"active","label":"Microsoft Edge","path":"History database"})",
    R"(scan-progress {"stage":"url_classify","status":"active","label":"Opera","path":"History database"})",
    R"(scan-progress {"stage":"url_classify","status":"active","label":"Vivaldi","path":"History database"})",
    R"(scan-progress {"stage":"url_classify","status":"active","counts":{"urls":14}})",
    R"(scan-progress {"stage":"url_classify","status":"done"})",
};

TEST(ClassifyHistory, FullProfileSet) {
  ProfileSet s;
  build_full_set(s);
  std::string chrome_before = testing::slurp(s.chrome_history());
  RecordingApp app;
  ClassifyResult r = classify_history_blocking(&app, std::nullopt);

  EXPECT_EQ(urls_of(r.flagged), kExpectedTop8);
  EXPECT_EQ(r.total_urls_scanned, 14u);  // 7 Chrome + 3 Edge + 1 Safari + 3 Firefox
  EXPECT_FALSE(r.used_foundation_models);
  ASSERT_EQ(r.category_counts.size(), 6u);
  EXPECT_EQ(r.category_counts[0], (NameCount{"Dating", 3}));
  for (size_t i = 1; i < r.category_counts.size(); ++i) EXPECT_EQ(r.category_counts[i].count, 1u);

  const SensitiveHit& first = r.flagged[0];
  EXPECT_EQ(first.host, "pornhub.com");
  EXPECT_EQ(first.browser, "Chrome");
  EXPECT_EQ(first.last_visit_unix, T0 + 200);
  EXPECT_EQ(first.category, "Adult content");
  EXPECT_EQ(first.score, 10);
  EXPECT_EQ(r.flagged[1].browser, "Safari");
  EXPECT_EQ(r.flagged[1].last_visit_unix, T0 + 150);
  EXPECT_EQ(r.flagged[1].category, "Mental health crisis");
  EXPECT_EQ(r.flagged[3].browser, "Firefox");
  EXPECT_EQ(r.flagged[3].last_visit_unix, T0 + 60);
  EXPECT_EQ(r.flagged[6].browser, "Microsoft Edge");
  EXPECT_EQ(r.flagged[7].title, "");
  EXPECT_EQ(r.flagged[7].last_visit_unix, std::nullopt);

  EXPECT_EQ(app.events, kExpectedEvents);
  EXPECT_TRUE(s.temp_folder_empty());  // every copy and the private folder are gone
  EXPECT_EQ(testing::slurp(s.chrome_history()), chrome_before);
}

TEST(ClassifyHistory, TopNCutsAfterOneHitPerSite) {
  ProfileSet s;
  build_full_set(s);
  ClassifyResult r = classify_history_blocking(nullptr, 100);
  std::vector<std::string> want = kExpectedTop8;
  want.push_back("https://news.bbc.co.uk/y");  // the newer of the two bbc.co.uk hits
  EXPECT_EQ(urls_of(r.flagged), want);

  r = classify_history_blocking(nullptr, 2);
  EXPECT_EQ(urls_of(r.flagged), std::vector<std::string>(kExpectedTop8.begin(), kExpectedTop8.begin() + 2));
  ASSERT_EQ(r.category_counts.size(), 2u);  // dropped and cut hits are not counted

  r = classify_history_blocking(nullptr, 0);
  EXPECT_TRUE(r.flagged.empty());
  EXPECT_TRUE(r.category_counts.empty());
  EXPECT_EQ(r.total_urls_scanned, 14u);
}

TEST(ClassifyHistory, NothingInstalled) {
  TempTree t;
  ScopedEnv home("HOME", t.mkdir("home"));
  ScopedEnv local("LOCALAPPDATA", std::nullopt);
  ScopedEnv tmp("TMPDIR", t.mkdir("tmp"));
  RecordingApp app;
  app.fail_sends = true;  // failed sends change nothing
  ClassifyResult r = classify_history_blocking(&app, 8);
  EXPECT_EQ(write_classify_result(r),
            R"({"flagged":[],"total_urls_scanned":0,"category_counts":[],"used_foundation_models":false})");
  EXPECT_EQ(app.events, (std::vector<std::string>{
                            R"(scan-progress {"stage":"url_classify","status":"started","label":"URL sensitivity classifier"})",
                            R"(scan-progress {"stage":"url_classify","status":"active","counts":{"urls":0}})",
                            R"(scan-progress {"stage":"url_classify","status":"done"})",
                        }));
}

TEST(ClassifyHistory, StoreThatIsNotADatabase) {
  ProfileSet s;
  s.tree.write("local/Google/Chrome/User Data/Default/History", "this is not a database at all, only text");
  s.mkdir_for(s.edge_history());
  fixtures::write_chromium_history(s.edge_history(), {{"https://tinder.com/", "", chromium_time(T0)}});
  ClassifyResult r = classify_history_blocking(nullptr, 8);
  EXPECT_EQ(r.total_urls_scanned, 1u);
  ASSERT_EQ(r.flagged.size(), 1u);
  EXPECT_EQ(r.flagged[0].browser, "Microsoft Edge");
  EXPECT_TRUE(s.temp_folder_empty());
}

TEST(ClassifyHistory, AFailedStepKeepsTheRowsReadBefore) {
  ProfileSet s;
  s.mkdir_for(s.chrome_history());
  std::vector<VisitRow> rows;
  for (int k = 1; k <= 8; ++k)  // one row per page: the title fills it
    rows.push_back({"https://site" + std::to_string(k) + ".com/rehab",
                    "MARKER-" + std::to_string(k) + "-" + std::string(3000, 'x'), chromium_time(T0 + 100 - k)});
  fixtures::write_chromium_history(s.chrome_history(), rows);
  {
    // With an index on the time, rows come straight from the table's pages,
    // newest first, so a damaged page stops the walk halfway.
    fixtures::FixtureDb db(s.chrome_history());
    db.exec("CREATE INDEX urls_time ON urls(last_visit_time)");
  }
  std::string bytes = testing::slurp(s.chrome_history());
  size_t at = bytes.find("MARKER-5-");
  ASSERT_NE(at, std::string::npos);
  size_t page = at / 4096 * 4096;
  bytes.replace(page, 8, std::string(8, '\xFF'));
  s.tree.write("local/Google/Chrome/User Data/Default/History", bytes);

  ClassifyResult r = classify_history_blocking(nullptr, 8);
  EXPECT_EQ(r.total_urls_scanned, 4u);
  EXPECT_EQ(urls_of(r.flagged), (std::vector<std::string>{"https://site1.com/rehab", "https://site2.com/rehab",
                                                          "https://site3.com/rehab", "https://site4.com/rehab"}));
  EXPECT_TRUE(s.temp_folder_empty());
}

TEST(ClassifyHistory, TextThatIsNotUtf8) {
  ProfileSet s;
  s.mkdir_for(s.chrome_history());
  fixtures::write_chromium_history(s.chrome_history(),
                                   {
                                       {"https://tinder.com/\xFF", "", chromium_time(T0)},  // unreadable address
                                       {"https://tinder.com/", "bad \xFF title", chromium_time(T0)},
                                       {"https://example.com/", int64_t{42}, chromium_time(T0)},
                                       {"https://bumble.com/", "", 3.5},  // a time that is not an integer
                                   });
  ClassifyResult r = classify_history_blocking(nullptr, 8);
  EXPECT_EQ(r.total_urls_scanned, 3u);
  ASSERT_EQ(r.flagged.size(), 2u);
  EXPECT_EQ(r.flagged[0].url, "https://tinder.com/");
  EXPECT_EQ(r.flagged[0].title, "");
  EXPECT_EQ(r.flagged[1].url, "https://bumble.com/");
  EXPECT_EQ(r.flagged[1].last_visit_unix, std::nullopt);
}

TEST(ClassifyHistory, CommandThroughInvoke) {
  ProfileSet s;
  build_full_set(s);
  std::string events = s.tree.path("events.jsonl");
  testing::InvokeRun run =
      testing::run_invoke("classify_history " + testing::shell_quote(R"({"topN":8})") + " --events " +
                          testing::shell_quote(events));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  nlohmann::json j = nlohmann::json::parse(run.out);
  std::vector<std::string> urls;
  for (const auto& h : j["flagged"]) urls.push_back(h["url"]);
  EXPECT_EQ(urls, kExpectedTop8);
  EXPECT_EQ(j["total_urls_scanned"], 14);
  EXPECT_EQ(j["category_counts"][0], nlohmann::json::array({"Dating", 3}));
  EXPECT_EQ(j["category_counts"].size(), 6u);
  EXPECT_EQ(j["used_foundation_models"], false);
  EXPECT_EQ(j["flagged"][7]["last_visit_unix"], nullptr);
  // Keys in their fixed order.
  EXPECT_EQ(run.out.substr(0, 12), R"({"flagged":[)");
  EXPECT_NE(run.out.find(R"("host":"pornhub.com","last_visit_unix":1700000200,"browser":"Chrome","category":"Adult content")"),
            std::string::npos);

  std::string lines = testing::slurp(events);
  std::string want;
  for (const std::string& e : kExpectedEvents) want += e.substr(std::string("scan-progress ").size()) + "\n";
  EXPECT_EQ(lines, want);
  EXPECT_TRUE(s.temp_folder_empty());
}

TEST(SnapshotForClassify, NamesAndCopies) {
  const std::string pid = std::to_string(process_id());
  EXPECT_EQ(classify_snapshot_name("/a/History"), "cv_classify_History_" + pid + ".sqlite");
  EXPECT_EQ(classify_snapshot_name("/a/History.db"), "cv_classify_History.db_" + pid + ".sqlite");
  EXPECT_EQ(classify_snapshot_name("/a/places.sqlite"), "cv_classify_places.sqlite_" + pid + ".sqlite");
  EXPECT_EQ(classify_snapshot_name("/a/"), "cv_classify_c_" + pid + ".sqlite");
  EXPECT_EQ(classify_snapshot_name("/a/bad\xFF"), "cv_classify_c_" + pid + ".sqlite");

  TempTree t;
  ScopedEnv tmp("TMPDIR", t.mkdir("tmp"));
  std::string source = t.write("profile/History", "bytes");
  SnapshotDir dir;
  {
    auto snap = snapshot_for_classify(dir, source);
    ASSERT_TRUE(snap.ok());
    EXPECT_EQ(snap->path(), join_path(dir.path(), "cv_classify_History_" + pid + ".sqlite"));
    EXPECT_EQ(testing::slurp(snap->path()), "bytes");
  }
  EXPECT_TRUE(list_dir(dir.path())->empty());
  EXPECT_FALSE(snapshot_for_classify(dir, t.path("profile/missing")).ok());
}

}  // namespace
}  // namespace corvane
