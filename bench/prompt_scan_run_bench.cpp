// One whole `classify_ai_prompts` run, with its real 8-second budget, on a
// large synthetic profile: how many bytes it reads before the deadline ends
// it, and how far through its sources it got.
//
// The profile (under a temporary HOME) holds Claude desktop's IndexedDB, the
// Claude and Cursor cache folders, and a Chrome profile with History,
// thousands of IndexedDB files, Local Storage files and thousands of HTTP
// cache entries; file sizes cycle from 48 KiB to just under 50 MiB, and some
// cache entries are just over. Contents are mixed binary and text. Files are
// hard links to a few distinct contents, so the profile's logical size (tens
// of GB) needs little disk and the reads come from the page cache: the
// figure is the scan's own speed, not the disk's. Each source also holds one
// small file with sensitive prompts, so the findings show which sources the
// run reached. Bytes read are the process's read() byte count
// (/proc/self/io "rchar") across the run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ai_prompts/prompt_scan_run.h"
#include "mixed_bytes.h"
#include "platform/fs.h"
#include "testing/temp_tree.h"

namespace {

using corvane::testing::ScopedEnv;
using corvane::testing::TempTree;

const std::vector<size_t> kSizes = {48u << 10, 300u << 10, 1536u << 10, 6u << 20, (50u << 20) - 4096};

uint64_t read_bytes_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void link_file(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) std::perror(to.c_str());
}

std::string cache_entry(const std::string& url, const std::string& body) {
  const std::string key = "1/0/_dk_" + url + " " + url + " " + url;
  std::string out;
  auto put = [&out](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  put(0xfcfb6d1ba7725c30ULL, 8);
  put(5, 4);
  put(key.size(), 4);
  put(0, 4);
  return out + key + body;
}

struct Profile {
  TempTree tree;
  uint64_t logical_bytes = 0;
  uint64_t files = 0;

  // `count` hard links in `dir` named by `name(i)`, cycling through `sources`.
  void links(const std::string& dir, int count, const std::vector<std::string>& sources,
             const std::function<std::string(int)>& name) {
    tree.mkdir(dir);
    for (int i = 0; i < count; ++i) {
      const std::string& src = sources[static_cast<size_t>(i) % sources.size()];
      link_file(src, tree.path(dir + "/" + name(i)));
      logical_bytes += corvane::metadata(src)->size;
      ++files;
    }
  }
};

void build_profile(Profile& p) {
  const auto& plain = corvane::bench::kPlainSentences;
  std::vector<std::string> stores, entries;
  for (size_t i = 0; i < kSizes.size(); ++i) {
    const std::string s = p.tree.path("src/store" + std::to_string(i));
    p.tree.mkdir("src");
    write_file(s, corvane::bench::mixed_bytes(kSizes[i], plain, i + 1));
    stores.push_back(s);
    const std::string e = p.tree.path("src/entry" + std::to_string(i));
    write_file(e, cache_entry("https://chatgpt.com/backend-api/conversation/" + std::to_string(i),
                              corvane::bench::mixed_bytes(kSizes[i], plain, i + 11)));
    entries.push_back(e);
  }
  const std::string over = p.tree.path("src/entry_over");
  write_file(over, cache_entry("https://claude.ai/api", corvane::bench::mixed_bytes((50u << 20) + 4096, plain, 99)));
  entries.push_back(over);
  // Sensitive prompts told apart per place, so that de-duplication keeps one of each.
  auto sensitive_for = [](const std::string& place) {
    std::vector<std::string> sentences;
    for (const auto& s : corvane::bench::kSensitiveSentences) sentences.push_back(s + " (" + place + ")");
    return corvane::bench::mixed_bytes(64u << 10, sentences, 7);
  };

  const std::string claude = "home/Library/Application Support/Claude/IndexedDB/https_claude.ai_0.indexeddb.leveldb";
  p.links(claude, 100, stores, [](int i) { return std::to_string(100000 + i) + ".ldb"; });
  p.tree.write(claude + "/000001.log", sensitive_for("claude desktop"));
  for (const char* app : {"Claude", "Cursor"}) {
    const std::string cache = std::string("home/Library/Caches/") + app;
    for (int d = 0; d < 10; ++d) {
      p.links(cache + "/Cache/d" + std::to_string(d), 10, stores, [](int i) { return "f" + std::to_string(i); });
    }
    p.tree.write(cache + "/sensitive", sensitive_for(app));
  }

  const std::string chrome = "home/AppData/Local/Google/Chrome/User Data/Default";
  p.tree.mkdir(chrome);
  {
    sqlite3* db = nullptr;
    sqlite3_open(p.tree.path(chrome + "/History").c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,"
                 "visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,"
                 "last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < 20000) "
                 "INSERT INTO urls(url,title,last_visit_time) SELECT "
                 "CASE WHEN i % 3 = 0 THEN 'https://claude.ai/chat/' || i ELSE 'https://example.com/' || i END, "
                 "CASE WHEN i % 1000 = 0 THEN 'What are the side effects of zoloft and is it safe for me, case ' || i "
                 "ELSE 'Can you tell me how to bake a loaf of bread, case ' || i END, 13350000000000000 + i "
                 "FROM n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  const char* sites[] = {"https_claude.ai_0",         "https_chatgpt.com_0", "https_gemini.google.com_0",
                         "https_www.perplexity.ai_0", "https_poe.com_0",     "https_copilot.microsoft.com_0"};
  for (const char* site : sites) {
    const std::string folder = chrome + "/IndexedDB/" + site + ".indexeddb.leveldb";
    p.links(folder, 700, stores, [](int i) { return std::to_string(200000 + i) + ".ldb"; });
    p.tree.write(folder + "/000001.log", sensitive_for(site));
  }
  p.links(chrome + "/Local Storage/leveldb", 200, stores, [](int i) { return std::to_string(300000 + i) + ".log"; });
  p.tree.write(chrome + "/Local Storage/leveldb/000001.log", sensitive_for("local storage"));
  p.links(chrome + "/Cache/Cache_Data", 3000, entries, [](int i) { return std::to_string(1000000 + i) + "_0"; });
  p.tree.write(chrome + "/Cache/Cache_Data/0000000001_0",
               cache_entry("https://claude.ai/api", sensitive_for("http cache")));
}

}  // namespace

int main(int argc, char** argv) {
  Profile profile;
  std::fprintf(stderr, "building the synthetic profile...\n");
  build_profile(profile);
  std::fprintf(stderr, "profile: %llu files, %.1f GB logical\n", static_cast<unsigned long long>(profile.files),
               static_cast<double>(profile.logical_bytes) / 1e9);
  ScopedEnv home("HOME", profile.tree.path("home"));

  benchmark::RegisterBenchmark(
      "classify_ai_prompts/synthetic_profile",
      [&](benchmark::State& state) {
        for (auto _ : state) {
          const uint64_t before = read_bytes_so_far();
          const auto start = std::chrono::steady_clock::now();
          const corvane::PromptScanResult r = corvane::classify_ai_prompts_blocking(nullptr, 500);
          const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
          const uint64_t read = read_bytes_so_far() - before;
          state.SetIterationTime(secs);
          state.counters["read_GB"] = static_cast<double>(read) / 1e9;
          state.counters["read_GBps"] = static_cast<double>(read) / 1e9 / secs;
          state.counters["files"] = static_cast<double>(r.total_files_scanned);
          state.counters["prompts"] = static_cast<double>(r.total_prompts_scanned);
          state.counters["flagged"] = static_cast<double>(r.flagged.size());
          std::map<std::string, int> sources;
          for (const auto& h : r.flagged) sources[h.source_label]++;
          std::string reached;
          for (const auto& [s, n] : sources) reached += "[" + s + "] ";
          state.SetLabel("reached: " + reached);
        }
      })
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(3)
      ->Unit(benchmark::kSecond);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
