#include "ai_prompts/browser_ai_traces.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>

#include "ai_prompts/ai_sites.h"
#include "ai_prompts/extract_prompts_reference.h"
#include "ai_prompts/prompt_files.h"
#include "ai_prompts/prompt_test_fixtures.h"
#include "platform/fs.h"
#include "platform/utf8.h"
#include "sensitivity/unicode_text.h"
#include "testing/invoke_runner.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using namespace prompt_test;
using corvane::testing::ScopedEnv;
using corvane::testing::TempTree;

constexpr char kChrome[] = "home/AppData/Local/Google/Chrome/User Data/Default";
constexpr char kBrave[] = "home/AppData/Local/BraveSoftware/Brave-Browser/User Data/Default";
constexpr char kChromeCache[] = "home/AppData/Local/Google/Chrome/User Data/Default/Cache/Cache_Data";
constexpr char kBraveCache[] = "home/AppData/Local/BraveSoftware/Brave-Browser/User Data/Default/Cache/Cache_Data";

const ScanDeadline kFarDeadline{INT64_MAX / 2};

// A fixture home under a temporary folder, with HOME and TMPDIR pointing into it.
class BrowserAiTracesTest : public ::testing::Test {
 protected:
  BrowserAiTracesTest() : home_env_("HOME", t_.path("home")), tmp_env_("TMPDIR", t_.path("tmp")) {
    t_.mkdir("home");
    t_.mkdir("tmp");
  }

  PromptScanResult scan(const ScanDeadline& deadline = kFarDeadline) {
    PromptScanResult r;
    PromptFileReader reader;
    scan_browser_ai_traces(r, deadline, reader);
    return r;
  }

  // Nothing is left in the temporary folder: every snapshot and its folder are gone.
  bool temp_folder_empty() {
    auto entries = list_dir(t_.path("tmp"));
    return entries.ok() && entries->empty();
  }

  TempTree t_;
  ScopedEnv home_env_, tmp_env_;
};

TEST_F(BrowserAiTracesTest, HistoryTitlesOfAiSitesBecomeFindings) {
  t_.mkdir(kChrome);
  const std::string history = t_.path(std::string(kChrome) + "/History");
  std::string long_title = kCreditPrompt;
  while (long_title.size() < 278) long_title += " ok";
  long_title.resize(278);
  long_title += "\u20AC and the rest of a long title";
  make_chromium_history(history,
                        {
                            {"https://claude.ai/chat/1", kDivorcePrompt, webkit_time(1700000500)},
                            {"https://chatgpt.com/c/2", "", webkit_time(1700000400)},
                            {"https://example.com/", kZoloftPrompt, webkit_time(1700000300)},
                            {"https://poe.com/?u=https://perplexity.ai", kZoloftPrompt, webkit_time(1700000200)},
                            {"https://chatgpt.com/c/3", kPlainPrompt, webkit_time(1700000100)},
                            {"https://gemini.google.com/app", long_title, 0},
                        });
  const std::string before = corvane::testing::slurp(history);

  const PromptScanResult r = scan();
  EXPECT_EQ(r.total_prompts_scanned, 5u);  // every AI-site row, matched or not
  EXPECT_EQ(r.total_files_scanned, 0u);    // history stores are not counted
  ASSERT_EQ(r.flagged.size(), 3u);
  const PromptHit& a = r.flagged[0];
  EXPECT_EQ(a.source, "browser_ai_history");
  EXPECT_EQ(a.source_label, "Claude (web) via Chrome");
  EXPECT_EQ(a.source_emoji, "\U0001F4AC");
  EXPECT_EQ(a.project, std::optional<std::string>("Web conversation title"));
  EXPECT_EQ(a.timestamp_unix, std::optional<int64_t>(1700000500));
  EXPECT_EQ(a.category, "Legal trouble");
  EXPECT_EQ(r.flagged[1].source_label, "Perplexity (web) via Chrome");  // earlier row of the table
  EXPECT_EQ(r.flagged[1].source_emoji, "\U0001F50D");
  EXPECT_EQ(r.flagged[2].prompt, long_title.substr(0, 278) + "\u2026");
  EXPECT_EQ(r.flagged[2].timestamp_unix, std::nullopt);  // a zero visit time gives none
  EXPECT_EQ(corvane::testing::slurp(history), before);
  EXPECT_TRUE(temp_folder_empty());
}

TEST_F(BrowserAiTracesTest, EachBrowserWithAProfileIsSearched) {
  EXPECT_EQ(scan().total_files_scanned, 0u);
  t_.write(std::string(kBraveCache) + "/abc_0", simple_cache_entry("https://claude.ai/api/chat", {kDivorcePrompt}));
  const PromptScanResult r = scan();
  EXPECT_EQ(r.total_files_scanned, 1u);
  ASSERT_EQ(r.flagged.size(), 1u);
  EXPECT_EQ(r.flagged[0].source_label, "Claude (web) via Brave cache");
}

TEST_F(BrowserAiTracesTest, IndexedDbFilesOfAiSites) {
  const std::string idb = std::string(kChrome) + "/IndexedDB/";
  t_.write(idb + "https_claude.ai_0.indexeddb.leveldb/000003.log", leveldb_bytes({kDivorcePrompt}));
  t_.write(idb + "https_claude.ai_0.indexeddb.leveldb/000005.LDB", leveldb_bytes({kZoloftPrompt}));
  t_.write(idb + "https_claude.ai_0.indexeddb.leveldb/MANIFEST-000001", leveldb_bytes({kZoloftPrompt}));
  make_sized_file(t_.path(idb + "https_claude.ai_0.indexeddb.leveldb/000009.ldb"), kMaxPromptFileBytes + 1,
                  leveldb_bytes({kZoloftPrompt}));
  ASSERT_EQ(::mkfifo(t_.path(idb + "https_claude.ai_0.indexeddb.leveldb/000011.ldb").c_str(), 0600), 0);
  t_.write(idb + "https_example.com_0.indexeddb.leveldb/000003.log", leveldb_bytes({kCreditPrompt}));
  t_.write(idb + "https_chatgpt.com_0.indexeddb.leveldb/000007.ldb", leveldb_bytes({kCasinoPrompt}));
  t_.write(idb + "stray_claude.ai.log", leveldb_bytes({kJobPrompt}));  // a file, not a site folder

  const PromptScanResult r = scan();
  // The .log and the pipe of claude.ai (the pipe is counted but never read) and chatgpt's .ldb.
  EXPECT_EQ(r.total_files_scanned, 3u);
  ASSERT_EQ(r.flagged.size(), 2u);
  std::map<std::string, std::string> by_prompt;
  for (const auto& h : r.flagged) by_prompt[h.prompt] = h.source_label + " | " + h.source;
  EXPECT_EQ(by_prompt[kDivorcePrompt], "Claude (web) via Chrome | browser_ai_indexeddb");
  EXPECT_EQ(by_prompt[kCasinoPrompt], "ChatGPT (web) via Chrome | browser_ai_indexeddb");
  EXPECT_EQ(r.total_prompts_scanned, 2u);
}

TEST_F(BrowserAiTracesTest, LocalStorageFilesGoToTheMostNamedSite) {
  const std::string ls = std::string(kChrome) + "/Local Storage/leveldb/";
  t_.write(ls + "000003.log",
           "_https://claude.ai\x01" + leveldb_bytes({kDivorcePrompt}) + "_https://CLAUDE.AI\x01 _https://poe.com\x01");
  t_.write(ls + "000004.log", "_https://claude.ai\x01 _https://poe.com\x01" + leveldb_bytes({kZoloftPrompt}));
  t_.write(ls + "000005.ldb", leveldb_bytes({kCreditPrompt}));  // names no site: counted, nothing taken
  t_.write(ls + "LOG", "claude.ai " + leveldb_bytes({kCasinoPrompt}));
  const PromptScanResult r = scan();
  EXPECT_EQ(r.total_files_scanned, 3u);
  std::map<std::string, std::string> by_prompt;
  for (const auto& h : r.flagged) by_prompt[h.prompt] = h.source_label + " | " + h.source;
  EXPECT_EQ(by_prompt.size(), 2u);
  EXPECT_EQ(by_prompt[kDivorcePrompt], "Claude (web) via Chrome | browser_ai_localstorage");  // 2 to 1
  EXPECT_EQ(by_prompt[kZoloftPrompt], "Poe (web) via Chrome | browser_ai_localstorage");      // tie: later row
}

// A large Local Storage file is read in two halves at once; its site is
// still chosen over the whole file, domains cut by the split included, and
// its findings are those of the whole file.
TEST_F(BrowserAiTracesTest, LargeLocalStorageFilesReadInHalvesKeepTheWholeFilesSite) {
  const std::string ls = std::string(kChrome) + "/Local Storage/leveldb/";
  const size_t size = (2u << 20) + 1000;
  const size_t split = 1u << 20;  // half the size, down to a whole number of the reader's pieces
  const auto file = [&](const std::vector<std::pair<size_t, std::string>>& texts) {
    std::string s = binary_bytes(size, 9);
    for (const auto& [at, text] : texts) s.replace(at, text.size(), text);
    return s;
  };
  const std::string prompts_front = std::string("\x01") + kDivorcePrompt + '\0';
  const std::string prompts_back = std::string("\x01") + kZoloftPrompt + '\0';
  const std::vector<std::string> files = {
      // The only domain is cut by the split, its dot on either side of it.
      file({{1000, prompts_front}, {split - 4, "claude.ai"}, {split + 5000, prompts_back}}),
      file({{1000, prompts_front}, {split - 7, "claude.ai"}, {split + 5000, prompts_back}}),
      file({{1000, prompts_front}, {split - 7, "chatgpt.com"}, {split + 5000, prompts_back}}),
      // Two names of one site in the front, three of another in the back.
      file({{10, "poe.com."}, {20, "POE.COM"}, {1000, prompts_front}, {split + 10, "claude.ai"},
            {split + 300, "claude.ai"}, {size - 20, "Claude.AI"}, {split + 5000, prompts_back}}),
      // No domain at all: counted, nothing taken.
      file({{1000, prompts_front}, {split + 5000, prompts_back}}),
  };
  for (const std::string& bytes : files) {
    t_.write(ls + "000005.ldb", bytes);
    const AiSite* site = ai_site_for_local_storage(lower_case_full(lossy_text(bytes)));
    PromptScanResult whole;
    reference_extract_prompts(bytes, PromptSource{}, whole, kFarDeadline);
    const PromptScanResult r = scan();
    EXPECT_EQ(r.total_files_scanned, 1u);
    ASSERT_EQ(r.flagged.size(), site ? whole.flagged.size() : 0u);
    for (size_t i = 0; i < r.flagged.size(); ++i) {
      EXPECT_EQ(r.flagged[i].prompt, whole.flagged[i].prompt);
      EXPECT_EQ(r.flagged[i].source_label, std::string(site->label) + " via Chrome");
    }
  }
}

// When the scan stops early in a large Local Storage file, what the front
// found before the stop still gets the site that the whole file names,
// here only in the back half.
TEST_F(BrowserAiTracesTest, FindingsBeforeAStopInLocalStorageGetTheWholeFilesSite) {
  const std::string ls = std::string(kChrome) + "/Local Storage/leveldb/";
  std::string bytes = std::string("\x01") + kDivorcePrompt + '\0';
  for (int i = 0; i < 300; ++i) bytes += "x1 " + std::string(57, 'y') + '\0';  // the stop test at the 256th
  bytes += std::string(kZoloftPrompt) + '\0';
  bytes += binary_bytes((2u << 20) - bytes.size(), 3);
  bytes.replace((1u << 20) + 100, 9, "poe.com\x01");
  bytes.replace(bytes.size() - 50, 10, "poe.com   ");
  t_.write(ls + "000005.ldb", bytes);
  ClockPassingAt clock(2);  // the test before the browser and the one before the file pass; the next holds
  const PromptScanResult r = scan(ScanDeadline::after(1, &clock));
  ASSERT_EQ(r.flagged.size(), 1u);
  EXPECT_EQ(r.flagged[0].prompt, kDivorcePrompt);
  EXPECT_EQ(r.flagged[0].source_label, "Poe (web) via Chrome");
}

TEST_F(BrowserAiTracesTest, HttpCacheEntriesNeedTheMagicAndASiteInTheHead) {
  t_.mkdir(kChrome);
  const std::string c = std::string(kChromeCache) + "/";
  t_.write(c + "a1_0", simple_cache_entry("https://chatgpt.com/backend-api/conversation", {kDivorcePrompt}));
  t_.write(c + "a2_0", simple_cache_entry("https://chatgpt.com/x", {kZoloftPrompt}, 0xfcfb6d1ba7725c31ULL));
  t_.write(c + "a3_0", simple_cache_entry("https://chatgpt.com/x", {}).substr(0, 31));
  t_.write(c + "a4_1", simple_cache_entry("https://chatgpt.com/x", {kCreditPrompt}));
  t_.write(c + "a5_0", simple_cache_entry("https://example.com/x", {kCasinoPrompt}));
  make_sized_file(t_.path(c + "a6_0"), kMaxPromptFileBytes + 1,
                  simple_cache_entry("https://claude.ai/x", {kJobPrompt}));
  t_.write(c + "index", "not an entry");
  const PromptScanResult r = scan();
  EXPECT_EQ(r.total_files_scanned, 1u);
  ASSERT_EQ(r.flagged.size(), 1u);
  EXPECT_EQ(r.flagged[0].prompt, kDivorcePrompt);
  EXPECT_EQ(r.flagged[0].source, "browser_ai_httpcache");
  EXPECT_EQ(r.flagged[0].source_label, "ChatGPT (web) via Chrome cache");
  EXPECT_EQ(r.flagged[0].source_emoji, "\U0001F4AD");
}

TEST_F(BrowserAiTracesTest, SafariAndFirefoxHistoriesInTheirMacLocations) {
  t_.mkdir("home/Library/Safari");
  make_safari_history(t_.path("home/Library/Safari/History.db"),
                      {{"https://claude.ai/chat/9", kZoloftPrompt, safari_time(1700001000)},
                       {"https://www.perplexity.ai/search/1", "", safari_time(1700000000)}});
  const std::string profiles = "home/Library/Application Support/Firefox/Profiles/";
  t_.mkdir(profiles + "abc.default-release");
  t_.mkdir(profiles + "empty.profile");
  make_firefox_places(t_.path(profiles + "abc.default-release/places.sqlite"),
                      {{"https://copilot.microsoft.com/chats/1", kCreditPrompt, firefox_time(1700002000)},
                       {"https://copilot.microsoft.com/chats/2", kCasinoPrompt, 0},
                       {"https://claude.ai/x", kJobPrompt, -1}});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(t_.path(profiles + "abc.default-release/places.sqlite").c_str(), &db), SQLITE_OK);
  exec_sql(db, "INSERT INTO moz_places(url,title) VALUES('https://claude.ai/never','" + std::string(kDivorcePrompt) +
                   "')");  // never visited: not selected
  sqlite3_close(db);
  const PromptScanResult r = scan();
  EXPECT_EQ(r.total_prompts_scanned, 5u);
  ASSERT_EQ(r.flagged.size(), 4u);
  EXPECT_EQ(r.flagged[0].source, "safari_history");
  EXPECT_EQ(r.flagged[0].source_label, "Claude (web) via Safari");
  EXPECT_EQ(r.flagged[0].timestamp_unix, std::optional<int64_t>(1700001000));
  EXPECT_EQ(r.flagged[0].project, std::optional<std::string>("Web conversation title"));
  EXPECT_EQ(r.flagged[1].source, "firefox_history");
  EXPECT_EQ(r.flagged[1].source_label, "Copilot (web) via Firefox");
  EXPECT_EQ(r.flagged[1].source_emoji, "\U0001F916");
  EXPECT_EQ(r.flagged[1].timestamp_unix, std::optional<int64_t>(1700002000));
  EXPECT_EQ(r.flagged[2].prompt, kCasinoPrompt);
  EXPECT_EQ(r.flagged[2].timestamp_unix, std::nullopt);  // zero and negative times give none
  EXPECT_EQ(r.flagged[3].timestamp_unix, std::nullopt);
  EXPECT_TRUE(temp_folder_empty());
}

TEST_F(BrowserAiTracesTest, FirefoxProfilesWithNamesAtTheNameLimitAreRead) {
  // A profile folder's name may use up the file system's 255 bytes, or grow
  // to that when its invalid bytes are repaired (three bytes each): its copy
  // must still get a name, and each profile its own.
  const std::string profiles = "home/Library/Application Support/Firefox/Profiles/";
  const std::string long_name(240, 'p');
  std::string long_other = long_name;
  long_other.back() = 'q';
  const std::string invalid = std::string(80, '\xff') + ".default";
  const std::vector<std::string> names = {long_name, long_other, invalid, "short.default"};
  int64_t t = 1700000000;
  for (const std::string& name : names) {
    t_.mkdir(profiles + name);
    make_firefox_places(t_.path(profiles + name + "/places.sqlite"),
                        {{"https://claude.ai/chat/" + std::to_string(t), kDivorcePrompt, firefox_time(t)},
                         {"https://claude.ai/new", "", firefox_time(t - 1)}});
    ++t;
  }
  const PromptScanResult r = scan();
  EXPECT_EQ(r.total_prompts_scanned, 8u);
  ASSERT_EQ(r.flagged.size(), 4u);
  for (const PromptHit& hit : r.flagged) EXPECT_EQ(hit.source_label, "Claude (web) via Firefox");
  EXPECT_TRUE(temp_folder_empty());

  // The same through the command (one finding: equal prompts are kept once).
  const auto run = corvane::testing::run_invoke("classify_ai_prompts");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("\"total_prompts_scanned\":8,"), std::string::npos) << run.out;
  EXPECT_TRUE(temp_folder_empty());
}

TEST_F(BrowserAiTracesTest, DamagedStoresAreSkippedAndTheirSnapshotsRemoved) {
  t_.write(std::string(kChrome) + "/History", std::string(4096, 'x'));  // opens, fails to prepare
  t_.mkdir("home/Library/Safari/History.db");                           // cannot be copied
  const std::string profiles = "home/Library/Application Support/Firefox/Profiles/";
  t_.write(profiles + "p1/places.sqlite", "");  // an empty store has no moz_places table
  t_.mkdir(profiles + "p2");
  make_firefox_places(t_.path(profiles + "p2/places.sqlite"),
                      {{"https://claude.ai/x", kDivorcePrompt, firefox_time(1700000000)}});
  const PromptScanResult r = scan();
  ASSERT_EQ(r.flagged.size(), 1u);
  EXPECT_EQ(r.flagged[0].source_label, "Claude (web) via Firefox");
  EXPECT_TRUE(temp_folder_empty());
}

TEST_F(BrowserAiTracesTest, UnreadableColumnsFollowTheRowRules) {
  t_.mkdir(kChrome);
  const std::string history = t_.path(std::string(kChrome) + "/History");
  make_chromium_history(history, {});
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(history.c_str(), &db), SQLITE_OK);
  exec_sql(db,
           "INSERT INTO urls(url,title,last_visit_time) VALUES"
           "(NULL,'x',5),"  // no URL: skipped
           "(CAST('https://claude.ai/a' AS BLOB),'" +
               std::string(kDivorcePrompt) +
               "',4),"  // blob URL: skipped
               "('https://claude.ai/b',CAST('" +
               std::string(kZoloftPrompt) +
               "' AS BLOB),3),"  // blob title: empty
               "('https://claude.ai/c','" +
               std::string(kCreditPrompt) + "','later')");  // text time: 0
  sqlite3_close(db);
  const PromptScanResult r = scan();
  EXPECT_EQ(r.total_prompts_scanned, 2u);
  ASSERT_EQ(r.flagged.size(), 1u);
  EXPECT_EQ(r.flagged[0].prompt, kCreditPrompt);
  EXPECT_EQ(r.flagged[0].timestamp_unix, std::nullopt);
}

TEST_F(BrowserAiTracesTest, AStopDuringHistoryRowsEndsTheWholeScan) {
  t_.mkdir(kChrome);
  make_chromium_history(t_.path(std::string(kChrome) + "/History"),
                        {{"https://claude.ai/1", kDivorcePrompt, webkit_time(1700000300)},
                         {"https://claude.ai/2", kZoloftPrompt, webkit_time(1700000200)},
                         {"https://claude.ai/3", kCreditPrompt, webkit_time(1700000100)}});
  t_.write(std::string(kChrome) + "/IndexedDB/https_claude.ai_0.indexeddb.leveldb/1.log",
           leveldb_bytes({kCasinoPrompt}));
  t_.mkdir(kBrave);
  t_.write(std::string(kBraveCache) + "/abc_0", simple_cache_entry("https://claude.ai/api", {kJobPrompt}));
  t_.mkdir("home/Library/Safari");
  make_safari_history(t_.path("home/Library/Safari/History.db"),
                      {{"https://claude.ai/s", kJobPrompt, safari_time(1700000000)}});

  // Readings: the Chrome test, row 1, row 2 (the rule holds).
  ClockPassingAt clock(2);
  const PromptScanResult r = scan(ScanDeadline::after(1000, &clock));
  EXPECT_EQ(r.total_prompts_scanned, 1u);
  EXPECT_EQ(r.total_files_scanned, 0u);
  ASSERT_EQ(r.flagged.size(), 1u);
  EXPECT_EQ(r.flagged[0].prompt, kDivorcePrompt);
  EXPECT_TRUE(temp_folder_empty());

  // A deadline already passed: nothing at all.
  const PromptScanResult none = scan(ScanDeadline{INT64_MIN / 2});
  EXPECT_EQ(none.total_prompts_scanned, 0u);
  EXPECT_TRUE(none.flagged.empty());

  // Without any browser, Safari or Firefox data the scan adds nothing.
  ScopedEnv empty_home("HOME", t_.mkdir("empty_home"));
  const PromptScanResult empty = scan();
  EXPECT_EQ(empty.total_prompts_scanned + empty.total_files_scanned + empty.flagged.size(), 0u);
}

}  // namespace
}  // namespace corvane
