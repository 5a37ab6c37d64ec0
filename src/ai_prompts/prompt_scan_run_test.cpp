/*
 * Tests the prompt scan run at three levels. The JSON writer, `sort_prompt_findings`,
 * `finish_prompt_scan` and `utc_date_text` are tested on hand-built hits. Whole runs of
 * `classify_ai_prompts_blocking` use a fixture home whose HOME, TMPDIR and temporary-folder root
 * all point into one `TempTree`. The `classify_ai_prompts` command is also run as a separate
 * process. `PromptScanDeadlineTest` swaps in a clock that passes the deadline after a chosen
 * number of stop tests, which pins where each test sits in the run. Fixture helpers build
 * LevelDB-like files and Chromium histories holding known prompts.
 */
#include "ai_prompts/prompt_scan_run.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "ai_prompts/prompt_files.h"
#include "ai_prompts/prompt_test_fixtures.h"
#include "lib/json_text.h"
#include "platform/fs.h"
#include "testing/invoke_runner.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using namespace prompt_test;
using corvane::testing::ScopedEnv;
using corvane::testing::TempTree;
using nlohmann::json;

// The trailing slash lets file paths be appended directly to these two roots.
constexpr char kChatGptSupport[] = "home/Library/Application Support/com.openai.chat/";
constexpr char kClaudeIdb[] = "home/Library/Application Support/Claude/IndexedDB/";
// This one has no trailing slash, so files below it are joined with "/".
constexpr char kChrome[] = "home/AppData/Local/Google/Chrome/User Data/Default";

// 2024-01-01, 2024-02-01 and 2024-03-01, 00:00 UTC.
constexpr int64_t kJan = 1704067200, kFeb = 1706745600, kMar = 1709251200;

// Sets only the fields that sorting, deduplication and counting read. Label and category default
// to "L" and "C" so that tests which ignore them still produce counts.
PromptHit hit(std::string prompt, uint8_t score, std::optional<int64_t> ts = std::nullopt, std::string label = "L",
              std::string category = "C") {
  PromptHit h;
  h.prompt = std::move(prompt);
  h.score = score;
  h.timestamp_unix = ts;
  h.source_label = std::move(label);
  h.category = std::move(category);
  return h;
}

// Reduces hits to their prompt texts so that an order can be compared in one assertion.
std::vector<std::string> prompts_of(const std::vector<PromptHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.prompt);
  return out;
}

// Compares counts regardless of list order; if a name repeated, only its last count would be kept.
std::map<std::string, uint64_t> as_map(const std::vector<NameCount>& counts) {
  std::map<std::string, uint64_t> m;
  for (const auto& c : counts) m[c.name] = c.count;
  return m;
}

// True when no count exceeds the one before it; ties are allowed.
bool counts_descending(const std::vector<NameCount>& counts) {
  for (size_t i = 1; i < counts.size(); ++i) {
    if (counts[i - 1].count < counts[i].count) return false;
  }
  return true;
}

// A padded LevelDB-like file of at least 200 bytes holding `texts`.
std::string store_file(const std::vector<std::string>& texts) {
  std::string s = leveldb_bytes(texts);
  // Short contents are padded with NUL bytes to 256; longer contents are left as they are.
  if (s.size() < 256) s.resize(256, '\0');
  return s;
}

TEST(PromptRecordsTest, JsonFormsKeepFieldOrderAndWriteNulls) {
  // `\xFF` is invalid UTF-8; the expected text shows it written as U+FFFD rather than making the
  // writer fail.
  PromptHit h = hit("why \xFF", 8, 1700000000, "Claude (web) via Chrome", "Legal trouble");
  h.source = "browser_ai_history";
  h.source_emoji = "\U0001F4AC";
  h.project = "Web conversation title";
  h.category_emoji = "\u2696\uFE0F";
  h.reason = "r";
  PromptScanResult r;
  // The second hit leaves `project`, `timestamp_unix` and the emoji fields unset: the optionals
  // come out as null and the plain strings as "".
  r.flagged = {h, hit("x", 7)};
  r.total_prompts_scanned = 3;
  r.total_files_scanned = 2;
  // The writer keeps the count lists in the order given; it does not sort them.
  r.category_counts = {{"Legal trouble", 1}, {"C", 1}};
  r.source_counts = {{"L", 2}};
  EXPECT_EQ(write_prompt_scan_result(r),
            "{\"flagged\":[{\"source\":\"browser_ai_history\",\"source_label\":\"Claude (web) via Chrome\","
            "\"source_emoji\":\"\U0001F4AC\",\"project\":\"Web conversation title\",\"session_id\":null,"
            "\"prompt\":\"why \uFFFD\",\"timestamp_unix\":1700000000,\"category\":\"Legal trouble\","
            "\"category_emoji\":\"\u2696\uFE0F\",\"score\":8,\"reason\":\"r\"},"
            "{\"source\":\"\",\"source_label\":\"L\",\"source_emoji\":\"\",\"project\":null,\"session_id\":null,"
            "\"prompt\":\"x\",\"timestamp_unix\":null,\"category\":\"C\",\"category_emoji\":\"\",\"score\":7,"
            "\"reason\":\"\"}],\"total_prompts_scanned\":3,\"total_files_scanned\":2,"
            "\"category_counts\":[[\"Legal trouble\",1],[\"C\",1]],\"source_counts\":[[\"L\",2]]}");
}

TEST(SortPromptFindingsTest, ScoreThenNewestTimestampThenCollectionOrder) {
  std::vector<PromptHit> hits = {
      hit("a", 8),      hit("b", 8, 100), hit("c", 9),  hit("d", 8, 300), hit("e", 8),
      hit("f", 60, 50), hit("g", 8, 300), hit("h", 10), hit("i", 8, -5),
  };
  // Traced order: f (60), h (10), c (9). Among the 8s, d and g (both 300) keep collection order,
  // then b (100) and i (-5). a and e have no time and come last, in collection order.
  sort_prompt_findings(hits);
  EXPECT_EQ(prompts_of(hits), (std::vector<std::string>{"f", "h", "c", "d", "g", "b", "i", "a", "e"}));
}

TEST(FinishPromptScanTest, DropsRepeatedPromptsCountsThenCuts) {
  PromptScanResult r;
  r.flagged = {
      hit("same", 8, std::nullopt, "Claude (Mac app)", "Legal trouble"),
      hit("other", 7, std::nullopt, "Claude (Mac app)", "Job search"),
      hit("same", 8, 1700000000, "Claude (web) via Chrome", "Legal trouble"),  // sorts first: kept
      hit("same", 9, std::nullopt, "Cursor (cache)", "Therapy / mental health"),
      hit("third", 7, std::nullopt, "Cursor (cache)", "Job search"),
  };
  // After sorting: same/9, same/8 with a time, same/8, other/7, third/7. Dropping repeats leaves
  // same (Cursor), other and third, all counted before the cut to two.
  finish_prompt_scan(r, 2);
  ASSERT_EQ(r.flagged.size(), 2u);
  EXPECT_EQ(r.flagged[0].source_label, "Cursor (cache)");  // score 9 beats the timestamp
  EXPECT_EQ(r.flagged[0].prompt, "same");
  EXPECT_EQ(r.flagged[1].prompt, "other");
  // Counts cover all three kept findings, before the cut.
  EXPECT_EQ(as_map(r.category_counts),
            (std::map<std::string, uint64_t>{{"Therapy / mental health", 1}, {"Job search", 2}}));
  EXPECT_EQ(as_map(r.source_counts), (std::map<std::string, uint64_t>{{"Cursor (cache)", 2}, {"Claude (Mac app)", 1}}));
  EXPECT_TRUE(counts_descending(r.category_counts));
  EXPECT_TRUE(counts_descending(r.source_counts));

  // On equal score and time the copy collected first stays.
  PromptScanResult tie;
  tie.flagged = {hit("p", 8, std::nullopt, "first"), hit("p", 8, std::nullopt, "second")};
  // Both copies tie on every key, so the stable sort keeps "first" ahead and it is the copy
  // counted.
  finish_prompt_scan(tie, 0);
  EXPECT_TRUE(tie.flagged.empty());  // top_n 0 empties the list
  EXPECT_EQ(as_map(tie.source_counts), (std::map<std::string, uint64_t>{{"first", 1}}));
}

TEST(UtcDateTextTest, CivilDates) {
  EXPECT_EQ(utc_date_text(0), "1970-01-01");
  // 86399 is the last second of the first day and 86400 the first second of the next.
  EXPECT_EQ(utc_date_text(86399), "1970-01-01");
  EXPECT_EQ(utc_date_text(86400), "1970-01-02");
  // 951782400 lands on the leap day of a century year divisible by 400, which the era arithmetic
  // must keep.
  EXPECT_EQ(utc_date_text(951782400), "2000-02-29");
  EXPECT_EQ(utc_date_text(kMar), "2024-03-01");
  // The last second of a four-digit year; one second later the year grows to five digits, since
  // `%04lld` pads but never truncates.
  EXPECT_EQ(utc_date_text(253402300799), "9999-12-31");
  EXPECT_EQ(utc_date_text(253402300800), "10000-01-01");
  // At `INT64_MAX` no particular text is asserted, only that formatting yields something.
  EXPECT_FALSE(utc_date_text(INT64_MAX).empty());
}

TEST(PromptSourceDirsTest, TablesNameTheAppsFolders) {
  // These indexes pin the table order, which is the search order and so the collection order that
  // breaks ties in sorting.
  EXPECT_EQ(PROMPT_CACHE_DIRS[0].path, "Library/Caches/com.openai.chat");
  EXPECT_EQ(PROMPT_CACHE_DIRS[2].path, "Library/WebKit/com.openai.chat");
  EXPECT_EQ(PROMPT_CACHE_DIRS[4].path, "Library/WebKit/com.anthropic.claudefordesktop");
  EXPECT_EQ(PROMPT_CACHE_DIRS[6].label, "Perplexity (Mac app)");
  EXPECT_EQ(PROMPT_CACHE_DIRS[6].source, "perplexity_app_cache");
  EXPECT_EQ(PROMPT_TEMP_DIRS[2].path, kCursorBundleId);
  EXPECT_EQ(PROMPT_TEMP_DIRS[3].source, "perplexity_temp");
}

// A fixture home (HOME and TMPDIR inside a temporary folder) and a run on it.
class PromptScanRunTest : public ::testing::Test {
 protected:
  // `t_` is declared before the `ScopedEnv` members, so the tree exists before HOME and TMPDIR
  // point into it, and the variables are restored before the tree goes.
  PromptScanRunTest() : home_env_("HOME", t_.path("home")), tmp_env_("TMPDIR", t_.path("tmp")) {
    t_.mkdir("home");
    t_.mkdir("tmp");
    // The temporary-folder root is passed through the setup, not the environment.
    setup_.temp_folders_root = t_.path("var_folders");
  }

  // Without a clock of its own, the run's budget never runs out.
  PromptScanResult run(uint32_t top_n = 100, const MonotonicClock* clock = nullptr, AppHandle* app = nullptr) {
    // A caller's clock replaces `still_` only for this run; `setup_` holds whichever clock was set
    // last.
    setup_.clock = clock ? clock : &still_;
    return classify_ai_prompts_blocking(app, top_n, setup_);
  }

  // Writes each file under the ChatGPT support folder with the bytes "cipher" and sets its
  // modification time to the given Unix seconds.
  void encrypted_cache(const std::vector<std::pair<std::string, int64_t>>& files) {
    for (const auto& [rel, time] : files) {
      t_.write(kChatGptSupport + rel, "cipher");
      set_mtime(t_.path(kChatGptSupport + rel), time);
    }
  }

  TempTree t_;
  ScopedEnv home_env_, tmp_env_;
  PromptScanSetup setup_;
  StillClock still_;
};

TEST_F(PromptScanRunTest, EncryptedChatGptCacheIsOneFinding) {
  encrypted_cache({{"conversations-v3-abc/1.data", kFeb},
                   {"conversations-v3-abc/2.data", kJan},
                   {"conversations-v3-abc/3.DATA", kMar},       // not counted: case-sensitive
                   {"conversations-v3-abc/4.json", kMar},       // not counted
                   {"conversations-v3-abc/5.data/x", kMar},     // a folder named .data is counted
                   {"conversations-v3-/6.data", kMar - 86400},  // the bare prefix is accepted
                   {"Conversations-v3-x/7.data", kMar},         // not accepted: case differs
                   {"conversations-v2-x/8.data", kMar}});
  // The folder's time is set after its child is written, because creating x would otherwise leave
  // the folder with a newer time; the folder then counts like a .data file.
  set_mtime(t_.path(std::string(kChatGptSupport) + "conversations-v3-abc/5.data"), kJan + 86400);
  const PromptScanResult r = run();
  // The four counted entries are 1.data, 2.data, the 5.data folder and 6.data; the range runs from
  // 2.data's time to 6.data's.
  EXPECT_EQ(r.total_files_scanned, 4u);
  ASSERT_EQ(r.flagged.size(), 1u);
  const PromptHit& h = r.flagged[0];
  EXPECT_EQ(h.source, "chatgpt_desktop");
  EXPECT_EQ(h.source_label, "ChatGPT (Mac app)");
  EXPECT_EQ(h.source_emoji, "\U0001F4AD");
  EXPECT_EQ(h.project, std::optional<std::string>("Encrypted on-disk cache"));
  EXPECT_EQ(h.prompt,
            "4 ChatGPT conversations cached locally on this Mac (encrypted, 2024-01-01 \u2192 2024-02-29). Contents "
            "are unreadable without your account key \u2014 but the files exist and are recoverable if your device "
            "is compromised.");
  // Later entries such as 4.json and 3.DATA are not counted, so they do not move the timestamp.
  EXPECT_EQ(h.timestamp_unix, std::optional<int64_t>(kMar - 86400));
  EXPECT_EQ(h.category, "DEVICE CACHE");
  EXPECT_EQ(h.category_emoji, "\U0001F512");
  EXPECT_EQ(h.score, 60);
  EXPECT_EQ(h.reason, "On-disk encrypted conversation cache \u2014 exists locally, recoverable.");
  EXPECT_EQ(as_map(r.category_counts), (std::map<std::string, uint64_t>{{"DEVICE CACHE", 1}}));
}

TEST_F(PromptScanRunTest, EncryptedCacheTimesBefore1970GiveNoDates) {
  // Both times are negative: the count still reaches 2, but neither end of the range gets a date
  // and the finding has no timestamp.
  encrypted_cache({{"conversations-v3-a/1.data", -86400}, {"conversations-v3-a/2.data", -1}});
  const PromptScanResult r = run();
  ASSERT_EQ(r.flagged.size(), 1u);
  EXPECT_TRUE(
      r.flagged[0].prompt.starts_with("2 ChatGPT conversations cached locally on this Mac (encrypted, "
                                      "\u2014 \u2192 \u2014). "));
  EXPECT_EQ(r.flagged[0].timestamp_unix, std::nullopt);
}

TEST_F(PromptScanRunTest, ClaudeDesktopReadsLevelDbFilesOfClaudeFolders) {
  // The upper case in the site name still matches, because the folder name is lower-cased before
  // the search.
  const std::string site = std::string(kClaudeIdb) + "https_CLAUDE.ai_0.indexeddb.leveldb/";
  t_.write(site + "000003.log", store_file({kZoloftPrompt}));
  t_.write(site + "000004.LDB", store_file({kCasinoPrompt}));  // not read
  // A file of exactly `kMaxPromptFileBytes` is read; one byte more is not.
  make_sized_file(t_.path(site + "000005.ldb"), kMaxPromptFileBytes, store_file({kDivorcePrompt}));
  make_sized_file(t_.path(site + "000006.ldb"), kMaxPromptFileBytes + 1, store_file({kJobPrompt}));
  // `claude_desktop` lists only the site folder's own entries, so nothing below it is read.
  t_.write(site + "deeper/000007.ldb", store_file({kJobPrompt}));  // only one level is read
  // This site's name lacks "claude", so its log is skipped without being counted.
  t_.write(std::string(kClaudeIdb) + "https_other.app_0.indexeddb.leveldb/000003.log", store_file({kCreditPrompt}));
  const PromptScanResult r = run();
  // Only 000003.log and 000005.ldb are read, and each yields one prompt.
  EXPECT_EQ(r.total_files_scanned, 2u);
  EXPECT_EQ(r.total_prompts_scanned, 2u);
  ASSERT_EQ(r.flagged.size(), 2u);
  EXPECT_EQ(r.flagged[0].prompt, kZoloftPrompt);  // score 9 first
  EXPECT_EQ(r.flagged[1].prompt, kDivorcePrompt);
  EXPECT_EQ(r.flagged[0].source, "claude_desktop");
  EXPECT_EQ(r.flagged[0].source_label, "Claude (Mac app)");
}

TEST_F(PromptScanRunTest, CacheAndTemporaryFoldersAreWalked) {
  // One file for each kind of row: the ChatGPT and Perplexity cache rows, the Claude WebKit row,
  // and a Cursor folder in the temporary area. The deep paths show that the walks descend into
  // subfolders.
  t_.write("home/Library/Caches/com.openai.chat/Cache.db", store_file({kDivorcePrompt}));
  t_.write("home/Library/WebKit/com.anthropic.claudefordesktop/WebsiteData/x", store_file({kZoloftPrompt}));
  t_.write("home/Library/Caches/Perplexity/a/b/c", store_file({kCreditPrompt}));
  t_.write("var_folders/zz/abc123/C/com.todesktop.230313mzl4w4u92/blob", store_file({kCasinoPrompt}));
  const PromptScanResult r = run();
  EXPECT_EQ(r.total_files_scanned, 4u);
  std::map<std::string, std::string> by_prompt;
  // Indexing by prompt keeps these assertions independent of the ranking.
  for (const auto& h : r.flagged) by_prompt[h.prompt] = h.source + " | " + h.source_label + " | " + h.source_emoji;
  EXPECT_EQ(by_prompt[kDivorcePrompt], "chatgpt_app_cache | ChatGPT (Mac app cache) | \U0001F4AD");
  EXPECT_EQ(by_prompt[kZoloftPrompt], "claude_webkit | Claude (WebKit storage) | \U0001F4AC");
  EXPECT_EQ(by_prompt[kCreditPrompt], "perplexity_app_cache | Perplexity (Mac app) | \U0001F50D");
  EXPECT_EQ(by_prompt[kCasinoPrompt], "cursor_temp | Cursor (system temp) | \U0001F4DD");
}

// The stop rule at every test point of the run: a clock that reaches the
// deadline at a chosen reading shows where the run ends.
class PromptScanDeadlineTest : public PromptScanRunTest {
 protected:
  void SetUp() override {
    // One source of each kind, each with a single file except Claude desktop's two, so every stop
    // point has something left to cut.
    encrypted_cache({{"conversations-v3-a/1.data", kJan}});
    const std::string site = std::string(kClaudeIdb) + "https_claude.ai_0.indexeddb.leveldb/";
    t_.write(site + "000001.log", store_file({kZoloftPrompt}));
    t_.write(site + "000002.log", store_file({kDivorcePrompt}));
    // Setting the times fixes the reading order: 000001 is newer and is read first.
    set_mtime(t_.path(site + "000001.log"), kFeb);  // newest first
    set_mtime(t_.path(site + "000002.log"), kJan);
    t_.write("home/Library/Caches/ChatGPTHelper/f", store_file({kCreditPrompt}));
    t_.write("home/Library/Caches/Cursor/f", store_file({kJobPrompt}));
    t_.write("var_folders/zz/abc/C/com.openai.chat/f", store_file({kCasinoPrompt}));
    t_.write("var_folders/zz/abc/C/ai.perplexity.mac/f",
             store_file({"I am worried that my partner is cheating, how to know if my partner lies to me"}));
    t_.mkdir(kChrome);
    // A Chrome history row on a Claude address supplies the browser traces' one finding.
    make_chromium_history(t_.path(std::string(kChrome) + "/History"),
                          {{"https://claude.ai/1", "Is it normal to feel this embarrassing about my skin", 0}});
  }

  // The run with the clock passing the deadline after `readings` test points.
  std::vector<std::string> run_until(int64_t readings, PromptScanResult* out = nullptr) {
    ClockPassingAt clock(readings);
    PromptScanResult r = run(100, &clock);
    std::vector<std::string> sources;
    for (const auto& h : r.flagged) sources.push_back(h.source);
    // Sorting compares which sources contributed, not their ranking.
    std::sort(sources.begin(), sources.end());
    if (out) *out = std::move(r);
    return sources;
  }
};

TEST_F(PromptScanDeadlineTest, WithoutAStopEverySourceIsRead) {
  PromptScanResult r;
  // 1000 readings are never reached, so every source contributes.
  EXPECT_EQ(run_until(1000, &r),
            (std::vector<std::string>{"browser_ai_history", "chatgpt_desktop", "chatgpt_helper_cache", "chatgpt_temp",
                                      "claude_desktop", "claude_desktop", "cursor_app_cache", "perplexity_temp"}));
  // 1 encrypted file, 2 Claude logs, 2 cache files and 2 temporary files; the Chrome history adds
  // nothing to `total_files_scanned`.
  EXPECT_EQ(r.total_files_scanned, 1u + 2u + 2u + 2u);
}

TEST_F(PromptScanDeadlineTest, ADeadlineAlreadyPassedKeepsOnlyTheEncryptedCacheFinding) {
  PromptScanResult r;
  // The encrypted-cache count makes no stop test, so its finding and its one file survive a
  // deadline that has already passed at the start.
  EXPECT_EQ(run_until(0, &r), (std::vector<std::string>{"chatgpt_desktop"}));
  EXPECT_EQ(r.total_files_scanned, 1u);
  EXPECT_EQ(r.total_prompts_scanned, 0u);
}

TEST_F(PromptScanDeadlineTest, APassDuringClaudeDesktopEndsItTheFolderWalksAndTheBrowsers) {
  // Readings: the site folder, file 1, file 2 (the rule holds).
  PromptScanResult r;
  EXPECT_EQ(run_until(2, &r), (std::vector<std::string>{"chatgpt_desktop", "claude_desktop"}));
  EXPECT_EQ(r.flagged[1].prompt, kZoloftPrompt);  // the newest file was read
  // The two files counted are the encrypted one and the newest Claude log.
  EXPECT_EQ(r.total_files_scanned, 2u);
  EXPECT_EQ(as_map(r.category_counts),
            (std::map<std::string, uint64_t>{{"DEVICE CACHE", 1}, {"Therapy / mental health", 1}}));
}

TEST_F(PromptScanDeadlineTest, APassAmongTheCacheFoldersSkipsTheRestAndTheTemporaryFolders) {
  // Readings 1-3: Claude desktop. Then per cache row: the row test, then one per
  // folder of its walk (only existing folders are walked).
  // Row 1 (missing): 4. Row 2: 5, its folder 6. Row 3 (missing): 7 holds.
  EXPECT_EQ(run_until(6),
            (std::vector<std::string>{"chatgpt_desktop", "chatgpt_helper_cache", "claude_desktop", "claude_desktop"}));
  // The walk's own test before its folder holds: the row adds nothing.
  EXPECT_EQ(run_until(5), (std::vector<std::string>{"chatgpt_desktop", "claude_desktop", "claude_desktop"}));
}

TEST_F(PromptScanDeadlineTest, APassAmongTheTemporaryFoldersEndsThemAndTheBrowsersAddNothing) {
  // Claude desktop and the cache rows: 3 + 7 rows + 2 walked folders = 12.
  // Temporary row 1: 13, its folder 14; rows 2 and 3: 15, 16; row 4: 17 holds.
  EXPECT_EQ(run_until(16), (std::vector<std::string>{"chatgpt_desktop", "chatgpt_helper_cache", "chatgpt_temp",
                                                     "claude_desktop", "claude_desktop", "cursor_app_cache"}));
  // One reading more: row 4 and its folder are read, then the browsers' first
  // test (before Chrome) holds.
  EXPECT_EQ(run_until(18),
            (std::vector<std::string>{"chatgpt_desktop", "chatgpt_helper_cache", "chatgpt_temp", "claude_desktop",
                                      "claude_desktop", "cursor_app_cache", "perplexity_temp"}));
}

TEST_F(PromptScanRunTest, The500CapIsSoftAndCheckedAtTestPoints) {
  // One buffer of 600 distinct matching prompts: the extractor's test at the
  // 512th candidate finds 511 findings and stops; nothing after it runs.
  std::vector<std::string> texts;
  for (int i = 0; i < 600; ++i) texts.push_back(std::string(kDivorcePrompt) + " case " + std::to_string(i));
  t_.write("home/Library/Caches/Claude/big", leveldb_bytes(texts));
  t_.write("home/Library/Caches/Cursor/f", store_file({kJobPrompt}));
  // `top_n` 8 cuts `flagged`, while the category count keeps all 511 distinct prompts.
  const PromptScanResult r = run(8);
  EXPECT_EQ(r.total_prompts_scanned, 511u);
  EXPECT_EQ(r.flagged.size(), 8u);
  EXPECT_EQ(as_map(r.category_counts), (std::map<std::string, uint64_t>{{"Legal trouble", 511}}));
  // Only the Claude cache file is counted; the Cursor row is never walked.
  EXPECT_EQ(r.total_files_scanned, 1u);
}

TEST_F(PromptScanRunTest, SendsStartedActiveAndDoneEvents) {
  t_.write("home/Library/Caches/Cursor/f", store_file({kJobPrompt, kCasinoPrompt}));
  RecordingApp app;
  // Both prompts in the file are collected, but `top_n` 1 keeps one finding, and the active event
  // reports that kept count.
  const PromptScanResult r = run(1, nullptr, &app);
  ASSERT_EQ(r.flagged.size(), 1u);
  EXPECT_EQ(app.events, (std::vector<std::string>{
                            "scan-progress {\"stage\":\"ai_prompts\",\"status\":\"started\",\"label\":\"AI prompt "
                            "classifier\"}",
                            "scan-progress {\"stage\":\"ai_prompts\",\"status\":\"active\",\"counts\":{\"files\":1,"
                            "\"ai_prompts\":1}}",
                            "scan-progress {\"stage\":\"ai_prompts\",\"status\":\"done\"}",
                        }));
  RecordingApp failing;
  // Failed deliveries still record three attempts and leave the result unchanged.
  failing.fail_deliveries();
  EXPECT_EQ(run(1, nullptr, &failing).flagged.size(), 1u);  // failed deliveries change nothing
  EXPECT_EQ(failing.events.size(), 3u);
}

TEST_F(PromptScanRunTest, AnEmptyHomeGivesAnEmptyResultAndTheThreeEvents) {
  RecordingApp app;
  // An empty home with `top_n` 0: every list is empty and the totals are zero, yet all three
  // events are still sent.
  const PromptScanResult r = run(0, nullptr, &app);
  EXPECT_EQ(write_prompt_scan_result(r),
            "{\"flagged\":[],\"total_prompts_scanned\":0,\"total_files_scanned\":0,\"category_counts\":[],"
            "\"source_counts\":[]}");
  ASSERT_EQ(app.events.size(), 3u);
  EXPECT_EQ(app.events[1],
            "scan-progress {\"stage\":\"ai_prompts\",\"status\":\"active\",\"counts\":{\"files\":0,\"ai_prompts\":0}}");
}

// The command run headless on a fixture home: the answer and the events.
TEST_F(PromptScanRunTest, CommandAnswersWithRankedCountedFindingsOnePerPrompt) {
  // Three counted .data files in two folders; kMar is the latest, so it becomes the finding's
  // timestamp.
  encrypted_cache(
      {{"conversations-v3-a/1.data", kJan}, {"conversations-v3-a/2.data", kMar}, {"conversations-v3-b/3.data", kFeb}});
  t_.write(std::string(kClaudeIdb) + "https_claude.ai_0.indexeddb.leveldb/000003.log",
           store_file({kZoloftPrompt, kDivorcePrompt, kJobPrompt}));
  t_.write("home/Library/Caches/Claude/Cache.db", store_file({kDivorcePrompt, kCasinoPrompt}));
  t_.mkdir(kChrome);
  // The example.com row repeats the credit prompt on a non-AI site; only the two claude.ai rows
  // count as scanned prompts.
  make_chromium_history(t_.path(std::string(kChrome) + "/History"),
                        {{"https://claude.ai/chat/1", kDivorcePrompt, webkit_time(1700000000)},
                         {"https://claude.ai/chat/2", kCreditPrompt, webkit_time(1700000500)},
                         {"https://example.com/", kCreditPrompt, webkit_time(1700000900)}});
  const std::string events = t_.path("events.jsonl");

  // Runs the command as its own process with topN 8 and an events file, so both the answer and the
  // event lines come through the real command path.
  const auto run = corvane::testing::run_invoke("classify_ai_prompts " + corvane::testing::shell_quote("{\"topN\":8}") +
                                                " --events " + corvane::testing::shell_quote(events));
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json answer = json::parse(run.out);

  std::vector<std::string> order;
  for (const auto& h : answer["flagged"])
    order.push_back(h["source"].get<std::string>() + ": " + h["prompt"].get<std::string>().substr(0, 20));
  // Six distinct prompts remain once the divorce prompt's three copies collapse to the timed
  // browser one; topN 8 cuts nothing.
  EXPECT_EQ(order, (std::vector<std::string>{
                       "chatgpt_desktop: 3 ChatGPT conversati",
                       "claude_desktop: What are the side ef",      // 9
                       "browser_ai_history: How do I fix my cred",  // 8, newer visit
                       "browser_ai_history: I think I need a div",  // 8, older visit; the file copies go
                       "claude_desktop: Can you help me writ",      // 7, collected first
                       "claude_app_cache: What is the best onl",    // 7
                   }));
  const json& first = answer["flagged"][0];
  EXPECT_EQ(first["timestamp_unix"], kMar);
  EXPECT_TRUE(first["prompt"].get<std::string>().find("(encrypted, 2024-01-01 \u2192 2024-03-01)") !=
              std::string::npos);
  // Third place is the credit prompt's browser finding: score 8 with the newer visit.
  EXPECT_EQ(answer["flagged"][2]["source_label"], "Claude (web) via Chrome");
  EXPECT_EQ(answer["flagged"][2]["project"], "Web conversation title");
  EXPECT_EQ(answer["flagged"][1]["project"], nullptr);
  EXPECT_EQ(answer["flagged"][1]["session_id"], nullptr);

  EXPECT_EQ(answer["total_files_scanned"], 5);    // 3 cache entries, 1 store file, 1 cache file
  EXPECT_EQ(answer["total_prompts_scanned"], 7);  // 3 + 2 extracted matches, 2 AI-site history rows
  std::map<std::string, uint64_t> categories, sources;
  for (const auto& p : answer["category_counts"]) categories[p[0]] = p[1];
  for (const auto& p : answer["source_counts"]) sources[p[0]] = p[1];
  // Each category appears once, because the divorce prompt's three copies add Legal trouble a
  // single time.
  EXPECT_EQ(categories, (std::map<std::string, uint64_t>{{"DEVICE CACHE", 1},
                                                         {"Therapy / mental health", 1},
                                                         {"Debt / loans", 1},
                                                         {"Legal trouble", 1},
                                                         {"Job search", 1},
                                                         {"Gambling", 1}}));
  // Claude (Mac app) keeps two findings after losing its divorce copy to the browser finding,
  // which with the credit prompt also makes two.
  EXPECT_EQ(sources, (std::map<std::string, uint64_t>{{"ChatGPT (Mac app)", 1},
                                                      {"Claude (Mac app)", 2},
                                                      {"Claude (web) via Chrome", 2},
                                                      {"Claude (Mac app cache)", 1}}));
  // The two labels tied at 2 lead the list, as a descending order requires.
  EXPECT_EQ(answer["source_counts"][0][1], 2);
  EXPECT_EQ(answer["source_counts"][1][1], 2);

  // The events file holds the bare event objects, one per line; ai_prompts is 6, the number of
  // findings kept.
  EXPECT_EQ(corvane::testing::slurp(events),
            "{\"stage\":\"ai_prompts\",\"status\":\"started\",\"label\":\"AI prompt classifier\"}\n"
            "{\"stage\":\"ai_prompts\",\"status\":\"active\",\"counts\":{\"files\":5,\"ai_prompts\":6}}\n"
            "{\"stage\":\"ai_prompts\",\"status\":\"done\"}\n");
}

}  // namespace
}  // namespace corvane
