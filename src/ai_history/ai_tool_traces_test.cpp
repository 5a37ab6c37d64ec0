/*
 * Tests scan_ai_history_in against home, APPDATA and LOCALAPPDATA folders built inside one
 * temporary tree. They check each entry's fields, the totals and the progress events, which a
 * RecordingApp captures as "scan-progress <json>" strings. The remaining tests check host parsing
 * from store names, the JSON writers' key order and null forms, and the icon for an unknown key.
 */
#include "ai_history/ai_tool_traces.h"

#include <gtest/gtest.h>

#include "ai_history/recording_app.h"
#include "ai_history/test_fixtures.h"
#include "lib/json_text.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using ai_test::make_link;
using ai_test::RecordingApp;
using ai_test::set_mtime;
using ai_test::stamp_tree;
using testing::TempTree;

// Relative to the temporary tree's root, matching LOCALAPPDATA at "local".
constexpr char kIdb[] = "local/Google/Chrome/User Data/Default/IndexedDB";

// A home, APPDATA and LOCALAPPDATA inside one temporary folder.
struct Bases {
  TempTree t;
  AiToolBases bases{t.mkdir("home"), t.mkdir("roaming"), t.mkdir("local")};
};

// Throws when the key is missing, so the test fails rather than reading an entry that is not
// there.
const AiToolEntry& tool(const AiHistoryReport& r, const std::string& key) {
  for (const auto& e : r.tools)
    if (e.key == key) return e;
  throw std::runtime_error("no tool " + key);
}

std::string ev(const std::string& payload) { return "scan-progress " + payload; }

// All three bases exist but hold no tool folders. Every folder path is known, so each of the five
// probes sends its active event, and all six entries are empty.
TEST(ScanAiHistory, NothingPresentStillReportsSixToolsAndFiveToolEvents) {
  Bases b;
  RecordingApp app;
  AiHistoryReport r = scan_ai_history_in(b.bases, &app);
  EXPECT_EQ(dump_json(write_ai_history_report(r)),
            R"J({"tools":[)J"
            R"J({"key":"claude_code","label":"Claude Code (CLI)","icon":"🤖","installed":false,"data_path":null,"disk_bytes":0,"conversation_count":0,"last_active_unix":null,"notes":[]},)J"
            R"J({"key":"claude_desktop","label":"Claude Desktop","icon":"💬","installed":false,"data_path":null,"disk_bytes":0,"conversation_count":0,"last_active_unix":null,"notes":[]},)J"
            R"J({"key":"chatgpt","label":"ChatGPT Desktop","icon":"💭","installed":false,"data_path":null,"disk_bytes":0,"conversation_count":0,"last_active_unix":null,"notes":[]},)J"
            R"J({"key":"cursor","label":"Cursor IDE","icon":"📝","installed":false,"data_path":null,"disk_bytes":0,"conversation_count":0,"last_active_unix":null,"notes":[]},)J"
            R"J({"key":"vscode_copilot","label":"VS Code (Copilot)","icon":"📘","installed":false,"data_path":null,"disk_bytes":0,"conversation_count":0,"last_active_unix":null,"notes":[]},)J"
            R"J({"key":"browser_ai_cache","label":"Browser-cached AI sites","icon":"🌐","installed":false,"data_path":null,"disk_bytes":0,"conversation_count":0,"last_active_unix":null,"notes":[]}],)J"
            R"J("total_disk_bytes":0,"total_conversations":0,"installed_count":0})J");
  EXPECT_EQ(app.events,
            (std::vector<std::string>{
                ev(R"J({"stage":"ai_history","status":"started","label":"AI conversation caches"})J"),
                ev(R"J({"stage":"ai_history","status":"active","label":"Claude Code (CLI)","path":"App data dir"})J"),
                ev(R"J({"stage":"ai_history","status":"active","label":"Claude Desktop","path":"App data dir"})J"),
                ev(R"J({"stage":"ai_history","status":"active","label":"ChatGPT Desktop","path":"App data dir"})J"),
                ev(R"J({"stage":"ai_history","status":"active","label":"Cursor IDE","path":"App data dir"})J"),
                ev(R"J({"stage":"ai_history","status":"active","label":"VS Code (Copilot)","path":"App data dir"})J"),
                ev(R"J({"stage":"ai_history","status":"active","counts":{"files":0}})J"),
                ev(R"J({"stage":"ai_history","status":"done"})J"),
            }));
}

// Without APPDATA the four APPDATA tools have no folder, so Cursor's file goes unseen; the events
// are started, Claude Code's active event, counts and done.
TEST(ScanAiHistory, WithoutAppdataOrHomeThoseToolsSendNoEvent) {
  Bases b;
  b.t.write("roaming/Cursor/x", "123");
  b.bases.appdata.reset();
  RecordingApp app;
  AiHistoryReport r = scan_ai_history_in(b.bases, &app);
  EXPECT_EQ(r.installed_count, 0u);
  EXPECT_FALSE(tool(r, "cursor").installed);
  ASSERT_EQ(app.events.size(), 4u);
  EXPECT_EQ(app.events[1], ev(R"J({"stage":"ai_history","status":"active","label":"Claude Code (CLI)","path":"App data dir"})J"));

  // Without home as well, Claude Code loses its event too.
  b.bases.home.reset();
  RecordingApp app2;
  scan_ai_history_in(b.bases, &app2);
  EXPECT_EQ(app2.events.size(), 3u);  // started, counts, done
}

// Claude Desktop holds 100+2 = 102 bytes, with its newest time 1.71e9 from config.json. VS Code
// holds 50 bytes plus the empty a.jsonl, and has no conversations because only claude_code counts
// them. The totals are 152 bytes over two installed tools.
TEST(ScanAiHistory, ProbedToolsReportSizeTimeAndPath) {
  Bases b;
  b.t.write("roaming/Claude/Local Storage/leveldb/000003.log", std::string(100, 'x'));
  b.t.write("roaming/Claude/config.json", "{}");
  b.t.write("roaming/Code/User/globalStorage/state.vscdb", std::string(50, 'y'));
  b.t.write("roaming/Code/a.jsonl", "");  // only Claude Code counts conversations
  stamp_tree(b.t.path("roaming"), 1'700'000'000);
  set_mtime(b.t.path("roaming/Claude/config.json"), 1'710'000'000);

  AiHistoryReport r = scan_ai_history_in(b.bases, nullptr);
  const AiToolEntry& claude = tool(r, "claude_desktop");
  EXPECT_TRUE(claude.installed);
  EXPECT_EQ(claude.data_path, b.t.path("roaming/Claude"));
  EXPECT_EQ(claude.disk_bytes, 102u);
  EXPECT_EQ(claude.last_active_unix, 1'710'000'000);
  EXPECT_EQ(claude.conversation_count, 0u);
  const AiToolEntry& code = tool(r, "vscode_copilot");
  EXPECT_EQ(code.disk_bytes, 50u);
  EXPECT_EQ(code.conversation_count, 0u);
  EXPECT_EQ(code.last_active_unix, 1'700'000'000);
  EXPECT_EQ(r.installed_count, 2u);
  EXPECT_EQ(r.total_disk_bytes, 152u);
  EXPECT_EQ(r.total_conversations, 0u);
}

TEST(ScanAiHistory, ClaudeCodeCountsUnderProjectsWhenPresent) {
  Bases b;
  b.t.write("home/.claude/projects/p1/s1.jsonl", "{}\n");
  b.t.write("home/.claude/projects/p2/s2.jsonl", "{}\n");
  b.t.write("home/.claude/projects/p2/x.JSONL", "{}\n");
  b.t.write("home/.claude/todos/t.jsonl", "{}\n");
  EXPECT_EQ(tool(scan_ai_history_in(b.bases, nullptr), "claude_code").conversation_count, 2u);

  testing::remove_tree(b.t.path("home/.claude/projects"));  // without it, the whole folder counts
  EXPECT_EQ(tool(scan_ai_history_in(b.bases, nullptr), "claude_code").conversation_count, 1u);
  b.t.write("home/.claude/projects", "a file");  // readable metadata: counted there, and holds none
  EXPECT_EQ(tool(scan_ai_history_in(b.bases, nullptr), "claude_code").conversation_count, 0u);

  // A "projects" link to a folder elsewhere is followed for the count only.
  testing::remove_tree(b.t.path("home/.claude/projects"));
  b.t.write("elsewhere/a/s3.jsonl", "{}\n");
  b.t.write("elsewhere/s4.jsonl", "{}\n");
  // The link takes the place of projects.
  make_link(b.t.path("elsewhere"), b.t.path("home/.claude/projects"));
  const AiToolEntry linked = tool(scan_ai_history_in(b.bases, nullptr), "claude_code");
  // s3, in a subfolder, and s4, at the top, both count.
  EXPECT_EQ(linked.conversation_count, 2u);
  EXPECT_EQ(linked.disk_bytes, 3u);  // todos/t.jsonl alone
}

// Only s.jsonl's 2 bytes and its one session count, and neither link adds bytes or a session. The
// folder link's own time, 1.65e9, beats the stamped 1.6e9, while its target's 1.9e9 is ignored.
TEST(ScanAiHistory, LinksInsideAToolFolderAddNothingButTheirTime) {
  Bases b;
  b.t.write("outside/big.jsonl", std::string(4096, 'x'));
  b.t.write("home/.claude/projects/p/s.jsonl", "12");
  make_link(b.t.path("outside"), b.t.path("home/.claude/projects/linked"));
  make_link(b.t.path("outside/big.jsonl"), b.t.path("home/.claude/projects/p/l.jsonl"));
  stamp_tree(b.t.path("home/.claude"), 1'600'000'000);
  set_mtime(b.t.path("outside/big.jsonl"), 1'900'000'000);
  set_mtime(b.t.path("home/.claude/projects/linked"), 1'650'000'000);

  const AiToolEntry e = tool(scan_ai_history_in(b.bases, nullptr), "claude_code");
  EXPECT_EQ(e.disk_bytes, 2u);
  EXPECT_EQ(e.conversation_count, 1u);
  EXPECT_EQ(e.last_active_unix, 1'650'000'000);
}

// Metadata alone makes it installed; with no folder to walk there are no bytes and no time.
TEST(ScanAiHistory, AToolFolderThatIsAFileIsInstalledButEmpty) {
  Bases b;
  b.t.write("roaming/ChatGPT", "not a folder");
  const AiToolEntry e = tool(scan_ai_history_in(b.bases, nullptr), "chatgpt");
  EXPECT_TRUE(e.installed);
  EXPECT_EQ(e.disk_bytes, 0u);
  EXPECT_EQ(e.last_active_unix, std::nullopt);
  EXPECT_EQ(e.data_path, b.t.path("roaming/ChatGPT"));
}

// The folder is found and tallied through the non-UTF-8 base, but its path cannot be text, so
// data_path is null.
TEST(ScanAiHistory, APathThatIsNotTextLeavesDataPathAbsent) {
  Bases b;
  std::string odd = b.t.mkdir("roaming/\xFF\xFE");
  b.t.write("roaming/\xFF\xFE/Cursor/a", "1234");
  b.bases.appdata = odd;
  const AiToolEntry e = tool(scan_ai_history_in(b.bases, nullptr), "cursor");
  EXPECT_TRUE(e.installed);
  EXPECT_EQ(e.data_path, std::nullopt);
  EXPECT_EQ(e.disk_bytes, 4u);
  EXPECT_EQ(dump_json(write_ai_tool_entry(e)).find(R"J("data_path":null)J") != std::string::npos, true);
}

// claude.ai's two stores give 10+20 = 30 bytes, two conversations and a newest time of 1.72e9 from
// the blob. example.com's later time and 999 bytes are left out.
TEST(ScanAiHistory, BrowserAiStoresAreCountedAndNamed) {
  Bases b;
  b.t.write(std::string(kIdb) + "/https_claude.ai_0.indexeddb.leveldb/000003.log", std::string(10, 'a'));
  b.t.write(std::string(kIdb) + "/https_claude.ai_0.indexeddb.blob/1/00/1", std::string(20, 'b'));
  b.t.write(std::string(kIdb) + "/https_www.example.com_0.indexeddb.leveldb/LOG", std::string(999, 'c'));
  stamp_tree(b.t.path("local"), 1'700'000'000);
  set_mtime(b.t.path(std::string(kIdb) + "/https_claude.ai_0.indexeddb.blob/1/00/1"), 1'720'000'000);
  set_mtime(b.t.path(std::string(kIdb) + "/https_www.example.com_0.indexeddb.leveldb/LOG"), 1'800'000'000);

  RecordingApp app;
  AiHistoryReport r = scan_ai_history_in(b.bases, &app);
  const AiToolEntry& e = tool(r, "browser_ai_cache");
  EXPECT_TRUE(e.installed);
  EXPECT_EQ(e.data_path, b.t.path(kIdb));
  EXPECT_EQ(e.disk_bytes, 30u);
  EXPECT_EQ(e.conversation_count, 2u);
  EXPECT_EQ(e.last_active_unix, 1'720'000'000);
  EXPECT_EQ(e.notes, std::vector<std::string>{"2 AI-tool IndexedDB stores: claude.ai, claude.ai"});
  EXPECT_EQ(r.total_conversations, 2u);
  EXPECT_EQ(r.installed_count, 1u);
  EXPECT_EQ(app.events.size(), 8u);  // no event of its own
  // The counts event comes seventh, after started and the five probe events.
  EXPECT_EQ(app.events[6], ev(R"J({"stage":"ai_history","status":"active","counts":{"files":2}})J"));
}

// "Perplexity-local-store" matches after lower-casing but has no https_ prefix, so it gives no
// host. Upper-case HTTPS_ is lower-cased first and so yields a host, and "https__chatgpt" yields
// an empty one. Each store holds the 3-byte file f.
TEST(ScanAiHistory, BrowserStoreNotesForOddNames) {
  struct Case {
    std::vector<std::string> stores;
    std::string note;
  } cases[] = {
      {{"Perplexity-local-store"}, "1 AI-tool IndexedDB stores: "},
      {{"HTTPS_GEMINI.GOOGLE.COM_0.indexeddb.leveldb"}, "1 AI-tool IndexedDB stores: gemini.google.com"},
      {{"https__chatgpt"}, "1 AI-tool IndexedDB stores: "},
  };
  for (const auto& c : cases) {
    Bases b;
    for (const auto& s : c.stores) b.t.write(std::string(kIdb) + "/" + s + "/f", "xyz");
    const AiToolEntry e = tool(scan_ai_history_in(b.bases, nullptr), "browser_ai_cache");
    EXPECT_EQ(e.notes, std::vector<std::string>{c.note}) << c.stores[0];
    EXPECT_EQ(e.disk_bytes, 3u);
  }
  // Two empty hosts: the hosts part is one separator between two empty items.
  Bases b;
  b.t.mkdir(std::string(kIdb) + "/https__openai_a");
  b.t.mkdir(std::string(kIdb) + "/https__openai_b");
  EXPECT_EQ(tool(scan_ai_history_in(b.bases, nullptr), "browser_ai_cache").notes,
            std::vector<std::string>{"2 AI-tool IndexedDB stores: , "});
}

// With no AI word the folder is there but not installed; with no LOCALAPPDATA it is not looked for
// at all.
TEST(ScanAiHistory, BrowserStoresWithoutAiWordsOrFolderLeaveTheEntryEmpty) {
  Bases b;
  b.t.write(std::string(kIdb) + "/https_www.example.com_0.indexeddb.leveldb/LOG", "abc");
  EXPECT_FALSE(tool(scan_ai_history_in(b.bases, nullptr), "browser_ai_cache").installed);
  b.bases.localappdata.reset();
  EXPECT_FALSE(tool(scan_ai_history_in(b.bases, nullptr), "browser_ai_cache").installed);
}

// The report comes out the same whether or not event delivery fails, and the failing app still
// records all eight events.
TEST(ScanAiHistory, DeliveryFailuresDoNotChangeTheReport) {
  Bases b;
  b.t.write("home/.claude/projects/p/s.jsonl", "12");
  RecordingApp failing(true), fine;
  EXPECT_EQ(dump_json(write_ai_history_report(scan_ai_history_in(b.bases, &failing))),
            dump_json(write_ai_history_report(scan_ai_history_in(b.bases, &fine))));
  EXPECT_EQ(failing.events.size(), 8u);
}

// The prefix must be exactly lower-case "https_", and the host may be empty.
TEST(IndexedDbOriginHost, TakesTheTextUpToTheNextUnderscore) {
  struct Case {
    const char* name;
    std::optional<std::string> host;
  } cases[] = {
      {"https_chatgpt.com_0.indexeddb.leveldb", "chatgpt.com"},
      {"https_claude.ai", "claude.ai"},
      {"https__x", ""},
      {"https_", ""},
      {"http_claude.ai_0.indexeddb.leveldb", std::nullopt},
      {"HTTPS_claude.ai_0", std::nullopt},
      {"chrome-extension_abc_0.indexeddb.leveldb", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(indexeddb_origin_host(c.name), c.host) << c.name;
  // Order and repeats are kept; "plain" has no host and is left out.
  EXPECT_EQ(collect_ai_cache_items({"https_a.com_0", "plain", "https_b.com_0", "https_a.com_1"}),
            (std::vector<std::string>{"a.com", "b.com", "a.com"}));
}

// Quotes in data_path come out escaped, and a negative time is written as it is.
TEST(AiToolEntryJson, WritesEveryFieldInOrder) {
  AiToolEntry e{"cursor", "Cursor IDE", "📝", true, "/h/\"q\"", 5, 0, -3, {"n1", "n2"}};
  EXPECT_EQ(dump_json(write_ai_tool_entry(e)),
            R"J({"key":"cursor","label":"Cursor IDE","icon":"📝","installed":true,"data_path":"/h/\"q\"",)J"
            R"J("disk_bytes":5,"conversation_count":0,"last_active_unix":-3,"notes":["n1","n2"]})J");
  // An absent path and time become null, and empty notes become an empty list.
  EXPECT_EQ(dump_json(write_ai_tool_entry(AiToolEntry{"other", "L", "📁", false, std::nullopt, 0, 0, std::nullopt, {}})),
            R"J({"key":"other","label":"L","icon":"📁","installed":false,"data_path":null,)J"
            R"J("disk_bytes":0,"conversation_count":0,"last_active_unix":null,"notes":[]})J");
}

// With no folder the probe sends no event, so a null app is enough here.
TEST(ProbeAiTool, UnknownKeyGetsTheFolderIcon) {
  EXPECT_EQ(probe_ai_tool("other", "Other", std::nullopt, nullptr).icon, "📁");
}

}  // namespace
}  // namespace corvane
