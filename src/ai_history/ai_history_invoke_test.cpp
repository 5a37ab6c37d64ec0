// The AI commands as the page sees them: run through the built
// corvane-invoke against fixture homes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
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
using ai_test::count_below;
using ai_test::make_deep_tree;
using testing::invoke_path;
using testing::run_invoke;
using testing::run_invoke_after;
using testing::ScopedEnv;
using testing::shell_quote;
using testing::slurp;
using testing::TempTree;

// Every fixture file and folder is first stamped with this time; offsets from it mark which
// entries' times should win or be ignored.
constexpr int64_t kBase = 1'690'000'000;

// Builds one tool entry's expected JSON text in the writer's key order. An empty path becomes
// null, `last` goes in as written (digits or "null"), and `notes` is the raw inside of the list.
// Nothing is escaped, so the inputs must need no escaping.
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
  // Reached only through the link below, so its 7000 bytes and its session must stay uncounted.
  t.write("outside/many.jsonl", std::string(7000, 'x'));
  // The link at projects/linked points at outside.
  make_link(t.path("outside"), t.path("home/.claude/projects/linked"));
  // Claude Desktop and Cursor under APPDATA; ChatGPT and VS Code absent.
  t.write("roaming/Claude/Local Storage/leveldb/000003.log", std::string(100, 'g'));
  t.write("roaming/Cursor/User/globalStorage/state.vscdb", std::string(40, 'h'));
  // Chrome's IndexedDB: two stores of one AI site and one other site.
  const std::string idb = "local/Google/Chrome/User Data/Default/IndexedDB";
  // Both of chatgpt.com's stores, leveldb and blob, match an AI word; news.example matches none.
  t.write(idb + "/https_chatgpt.com_0.indexeddb.leveldb/000003.log", std::string(64, 'i'));
  t.write(idb + "/https_chatgpt.com_0.indexeddb.blob/1/00/7", std::string(16, 'j'));
  t.write(idb + "/https_news.example_0.indexeddb.leveldb/LOG", std::string(1000, 'k'));

  // Sets every time to kBase, so only the overrides below can raise an entry's newest time.
  stamp_tree(t.root(), kBase);
  set_mtime(t.path("home/.claude/projects/proj-b/s3.jsonl"), kBase + 300);
  set_mtime(t.path("home/.claude/projects/linked"), kBase + 400);  // a link's own time counts
  set_mtime(t.path("outside/many.jsonl"), kBase + 9999);             // what it points to does not
  // A folder's own time counts: Claude Desktop's newest is kBase+50 while its only file stays at
  // kBase.
  set_mtime(t.path("roaming/Claude/Local Storage"), kBase + 50);
  set_mtime(t.path(idb + "/https_chatgpt.com_0.indexeddb.blob/1/00/7"), kBase + 70);
  // Newer than anything else, but it sits in a non-AI store, so the browser entry's time stays at
  // kBase+70.
  set_mtime(t.path(idb + "/https_news.example_0.indexeddb.leveldb/LOG"), kBase + 5000);

  ScopedEnv h("HOME", home), a("APPDATA", roaming), l("LOCALAPPDATA", local);
  const std::string events = t.path("events.jsonl");
  // The invoke process inherits the variables set above; --events makes it write each progress
  // event to that file as a JSON line.
  auto r = run_invoke("scan_ai_history --events " + shell_quote(events));
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // The browser entry counts 64+16 = 80 bytes and one conversation per store. Its note lists a
  // host for each store, so chatgpt.com appears twice.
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

  // Raw strings holding "(CLI)" or "(Copilot)" before a quote use the J delimiter, since `)"`
  // would end a plain raw string. There are five active events, one per probed tool, because every
  // base is set; the browser entry sends none, and the counts event carries the 5 conversations.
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

// Clearing must free exactly the estimated bytes and delete only files inside the seven listed
// folders. It must keep every folder and leave links and everything outside those folders
// unchanged.
TEST(AiHistoryInvoke, EstimateEqualsWhatClearingFreesAndNothingElseChanges) {
  // Clearing would also reach the machine's own per-user temporary caches.
  if (user_temp_cache_dir()) GTEST_SKIP() << "this machine has a per-user temporary cache folder";
  TempTree t;
  const std::string home = t.mkdir("home");
  const std::string caches = "home/Library/Caches/";
  // The seven folder names the test expects clearing to report in paths_cleared, in this order.
  const std::vector<std::string> listed = {
      "com.openai.chat", "ChatGPTHelper", "Claude", "Cursor", "Perplexity", "com.todesktop.230313mzl4w4u92",
      "ai.perplexity.mac"};
  // Folder n (1 to 7) gets a 100n-byte Cache.db, an n-byte file under fsCachedData, an empty file
  // three folders down and an empty folder. That is three files per folder, 21 in all.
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
  // ClaudeHelper shares a prefix with Claude but is not listed, so it must survive.
  t.write(caches + "ClaudeHelper/keep", "not listed");
  t.write("home/Library/Application Support/Claude/config.json", "{}");
  t.write("home/Library/WebKit/com.openai.chat/WebsiteData/x", "webkit");
  t.write("home/documents/thesis.txt", "irreplaceable");
  // Links inside listed folders point to a documents folder, a file and another cache folder;
  // clearing must neither follow nor delete them.
  make_link(t.path("home/documents"), t.path(caches + "Claude/docs"));
  make_link(t.path("home/documents/thesis.txt"), t.path(caches + "Cursor/thesis"));
  make_link(t.path(caches + "com.apple.Safari"), t.path(caches + "Perplexity/deep/safari"));

  // True only for paths strictly below a listed folder: the "/" after the name keeps
  // ClaudeHelper/keep, and the folder itself, outside.
  auto inside_listed = [&](const std::string& p) {
    for (const std::string& name : listed) {
      const std::string folder = t.path(caches + name);
      if (p.rfind(folder + "/", 0) == 0) return true;
    }
    return false;
  };
  // Lists every path whose own metadata, with links not followed, says folder, so the three links
  // are never listed.
  auto folders_of = [&] {
    std::vector<std::string> dirs;
    for (const auto& p : ai_test::tree_paths(t.root())) {
      auto m = link_metadata(p);
      if (m && m->is_dir) dirs.push_back(p);
    }
    return dirs;
  };
  // A manifest of everything outside the listed folders, checked for changes at the end.
  const std::string rest_before = tree_manifest(t.root(), inside_listed);
  const std::vector<std::string> dirs_before = folders_of();

  ScopedEnv h("HOME", home);
  auto estimate = run_invoke("estimate_ai_cache_size");
  ASSERT_EQ(estimate.exit_code, 0) << estimate.err;
  // 100 * (1 + ... + 7) bytes of Cache.db and 1 + ... + 7 bytes of fsCachedData.
  EXPECT_EQ(estimate.out, "2828\n");

  // Run here with an empty JSON argument and below with none; both forms are accepted.
  auto clear = run_invoke("clear_ai_caches '{}'");
  ASSERT_EQ(clear.exit_code, 0) << clear.err;
  std::string paths;
  for (const std::string& name : listed) paths += (paths.empty() ? "\"" : ",\"") + t.path(caches + name) + "\"";
  // 21 files and 28*100+28 = 2828 bytes from seven folders, reported in listed order.
  EXPECT_EQ(clear.out, R"({"bytes_freed":2828,"files_deleted":21,"dirs_cleared":7,"paths_cleared":[)" + paths + "]}\n");

  // With no files left, nothing is freed and no folder is reported as cleared, though all seven
  // folders still exist.
  auto again = run_invoke("clear_ai_caches");
  EXPECT_EQ(again.out, R"({"bytes_freed":0,"files_deleted":0,"dirs_cleared":0,"paths_cleared":[]})"
                       "\n");
  EXPECT_EQ(run_invoke("estimate_ai_cache_size").out, "0\n");

  // Clearing deletes files only: even the empty and deep folders stay.
  EXPECT_EQ(folders_of(), dirs_before);
  EXPECT_EQ(tree_manifest(t.root(), inside_listed), rest_before);
  // Each link is still a link after clearing.
  for (const char* link : {"Claude/docs", "Cursor/thesis", "Perplexity/deep/safari"}) {
    auto m = link_metadata(t.path(caches + link));
    EXPECT_TRUE(m && m->is_link) << link;
  }
}

// Builds the expected clear_ai_caches output, with dirs_cleared equal to the number of paths
// listed.
std::string cleared(uint64_t bytes, uint64_t files, const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& p : paths) list += (list.empty() ? "\"" : ",\"") + p + "\"";
  return R"({"bytes_freed":)" + std::to_string(bytes) + R"(,"files_deleted":)" + std::to_string(files) +
         R"(,"dirs_cleared":)" + std::to_string(paths.empty() ? 0 : paths.size()) + R"(,"paths_cleared":[)" + list +
         "]}\n";
}

// A deep tree with a sibling folder at every level, cleared by a process
// allowed few open files: every file goes, whatever the depth, and the
// estimate made under the same limit equals what is freed. A link put in
// place of one sibling folder leads nowhere.
TEST(AiHistoryInvoke, ADeepTreeIsFullyClearedWithFewOpenFilesAllowed) {
  if (user_temp_cache_dir()) GTEST_SKIP() << "this machine has a per-user temporary cache folder";
  // The same tree is cleared under three open-file limits. At 16, a walk that held one folder open
  // per level would run out long before 1500 levels.
  for (int limit : {1024, 64, 16}) {
    SCOPED_TRACE("ulimit -n " + std::to_string(limit));
    TempTree t;
    const std::string home = t.mkdir("home"), claude = t.path("home/Library/Caches/Claude");
    // Returns the number of bytes the tree holds.
    uint64_t total = make_deep_tree(claude, 1500, 1, 1, 2);
    t.write("outside/keep", "outside the cache");
    // The chain folder 700 levels down, whose sibling "s" is swapped for a link to outside.
    std::string level700 = claude;
    for (int i = 0; i < 700; ++i) level700 += "/d";
    testing::remove_tree(level700 + "/s");
    make_link(t.path("outside"), level700 + "/s");
    // The removed sibling's two bytes are no longer in the cache.
    total -= 2;
    const std::string outside_before = tree_manifest(t.path("outside"));

    ScopedEnv h("HOME", home);
    // run_invoke_after runs this shell command first, so the limit holds in the invoke process for
    // both the estimate and the clearing.
    const std::string ulimit = "ulimit -n " + std::to_string(limit);
    auto estimate = run_invoke_after(ulimit, "estimate_ai_cache_size");
    ASSERT_EQ(estimate.exit_code, 0) << estimate.err;
    EXPECT_EQ(estimate.out, std::to_string(total) + "\n");
    auto clear = run_invoke_after(ulimit, "clear_ai_caches");
    ASSERT_EQ(clear.exit_code, 0) << clear.err;
    // All 2999 files go, and all of them come from the one Claude folder.
    EXPECT_EQ(clear.out, cleared(total, 2999, {claude}));
    // Counts by kind below the folder: no files, 2999 folders, and the one link at level 700,
    // which survives.
    EXPECT_EQ(count_below(claude, "f"), 0u);
    EXPECT_EQ(count_below(claude, "d"), 2999u);  // every folder stays
    EXPECT_EQ(count_below(claude, "l"), 1u);
    // The outside tree is unchanged, so the link was not followed.
    EXPECT_EQ(tree_manifest(t.path("outside")), outside_before);
  }
}

// A chain of folders far beyond the path length limit: the estimate, the
// clearing and the tool traces all reach its bottom.
TEST(AiHistoryInvoke, EstimateClearingAndToolTracesReachBeyondThePathLengthLimit) {
  if (user_temp_cache_dir()) GTEST_SKIP() << "this machine has a per-user temporary cache folder";
  // Kept past the block so the end can check that TempTree's removal reached the whole deep tree.
  std::string root;
  {
    TempTree t;
    root = t.root();
    const std::string home = t.mkdir("home"), cursor = t.path("home/Library/Caches/Cursor");
    // A chain of 3000 folders under Cursor's cache, holding 3000 bytes in all.
    ASSERT_EQ(make_deep_tree(cursor, 3000, 1), 3000u);
    // Under projects, a chain holding 3000 s.jsonl files and 6000 bytes; with settings.json's 2
    // bytes, Claude Code totals 6002.
    ASSERT_EQ(make_deep_tree(t.path("home/.claude/projects"), 3000, 2, false, 0, "s.jsonl"), 6000u);
    t.write("home/.claude/settings.json", "{}");

    // Without APPDATA and LOCALAPPDATA only Claude Code can be found, and it is tools[0] in the
    // fixed order.
    ScopedEnv h("HOME", home), a("APPDATA", std::nullopt), l("LOCALAPPDATA", std::nullopt);
    auto scan = run_invoke("scan_ai_history");
    ASSERT_EQ(scan.exit_code, 0) << scan.err;
    const auto report = nlohmann::json::parse(scan.out);
    EXPECT_EQ(report["tools"][0]["disk_bytes"], 6002u);
    EXPECT_EQ(report["tools"][0]["conversation_count"], 3000u);
    EXPECT_FALSE(report["tools"][0]["last_active_unix"].is_null());

    EXPECT_EQ(run_invoke("estimate_ai_cache_size").out, "3000\n");
    EXPECT_EQ(run_invoke("clear_ai_caches").out, cleared(3000, 3000, {cursor}));
    EXPECT_EQ(count_below(cursor, "f"), 0u);
    EXPECT_EQ(count_below(cursor, "d"), 3000u);
    EXPECT_EQ(run_invoke("estimate_ai_cache_size").out, "0\n");
  }
  // The message shows only on failure, when the root still exists.
  EXPECT_FALSE(link_metadata(root).ok()) << "the test's folder is left behind";
}

// Folders and files of other mounts inside the cache folders and a tool
// folder: a bind mount of a folder on the same file system (same device
// number), a tmpfs and a bind-mounted file. None is counted, entered or
// deleted. Runs in a private mount namespace, so nothing is left mounted.
TEST(AiHistoryInvoke, OtherMountsInsideTheFoldersAreNeitherCountedNorCleared) {
  if (user_temp_cache_dir()) GTEST_SKIP() << "this machine has a per-user temporary cache folder";
  TempTree t;
  const std::string probe = t.mkdir("probe");
  // A throwaway mount in a private namespace probes whether mounting is allowed; the namespace
  // ends with the command.
  if (std::system(("unshare -m --propagation private mount -t tmpfs -o size=64k none " + shell_quote(probe) +
                   " >/dev/null 2>&1")
                      .c_str()) != 0)
    GTEST_SKIP() << "mounting in a private mount namespace is not permitted here (needs root and unshare -m)";

  const std::string home = t.mkdir("home"), caches = "home/Library/Caches/";
  t.write("documents/thesis.txt", "irreplaceable");
  t.write("documents/notes/n.jsonl", std::string(1000, 'n'));
  t.write(caches + "Claude/a", std::string(10, 'a'));
  t.mkdir(caches + "Claude/docs");
  t.write(caches + "Cursor/b", std::string(20, 'b'));
  t.mkdir(caches + "Cursor/scratch");
  t.write(caches + "Perplexity/c", std::string(30, 'c'));
  // An empty file for the thesis to be bound onto.
  t.write(caches + "Perplexity/thesis", "");
  t.write("home/.claude/projects/p/s1.jsonl", std::string(5, 's'));
  t.mkdir("home/.claude/projects/shared");
  const std::string documents_before = tree_manifest(t.path("documents"));

  const std::string out = t.mkdir("out"), inv = shell_quote(invoke_path());
  // set -e stops the script at a failed mount, so the assert fails. set +e lets each invoke run
  // whatever the previous one did, and the final true makes the exit status zero once the mounts
  // are done.
  const std::string script =
      "set -e; cd " + shell_quote(t.root()) +
      "; mount --bind documents home/Library/Caches/Claude/docs"
      "; mount -t tmpfs -o size=64k none home/Library/Caches/Cursor/scratch"
      "; echo 123456789 > home/Library/Caches/Cursor/scratch/inside"
      "; mount --bind documents/thesis.txt home/Library/Caches/Perplexity/thesis"
      "; mount --bind documents home/.claude/projects/shared"
      "; set +e; export HOME=" + shell_quote(home) + "; unset APPDATA LOCALAPPDATA" +
      "; " + inv + " estimate_ai_cache_size > out/estimate" +
      "; " + inv + " clear_ai_caches > out/clear" +
      "; " + inv + " scan_ai_history > out/scan" +
      "; cat home/Library/Caches/Cursor/scratch/inside > out/scratch; true";
  ASSERT_EQ(std::system(("unshare -m --propagation private sh -c " + shell_quote(script)).c_str()), 0);

  // Only a, b and c count: 10+20+30 = 60. The bind-mounted documents, the tmpfs file and the bound
  // thesis add nothing.
  EXPECT_EQ(slurp(out + "/estimate"), "60\n");
  // Three files are deleted; the bind-mounted thesis file is a mount point and stays.
  EXPECT_EQ(slurp(out + "/clear"), cleared(60, 3, {t.path(caches + "Claude"), t.path(caches + "Cursor"),
                                                  t.path(caches + "Perplexity")}));
  // The tmpfs file survives, so clearing did not enter that mount.
  EXPECT_EQ(slurp(out + "/scratch"), "123456789\n");
  EXPECT_EQ(tree_manifest(t.path("documents")), documents_before);
  const auto report = nlohmann::json::parse(slurp(out + "/scan"));
  // Only s1.jsonl's 5 bytes and one session count; the 1000-byte n.jsonl under the bind at
  // projects/shared is left out.
  EXPECT_EQ(report["tools"][0]["disk_bytes"], 5u);
  EXPECT_EQ(report["tools"][0]["conversation_count"], 1u);
}

}  // namespace
}  // namespace corvane
