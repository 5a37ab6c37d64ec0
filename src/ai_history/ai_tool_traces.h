// AI tool traces: which AI tools keep local data, how much and how recent.
//
// `scan_ai_history` reports six tools in a fixed order: Claude Code (the
// ".claude" folder in the home folder), Claude Desktop, ChatGPT Desktop,
// Cursor and VS Code (their folders under APPDATA), and the IndexedDB stores
// that AI web sites left in Chrome's default profile (under LOCALAPPDATA).
// For each it tells whether the data is there, its size on disk, its
// conversation count where countable and its newest write time. It reads
// folder listings and metadata only, walking each folder once (folder_walks.h),
// never opens a file and never fails:
// whatever is missing or unreadable counts as not there or empty.
//
// Progress goes to the page as "scan-progress" events of stage "ai_history":
// started, one active event per probed tool whose folder path is known, an
// active event with `files` = total conversations, done.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/app_handle.h"
#include "lib/command_table.h"

namespace corvane {

struct AiToolEntry {
  std::string key;
  std::string label;
  std::string icon;
  bool installed = false;
  std::optional<std::string> data_path;
  uint64_t disk_bytes = 0;
  uint64_t conversation_count = 0;
  std::optional<int64_t> last_active_unix;
  std::vector<std::string> notes;
};

struct AiHistoryReport {
  std::vector<AiToolEntry> tools;
  uint64_t total_disk_bytes = 0;
  uint64_t total_conversations = 0;
  uint32_t installed_count = 0;
};

// Words that mark a lower-cased IndexedDB store name as an AI site's.
inline constexpr std::string_view AI_STORE_PATTERNS[] = {"claude", "openai", "anthropic",
                                                         "gemini", "perplexity", "chatgpt"};

// Where the tools' folders are based; none where unavailable.
struct AiToolBases {
  std::optional<std::string> home;
  std::optional<std::string> appdata;
  std::optional<std::string> localappdata;

  // The home folder, APPDATA and LOCALAPPDATA of this process.
  static AiToolBases from_environment();
};

// The report for the environment's folders.
AiHistoryReport scan_ai_history(AppHandle& app);
// The report for the given bases; `app` may be null (no events).
AiHistoryReport scan_ai_history_in(const AiToolBases& bases, AppHandle* app);

// One tool's entry: installed when `folder` has readable metadata (links
// followed); sends the tool's active event first when `folder` is known.
AiToolEntry probe_ai_tool(std::string_view key, std::string_view label, const std::optional<std::string>& folder,
                          AppHandle* app);

// The site host of an IndexedDB store named "https_<host>_...", else none.
std::optional<std::string> indexeddb_origin_host(std::string_view store_name);
// The hosts of the named stores, in order, leaving out names without one.
std::vector<std::string> collect_ai_cache_items(const std::vector<std::string>& store_names);

// JSON forms, keys in field order; absent optionals are null.
nlohmann::ordered_json write_ai_tool_entry(const AiToolEntry& e);
nlohmann::ordered_json write_ai_history_report(const AiHistoryReport& r);
void write_last_active_field(nlohmann::ordered_json& obj, const std::optional<int64_t>& last_active_unix);

// The command answer: the report's JSON object.
Answer scan_ai_history_answer(AppHandle& app);

}  // namespace corvane
