/*
 * Builds the AI history report from folder metadata. For each of five probed tools it joins a home
 * or APPDATA base with the tool's folder name and tallies that folder in one walk (tally_folder)
 * for bytes and newest time; for claude_code the same walk also counts .jsonl files under
 * "projects". A sixth entry adds up the IndexedDB stores in Chrome's default profile whose
 * lower-cased names hold an AI word, and names their hosts. scan_ai_history_in sends a started
 * event, then each probe's active event, then a counts event and done, around building the entries
 * and totals. The writers then turn the report into ordered JSON.
 */
#include "ai_history/ai_tool_traces.h"

#include "ai_history/folder_walks.h"
#include "chromium/scan_progress.h"
#include "lib/json_text.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/utf8.h"
#include "sensitivity/unicode_text.h"

namespace corvane {

namespace {

constexpr char kStartedLabel[] = "AI conversation caches";
// Sent as the path of every tool's active event, in place of the folder itself.
constexpr char kToolPathText[] = "App data dir";

constexpr char kBrowserCacheKey[] = "browser_ai_cache";
constexpr char kBrowserCacheLabel[] = "Browser-cached AI sites";
constexpr char kBrowserCacheIcon[] = "\xF0\x9F\x8C\x90";  // U+1F310
constexpr char kChromeIndexedDb[] = "Google/Chrome/User Data/Default/IndexedDB";

// The five probed tools: key, label, which base and the folder below it.
enum class Base { home, appdata };
struct ProbedTool {
  const char* key;
  const char* label;
  Base base;
  const char* folder;
};
// The report lists the tools in this order, with the browser entry appended last.
constexpr ProbedTool kProbedTools[] = {
    {"claude_code", "Claude Code (CLI)", Base::home, ".claude"},
    {"claude_desktop", "Claude Desktop", Base::appdata, "Claude"},
    {"chatgpt", "ChatGPT Desktop", Base::appdata, "ChatGPT"},
    {"cursor", "Cursor IDE", Base::appdata, "Cursor"},
    {"vscode_copilot", "VS Code (Copilot)", Base::appdata, "Code"},
};

const char* icon_for_key(std::string_view key) {
  if (key == "claude_code") return "\xF0\x9F\xA4\x96";     // U+1F916
  if (key == "claude_desktop") return "\xF0\x9F\x92\xAC";  // U+1F4AC
  if (key == "chatgpt") return "\xF0\x9F\x92\xAD";         // U+1F4AD
  if (key == "cursor") return "\xF0\x9F\x93\x9D";          // U+1F4DD
  if (key == "vscode_copilot") return "\xF0\x9F\x93\x98";  // U+1F4D8
  // Any key not listed above gets this folder icon.
  return "\xF0\x9F\x93\x81";                               // U+1F4C1
}

// A path that is not valid UTF-8 gives no text, so data_path is written as null.
std::optional<std::string> path_text(const std::string& path) {
  if (!is_valid_utf8(path)) return std::nullopt;
  return path;
}

// Substring match on a name the caller has already lower-cased, so a name like
// "perplexity-local-store" matches as well as https_ origins do.
bool is_ai_store(const std::string& lower_name) {
  for (std::string_view word : AI_STORE_PATTERNS)
    if (lower_name.find(word) != std::string::npos) return true;
  return false;
}

// The IndexedDB stores of AI sites in Chrome's default profile.
AiToolEntry browser_ai_cache_entry(const std::optional<std::string>& localappdata) {
  AiToolEntry entry;
  entry.key = kBrowserCacheKey;
  entry.label = kBrowserCacheLabel;
  entry.icon = kBrowserCacheIcon;
  if (!localappdata) return entry;
  const std::string folder = join_path(*localappdata, kChromeIndexedDb);
  if (!metadata(folder)) return entry;
  auto listing = list_dir(folder);
  if (!listing) return entry;

  std::vector<std::string> store_names;
  for (const DirEntry& e : *listing) {
    // The lower-cased name is the one kept, so hosts come out lower-cased:
    // "HTTPS_GEMINI.GOOGLE.COM_0..." yields gemini.google.com.
    std::string name = lower_case_full(lossy_text(e.name));
    if (!is_ai_store(name)) continue;
    const FolderTally store = tally_folder(join_path(folder, e.name));
    entry.disk_bytes += store.bytes;
    const auto& t = store.newest_unix;
    // The newest time over all matching stores wins; a store with no time leaves the current value
    // as it is.
    if (t && (!entry.last_active_unix || *t > *entry.last_active_unix)) entry.last_active_unix = t;
    store_names.push_back(std::move(name));
  }
  // A profile whose stores match no AI word counts as not installed, even though the folder
  // exists.
  if (store_names.empty()) return entry;

  entry.installed = true;
  entry.data_path = path_text(folder);
  // One conversation per store, so a site's leveldb and blob stores count as two.
  entry.conversation_count = store_names.size();
  std::string hosts;
  // Only names starting with "https_" give a host, so the count in the note can exceed the hosts
  // listed; repeated hosts are kept.
  const std::vector<std::string> items = collect_ai_cache_items(store_names);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) hosts += ", ";
    hosts += items[i];
  }
  entry.notes.push_back(std::to_string(store_names.size()) + " AI-tool IndexedDB stores: " + hosts);
  return entry;
}

}  // namespace

AiToolBases AiToolBases::from_environment() {
  return AiToolBases{home_dir(), env_var("APPDATA"), env_var("LOCALAPPDATA")};
}

AiToolEntry probe_ai_tool(std::string_view key, std::string_view label, const std::optional<std::string>& folder,
                          AppHandle* app) {
  // Sent before the metadata check, so a known but missing folder still gets its event; with no
  // base there is no event.
  if (folder) send_progress(app, progress_active(kStageAiHistory, std::string(label), kToolPathText));
  AiToolEntry entry;
  entry.key = std::string(key);
  entry.label = std::string(label);
  entry.icon = icon_for_key(key);
  // A file in place of the folder still counts as installed, with nothing tallied.
  if (!folder || !metadata(*folder)) return entry;
  entry.installed = true;
  entry.data_path = path_text(*folder);
  constexpr std::string_view kProjects = "projects";
  // For claude_code the walk also reports whether "projects" was met as a folder inside the tree
  // and how many .jsonl files lay under it.
  const FolderTally tally = tally_folder(*folder, key == "claude_code" ? kProjects : std::string_view());
  entry.disk_bytes = tally.bytes;
  entry.last_active_unix = tally.newest_unix;
  if (key == "claude_code") {
    // Sessions under "projects" when it is there, else in the whole folder.
    // A "projects" folder inside the tree was counted by the same walk; one
    // reached through a link (or on its own mount) is walked by itself.
    const std::string projects = join_path(*folder, kProjects);
    // There are three cases. If projects was walked as a folder in the tree, its count is used. If
    // projects has readable metadata but was not walked (a link, another mount, or even a file,
    // which holds none), it is counted on its own. With no projects at all, the whole folder's
    // .jsonl files count. Other keys keep a count of zero.
    if (tally.part_is_folder)
      entry.conversation_count = tally.part_jsonl_files;
    else if (metadata(projects))
      entry.conversation_count = count_jsonl_files(projects);
    else
      entry.conversation_count = tally.jsonl_files;
  }
  return entry;
}

AiHistoryReport scan_ai_history_in(const AiToolBases& bases, AppHandle* app) {
  send_progress(app, progress_status(kStageAiHistory, ProgressStatus::started, kStartedLabel));

  AiHistoryReport report;
  for (const ProbedTool& tool : kProbedTools) {
    const auto& base = tool.base == Base::home ? bases.home : bases.appdata;
    std::optional<std::string> folder;
    // A missing base leaves the folder unknown: the tool is not installed and sends no event.
    if (base) folder = join_path(*base, tool.folder);
    report.tools.push_back(probe_ai_tool(tool.key, tool.label, folder, app));
  }
  // Appended after the probes; it sends no event of its own.
  report.tools.push_back(browser_ai_cache_entry(bases.localappdata));

  for (const AiToolEntry& e : report.tools) {
    report.total_disk_bytes += e.disk_bytes;
    report.total_conversations += e.conversation_count;
    if (e.installed) ++report.installed_count;
  }

  // The counts event carries the total conversations as its file count.
  ScanProgress counted = progress_status(kStageAiHistory, ProgressStatus::active);
  counted.counts.files = report.total_conversations;
  send_progress(app, counted);
  send_progress(app, progress_status(kStageAiHistory, ProgressStatus::done));
  return report;
}

AiHistoryReport scan_ai_history(AppHandle& app) { return scan_ai_history_in(AiToolBases::from_environment(), &app); }

// The prefix match is case-sensitive. The host runs to the next underscore or to the end, so
// "https__x" gives an empty host and "https_claude.ai" gives claude.ai.
std::optional<std::string> indexeddb_origin_host(std::string_view store_name) {
  constexpr std::string_view kPrefix = "https_";
  if (store_name.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  std::string_view rest = store_name.substr(kPrefix.size());
  return std::string(rest.substr(0, rest.find('_')));
}

std::vector<std::string> collect_ai_cache_items(const std::vector<std::string>& store_names) {
  std::vector<std::string> hosts;
  for (const std::string& name : store_names)
    if (auto host = indexeddb_origin_host(name)) hosts.push_back(std::move(*host));
  return hosts;
}

void write_last_active_field(nlohmann::ordered_json& obj, const std::optional<int64_t>& last_active_unix) {
  obj["last_active_unix"] = last_active_unix ? nlohmann::ordered_json(*last_active_unix) : nlohmann::ordered_json();
}

// ordered_json keeps insertion order, so the keys come out in exactly this order.
nlohmann::ordered_json write_ai_tool_entry(const AiToolEntry& e) {
  nlohmann::ordered_json j;
  j["key"] = e.key;
  j["label"] = e.label;
  j["icon"] = e.icon;
  j["installed"] = e.installed;
  j["data_path"] = e.data_path ? nlohmann::ordered_json(*e.data_path) : nlohmann::ordered_json();
  j["disk_bytes"] = e.disk_bytes;
  j["conversation_count"] = e.conversation_count;
  write_last_active_field(j, e.last_active_unix);
  j["notes"] = e.notes;
  return j;
}

nlohmann::ordered_json write_ai_history_report(const AiHistoryReport& r) {
  nlohmann::ordered_json j;
  auto tools = nlohmann::ordered_json::array();
  for (const AiToolEntry& e : r.tools) tools.push_back(write_ai_tool_entry(e));
  j["tools"] = std::move(tools);
  j["total_disk_bytes"] = r.total_disk_bytes;
  j["total_conversations"] = r.total_conversations;
  j["installed_count"] = r.installed_count;
  return j;
}

Answer scan_ai_history_answer(AppHandle& app) { return dump_json(write_ai_history_report(scan_ai_history(app))); }

}  // namespace corvane
