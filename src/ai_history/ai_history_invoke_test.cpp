// The AI commands as the page sees them: run through the built
// corvane-invoke against fixture homes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai_history/test_fixtures.h"
#include "ai_history/user_temp_cache_dir.h"
#include "platform/fs.h"
#include "testing/invoke_runner.h"
#include "testing/temp_tree.h"

namespace corvane {
namespace {

using ai_test::make_link;
using ai_test::set_mtime;
using ai_test::stamp_tree;
using ai_test::tree_manifest;
using testing::run_invoke;
using testing::ScopedEnv;
using testing::shell_quote;
using testing::slurp;
using testing::TempTree;

constexpr int64_t kBase = 1'690'000'000;

std::string entry(const std::string& key, const std::string& label, const std::string& icon, bool installed,
                  const std::string& path, uint64_t bytes, uint64_t count, const std::string& last,
                  const std::string& notes) {
  return R"({"key":")" + key + R"(","label":")" + label + R"(","icon":")" + icon +
         R"(","installed":)" + (installed ? "true" : "false") + R"(,"data_path":)" +
         (path.empty() ? "null" : "\"" + path + "\"") + R"(,"disk_bytes":)" + std::to_string(bytes) +
         R"(,"conversation_count":)" + std::to_string(count) + R"(,"last_active_unix":)" + last +
         R"(,"notes":[)" + notes + "]}";
}

TEST(AiHistoryInvoke, ScanReportsTheFixtureHomesToolsAndEvents) {
  TempTree t;
  const std::string home = t.mkdir("home"), roaming = t.mkdir("roaming"), local = t.mkdir("local");
  // Claude Code: three sessions under projects, one elsewhere, a linked folder.
  t.write("home/.claude/projects/proj-a/s1.jsonl", std::string(10, 'a'));
  t.write("home/.claude/projects/proj-a/s2.jsonl", std::string(20, 'b'));
  t.write("home/.claude/projects/proj-b/s3.jsonl", std::string(30, 'c'));
  t.write("home/.claude/projects/proj-b/notes.JSONL", std::string(4, 'd'));
  t.write("home/.claude/todos/t.jsonl", std::string(3, 'e'));
  t.write("home/.claude/settings.json", std::string(5, 'f'));
  t.write("outside/many.jsonl", std::string(7000, 'x'));
  make_link(t.path("outside"), t.path("home/.claude/projects/linked"));
  // Claude Desktop and Cursor under APPDATA; ChatGPT and VS Code absent.
  t.write("roaming/Claude/Local Storage/leveldb/000003.log", std::string(100, 'g'));
  t.write("roaming/Cursor/User/globalStorage/state.vscdb", std::string(40, 'h'));
  // Chrome's IndexedDB: two stores of one AI site and one other site.
  const std::string idb = "local/Google/Chrome/User Data/Default/IndexedDB";
  t.write(idb + "/https_chatgpt.com_0.indexeddb.leveldb/000003.log", std::string(64, 'i'));
  t.write(idb + "/https_chatgpt.com_0.indexeddb.blob/1/00/7", std::string(16, 'j'));
  t.write(idb + "/https_news.example_0.indexeddb.leveldb/LOG", std::string(1000, 'k'));

  stamp_tree(t.root(), kBase);
  set_mtime(t.path("home/.claude/projects/proj-b/s3.jsonl"), kBase + 300);
  set_mtime(t.path("home/.claude/projects/linked"), kBase + 400);  // a link's own time counts
  set_mtime(t.path("outside/many.jsonl"), kBase + 9999);             // what it points to does not
  set_mtime(t.path("roaming/Claude/Local Storage"), kBase + 50);
  set_mtime(t.path(idb + "/https_chatgpt.com_0.indexeddb.blob/1/00/7"), kBase + 70);
  set_mtime(t.path(idb + "/https_news.example_0.indexeddb.leveldb/LOG"), kBase + 5000);

  ScopedEnv h("HOME", home), a("APPDATA", roaming), l("LOCALAPPDATA", local);
  const std::string events = t.path("events.jsonl");
  auto r = run_invoke("scan_ai_history --events " + shell_quote(events));
  ASSERT_EQ(r.exit_code, 0) << r.err;

  const std::string expected =
      R"({"tools":[)" +
      entry("claude_code", "Claude Code (CLI)", "🤖", true, home + "/.claude", 72, 3, std::to_string(kBase + 400), "") +
      "," +
      entry("claude_desktop", "Claude Desktop", "💬", true, roaming + "/Claude", 100, 0, std::to_string(kBase + 50), "") +
      "," + entry("chatgpt", "ChatGPT Desktop", "💭", false, "", 0, 0, "null", "") + "," +
      entry("cursor", "Cursor IDE", "📝", true, roaming + "/Cursor", 40, 0, std::to_string(kBase), "") + "," +
      entry("vscode_copilot", "VS Code (Copilot)", "📘", false, "", 0, 0, "null", "") + "," +
      entry("browser_ai_cache", "Browser-cached AI sites", "🌐", true, t.path(idb), 80, 2, std::to_string(kBase + 70),
            R"("2 AI-tool IndexedDB stores: chatgpt.com, chatgpt.com")") +
      R"(],"total_disk_bytes":292,"total_conversations":5,"installed_count":4})";
  EXPECT_EQ(r.out, expected + "\n");

  EXPECT_EQ(slurp(events),
            R"({"stage":"ai_history","status":"started","label":"AI conversation caches"})"
            "\n"
            R"J({"stage":"ai_history","status":"active","label":"Claude Code (CLI)","path":"App data dir"})J"
            "\n"
            R"({"stage":"ai_history","status":"active","label":"Claude Desktop","path":"App data dir"})"
            "\n"
            R"({"stage":"ai_history","status":"active","label":"ChatGPT Desktop","path":"App data dir"})"
            "\n"
            R"({"stage":"ai_history","status":"active","label":"Cursor IDE","path":"App data dir"})"
            "\n"
            R"J({"stage":"ai_history","status":"active","label":"VS Code (Copilot)","path":"App data dir"})J"
            "\n"
            R"({"stage":"ai_history","status":"active","counts":{"files":5}})"
            "\n"
            R"({"stage":"ai_history","status":"done"})"
            "\n");
}

TEST(AiHistoryInvoke, EstimateEqualsWhatClearingFreesAndNothingElseChanges) {
  // Clearing would also reach the machine's own per-user temporary caches.
  if (user_temp_cache_dir()) GTEST_SKIP() << "this machine has a per-user temporary cache folder";
  TempTree t;
  const std::string home = t.mkdir("home");
  const std::string caches = "home/Library/Caches/";
  const std::vector<std::string> listed = {
      "com.openai.chat", "ChatGPTHelper", "Claude", "Cursor", "Perplexity", "com.todesktop.230313mzl4w4u92",
      "ai.perplexity.mac"};
  uint64_t n = 1;
  for (const std::string& name : listed) {
    t.write(caches + name + "/Cache.db", std::string(100 * n, 'c'));
    t.write(caches + name + "/fsCachedData/" + std::to_string(n), std::string(n, 'd'));
    t.write(caches + name + "/deep/er/still/zero", "");
    t.mkdir(caches + name + "/empty");
    ++n;
  }
  // Outside the listed folders: neighbours, look-alikes and link targets.
  t.write(caches + "com.apple.Safari/Cache.db", std::string(500, 's'));
  t.write(caches + "ClaudeHelper/keep", "not listed");
  t.write("home/Library/Application Support/Claude/config.json", "{}");
  t.write("home/Library/WebKit/com.openai.chat/WebsiteData/x", "webkit");
  t.write("home/documents/thesis.txt", "irreplaceable");
  make_link(t.path("home/documents"), t.path(caches + "Claude/docs"));
  make_link(t.path("home/documents/thesis.txt"), t.path(caches + "Cursor/thesis"));
  make_link(t.path(caches + "com.apple.Safari"), t.path(caches + "Perplexity/deep/safari"));

  auto inside_listed = [&](const std::string& p) {
    for (const std::string& name : listed) {
      const std::string folder = t.path(caches + name);
      if (p.rfind(folder + "/", 0) == 0) return true;
    }
    return false;
  };
  auto folders_of = [&] {
    std::vector<std::string> dirs;
    for (const auto& p : ai_test::tree_paths(t.root())) {
      auto m = link_metadata(p);
      if (m && m->is_dir) dirs.push_back(p);
    }
    return dirs;
  };
  const std::string rest_before = tree_manifest(t.root(), inside_listed);
  const std::vector<std::string> dirs_before = folders_of();

  ScopedEnv h("HOME", home);
  auto estimate = run_invoke("estimate_ai_cache_size");
  ASSERT_EQ(estimate.exit_code, 0) << estimate.err;
  // 100 * (1 + ... + 7) bytes of Cache.db and 1 + ... + 7 bytes of fsCachedData.
  EXPECT_EQ(estimate.out, "2828\n");

  auto clear = run_invoke("clear_ai_caches '{}'");
  ASSERT_EQ(clear.exit_code, 0) << clear.err;
  std::string paths;
  for (const std::string& name : listed) paths += (paths.empty() ? "\"" : ",\"") + t.path(caches + name) + "\"";
  EXPECT_EQ(clear.out, R"({"bytes_freed":2828,"files_deleted":21,"dirs_cleared":7,"paths_cleared":[)" + paths + "]}\n");

  auto again = run_invoke("clear_ai_caches");
  EXPECT_EQ(again.out, R"({"bytes_freed":0,"files_deleted":0,"dirs_cleared":0,"paths_cleared":[]})"
                       "\n");
  EXPECT_EQ(run_invoke("estimate_ai_cache_size").out, "0\n");

  EXPECT_EQ(folders_of(), dirs_before);
  EXPECT_EQ(tree_manifest(t.root(), inside_listed), rest_before);
  for (const char* link : {"Claude/docs", "Cursor/thesis", "Perplexity/deep/safari"}) {
    auto m = link_metadata(t.path(caches + link));
    EXPECT_TRUE(m && m->is_link) << link;
  }
}

}  // namespace
}  // namespace corvane
