/*
 * Runs one AI prompt scan from start to finish. `classify_ai_prompts_blocking` fills a single
 * `PromptScanResult` by calling the local sources in a fixed order and then the browsers' traces.
 * All sources share one `ScanDeadline` and one `PromptFileReader`, and each appends hits and adds
 * to the totals in place. Apart from the encrypted-cache count, each source consults
 * `prompt_scan_should_stop` before each folder row or file, so the run can end early at those
 * points. `finish_prompt_scan` then ranks, deduplicates, counts and cuts the findings, and the
 * blocking run reports progress around all of this.
 */
#include "ai_prompts/prompt_scan_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <unordered_set>

#include "ai_prompts/browser_ai_traces.h"
#include "ai_prompts/extract_prompts.h"
#include "ai_prompts/prompt_files.h"
#include "chromium/name_count.h"
#include "chromium/scan_progress.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/utf8.h"
#include "sensitivity/unicode_text.h"

namespace corvane {

namespace {

constexpr char kChatGptEmoji[] = "\U0001F4AD";
constexpr char kClaudeEmoji[] = "\U0001F4AC";

// Written in place of a date when no counted entry gave a convertible time; the run tests show
// that entries with negative Unix times give none, so both ends of the range read as this dash.
constexpr char kNoDate[] = "\u2014";

std::string cat(std::string_view a, std::string_view b) {
  std::string s(a);
  s += b;
  return s;
}

// ChatGPT's desktop app keeps its conversations encrypted in
// "conversations-v3-*" folders; the files cannot be read, but their number
// and dates are reported as one finding.
void encrypted_chatgpt_cache(const std::string& home, PromptScanResult& result) {
  const std::string root = join_path(home, cat("Library/Application Support/", kChatGptBundleId));
  // Without the support folder there is no ChatGPT app data: this source adds nothing, not even to
  // the file count.
  if (!metadata(root).ok()) return;
  auto entries = list_dir(root);
  if (!entries.ok()) return;
  uint64_t count = 0;
  std::optional<int64_t> oldest, newest;
  for (const DirEntry& e : entries.value()) {
    // The prefix is ASCII, so the raw name starts with it exactly when its text form does.
    if (!std::string_view(e.name).starts_with("conversations-v3-")) continue;
    const std::string folder = join_path(root, e.name);
    auto meta = metadata(folder);
    // Only folders are searched; a plain file whose name has the prefix is passed over.
    if (!meta.ok() || !meta->is_dir) continue;
    auto files = list_dir(folder);
    if (!files.ok()) continue;
    for (const DirEntry& f : files.value()) {
      std::optional<std::string_view> ext = extension_of(f.name);
      // The comparison is exact, so it is case-sensitive, and it applies to any entry: "3.DATA" is
      // skipped, while a subfolder named "5.data" is counted like a file.
      if (!ext || *ext != "data") continue;
      ++count;
      // An entry without a convertible time is still counted but leaves `oldest` and `newest`
      // unchanged; when no entry has a time, both ends print `kNoDate` and `timestamp_unix` stays
      // empty.
      if (std::optional<int64_t> t = filetime_to_unix(f.last_write)) {
        oldest = oldest ? std::min(*oldest, *t) : *t;
        newest = newest ? std::max(*newest, *t) : *t;
      }
    }
  }
  // With no .data entries there is no finding at all, so the result never holds a "0 ChatGPT
  // conversations" text.
  if (count == 0) return;
  result.total_files_scanned += count;
  PromptHit hit;
  hit.source = "chatgpt_desktop";
  hit.source_label = "ChatGPT (Mac app)";
  hit.source_emoji = kChatGptEmoji;
  hit.project = "Encrypted on-disk cache";
  hit.prompt = std::to_string(count) + " ChatGPT conversations cached locally on this Mac (encrypted, " +
               (oldest ? utc_date_text(*oldest) : kNoDate) + " \u2192 " + (newest ? utc_date_text(*newest) : kNoDate) +
               "). Contents are unreadable without your account key \u2014 but the files exist and are recoverable "
               "if your device is compromised.";
  // The newest counted time, not the newest file in the folder, becomes the finding's timestamp,
  // so later files with other extensions do not move it.
  hit.timestamp_unix = newest;
  hit.category = "DEVICE CACHE";
  hit.category_emoji = "\U0001F512";
  hit.score = 60;  // above every category weight (5 to 10): this finding always ranks first
  hit.reason = "On-disk encrypted conversation cache \u2014 exists locally, recoverable.";
  result.flagged.push_back(std::move(hit));
}

// The LevelDB files of Claude desktop's IndexedDB stores, newest first.
void claude_desktop(const std::string& home, PromptScanResult& result, const ScanDeadline& deadline,
                    PromptFileReader& reader) {
  const std::string root = join_path(home, "Library/Application Support/Claude/IndexedDB");
  // No IndexedDB folder means nothing is scanned and the deadline is never consulted here.
  if (!metadata(root).ok()) return;
  const PromptSource from{"Claude (Mac app)", kClaudeEmoji, "claude_desktop"};
  // Folders and files are listed newest first, so when a stop comes part-way through, the most
  // recent stores are the ones already read.
  for (const std::string& folder : list_dir_newest_first(root)) {
    // This test runs once per folder and once per file; the deadline tests count exactly these as
    // readings.
    if (prompt_scan_should_stop(deadline, result)) return;
    auto meta = metadata(folder);
    if (!meta.ok() || !meta->is_dir) continue;
    // The folder name is made text and fully lower-cased before the search, so
    // "https_CLAUDE.ai_0..." matches. A path with no file name compares as empty and is skipped.
    if (lower_case_full(lossy_text(file_name_of(folder).value_or(""))).find("claude") == std::string::npos) continue;
    for (const std::string& file : list_dir_newest_first(folder)) {
      if (prompt_scan_should_stop(deadline, result)) return;
      // Files with another extension or over the size limit are neither read nor counted: the
      // tests skip ".LDB" and a file one byte past `kMaxPromptFileBytes`, but accept one of
      // exactly that size.
      if (!has_leveldb_extension(file) || !within_prompt_file_limit(file)) continue;
      // The file counts as scanned before extraction, whatever it yields.
      result.total_files_scanned += 1;
      extract_prompts_from_file(reader, file, from, result, deadline);
    }
  }
}

// The AI apps' cache folders; false when the stop rule held before a row,
// which then also skips the temporary folders.
bool cache_dirs(const std::string& home, PromptScanResult& result, const ScanDeadline& deadline,
                PromptFileReader& reader) {
  // Returning true means every row was reached; the caller walks the temporary folders only then.
  for (const PromptSourceDir& row : PROMPT_CACHE_DIRS) {
    if (prompt_scan_should_stop(deadline, result)) return false;
    walk_prompt_dir(join_path(home, row.path), PromptSource{row.label, row.emoji, row.source}, result, deadline,
                    reader);
  }
  return true;
}

// The AI apps' folders in the per-user temporary area.
void temp_dirs(const std::string& temp_root, PromptScanResult& result, const ScanDeadline& deadline,
               PromptFileReader& reader) {
  // Without a per-user cache folder under `temp_root`, none of the temporary rows are walked.
  std::optional<std::string> c = user_temp_cache_dir_in(temp_root);
  if (!c) return;
  for (const PromptSourceDir& row : PROMPT_TEMP_DIRS) {
    if (prompt_scan_should_stop(deadline, result)) return;
    walk_prompt_dir(join_path(*c, row.path), PromptSource{row.label, row.emoji, row.source}, result, deadline,
                    reader);
  }
}

}  // namespace

void sort_prompt_findings(std::vector<PromptHit>& hits) {
  // `stable_sort` keeps collection order among findings the comparator ties; `finish_prompt_scan`
  // relies on this to keep the first-collected copy of a prompt.
  std::stable_sort(hits.begin(), hits.end(), [](const PromptHit& a, const PromptHit& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.timestamp_unix && b.timestamp_unix) return *a.timestamp_unix > *b.timestamp_unix;
    // Reached when at most one timestamp is present: the timed finding goes first. When neither
    // has a timestamp, both directions return false, so the two tie.
    return a.timestamp_unix.has_value() && !b.timestamp_unix.has_value();
  });
}

void finish_prompt_scan(PromptScanResult& result, uint32_t top_n) {
  sort_prompt_findings(result.flagged);
  std::unordered_set<std::string> seen;
  std::vector<PromptHit> kept;
  kept.reserve(result.flagged.size());
  NameCounter categories, sources;
  for (PromptHit& hit : result.flagged) {
    // Because sorting comes first, the copy kept of a repeated prompt is the best-ranked one:
    // higher score, then newer time, then earlier collection.
    if (!seen.insert(hit.prompt).second) continue;
    // Counting happens over every distinct prompt before the cut to `top_n`, so the counts can add
    // up to more than the length of `flagged`.
    categories.add(hit.category, 1);
    sources.add(hit.source_label, 1);
    kept.push_back(std::move(hit));
  }
  // A `top_n` of 0 empties `flagged` while the counts stay.
  if (kept.size() > top_n) kept.resize(top_n);
  result.flagged = std::move(kept);
  // `SIZE_MAX` asks `top` for every name rather than a leading few.
  result.category_counts = categories.top(SIZE_MAX);
  result.source_counts = sources.top(SIZE_MAX);
}

std::string utc_date_text(int64_t unix_seconds) {
  // Civil date from a day count since 1970-01-01, proleptic Gregorian, in
  // eras of 400 years (146,097 days).
  const int64_t z = unix_seconds / 86400 + 719468;
  // Subtracting 146096 first makes the division round negative day counts down to the earlier era
  // instead of toward zero.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March (mp 0), which puts the leap day at the end of the counted year;
  // mp 10 and 11 become January and February.
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the calendar year after the March-based year in which they were
  // counted, hence the +1.
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  // 48 bytes exceed any year an int64 second count can produce plus "-MM-DD", so `snprintf` never
  // cuts the text; `%04lld` pads short years but lets longer ones grow.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(year), static_cast<long long>(month),
                static_cast<long long>(day));
  return buf;
}

PromptScanResult classify_ai_prompts_blocking(AppHandle* app, uint32_t top_n) {
  // A default setup means a null clock and `kUserTempFoldersRoot` as the root of the temporary
  // folders.
  return classify_ai_prompts_blocking(app, top_n, PromptScanSetup{});
}

PromptScanResult classify_ai_prompts_blocking(AppHandle* app, uint32_t top_n, const PromptScanSetup& setup) {
  send_progress(app, progress_status(kStageAiPrompts, ProgressStatus::started, "AI prompt classifier"));
  // The deadline is fixed once, here, and every source reads the same one.
  const ScanDeadline deadline = ScanDeadline::after(kPromptScanBudgetNs, setup.clock);
  PromptScanResult result;
  // One reader for the whole run: its buffers and its thread serve every file.
  PromptFileReader reader;

  if (std::optional<std::string> home = home_dir()) {
    encrypted_chatgpt_cache(*home, result);
    claude_desktop(*home, result, deadline, reader);
    // A stop among the cache rows makes `cache_dirs` return false, which skips the temporary
    // folders entirely.
    if (cache_dirs(*home, result, deadline, reader)) temp_dirs(setup.temp_folders_root, result, deadline, reader);
  }
  // Called even after a stop: its first test then ends it at once.
  scan_browser_ai_traces(result, deadline, reader);

  // This runs even after a stop, so a run that was cut short still returns ranked, deduplicated
  // and counted findings.
  finish_prompt_scan(result, top_n);

  // The active and done events are sent only with a handle. The active event reports files scanned
  // and the findings kept after the `top_n` cut.
  if (app) {
    ScanProgress active = progress_status(kStageAiPrompts, ProgressStatus::active);
    active.counts.files = result.total_files_scanned;
    active.counts.ai_prompts = result.flagged.size();
    send_progress(app, active);
    send_progress(app, progress_status(kStageAiPrompts, ProgressStatus::done));
  }
  return result;
}

Answer classify_ai_prompts(std::shared_ptr<AppHandle> app, uint32_t top_n) {
  // `app.get()` lends the handle to the blocking run, while the `shared_ptr` keeps it alive until
  // the result has been written.
  return write_prompt_scan_result(classify_ai_prompts_blocking(app.get(), top_n));
}

}  // namespace corvane
