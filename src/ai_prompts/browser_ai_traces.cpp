#include "ai_prompts/browser_ai_traces.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ai_prompts/ai_sites.h"
#include "ai_prompts/extract_prompts.h"
#include "ai_prompts/prompt_files.h"
#include "ai_prompts/prompt_filter.h"
#include "ai_prompts/split_extraction.h"
#include "chromium/store_snapshot.h"
#include "chromium/time_conversions.h"
#include "platform/env.h"
#include "platform/fs.h"
#include "platform/utf8.h"
#include "sensitivity/categories.h"
#include "sensitivity/unicode_text.h"

namespace corvane {

namespace {

constexpr char kTitleProject[] = "Web conversation title";

constexpr char kChromiumHistorySql[] =
    "SELECT url, title, last_visit_time FROM urls ORDER BY last_visit_time DESC LIMIT 5000";
constexpr char kSafariHistorySql[] =
    "SELECT i.url, COALESCE(v.title, '') AS title, v.visit_time\n"
    "         FROM history_items i JOIN history_visits v ON v.history_item = i.id\n"
    "         ORDER BY v.visit_time DESC LIMIT 5000";
constexpr char kFirefoxHistorySql[] =
    "SELECT url, COALESCE(title, ''), last_visit_date FROM moz_places\n"
    "             WHERE last_visit_date IS NOT NULL ORDER BY last_visit_date DESC LIMIT 5000";

// How a history store writes its visit times.
enum class VisitClock { webkit, safari, firefox };

struct HistoryStore {
  std::string path;
  std::string copy_name;
  const char* sql;
  VisitClock clock;
  std::string_view source;
  std::string via;  // the label's text after the site label and " via "
};

struct StmtCloser {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StmtCloser>;

// A column read as text; none unless it is stored as valid UTF-8 text.
std::optional<std::string_view> text_column(sqlite3_stmt* st, int col) {
  if (sqlite3_column_type(st, col) != SQLITE_TEXT) return std::nullopt;
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  std::string_view v(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(st, col)));
  if (!is_valid_utf8(v)) return std::nullopt;
  return v;
}

std::optional<int64_t> visit_time(sqlite3_stmt* st, int col, VisitClock clock) {
  const int type = sqlite3_column_type(st, col);
  switch (clock) {
    case VisitClock::webkit:
      return webkit_time_to_unix(type == SQLITE_INTEGER ? sqlite3_column_int64(st, col) : 0);
    case VisitClock::firefox:
      return firefox_time_to_unix(type == SQLITE_INTEGER ? sqlite3_column_int64(st, col) : 0);
    case VisitClock::safari:
      return safari_time_to_unix(type == SQLITE_INTEGER || type == SQLITE_FLOAT ? sqlite3_column_double(st, col) : 0.0);
  }
  return std::nullopt;
}

std::string site_label(const AiSite& site, std::string_view via) {
  std::string label(site.label);
  label += " via ";
  label += via;
  return label;
}

// The lossy, lower-cased text form of a name or a file's bytes.
std::string lowered_text(std::string_view bytes) { return lower_case_full(lossy_text(bytes)); }

// One read of up to 4096 bytes from the start of a file.
std::optional<std::string> read_head(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string head(kCacheHeadBytes, '\0');
  ssize_t n;
  do {
    n = ::read(fd, head.data(), head.size());
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n < 0) return std::nullopt;
  head.resize(static_cast<size_t>(n));
  return head;
}

// A Local Storage file's site count and extraction, in two halves when the
// reader splits it. The site is known only once the whole file has been
// counted, so the extraction runs alongside the count and is kept only for a
// site. Once the extraction is over, the rest is read only when findings
// wait for their site.
class LocalStorageScan final : public PromptFileReader::Halves {
 public:
  LocalStorageScan(PromptScanResult& result, const ScanDeadline& deadline) : extraction_(result, deadline) {}

  void split_at(uint64_t split) override {
    // The back's count looks back across the split for a domain's start.
    static_assert(PromptFileReader::kBackOverlap >= kSiteLookBack);
    front_sites_ = LocalStorageSiteCount(0, 0, split);
    back_sites_.emplace(split - PromptFileReader::kBackOverlap, split, UINT64_MAX);
    extraction_.split_at(split);
  }
  bool front(std::string_view piece, bool past_split) override {
    front_sites_.feed(piece, piece.empty());
    if (past_split) {
      extraction_.front(piece, true);
      return true;  // `front_reads_past_split` decides
    }
    return extraction_.front(piece, false) || (!piece.empty() && extraction_.holds_findings());
  }
  bool front_reads_past_split() override {
    // The cut run's end, or the site count's look-ahead while findings may need the site.
    return extraction_.front_reads_past_split() ||
           (front_sites_.needs_more() && (extraction_.holds_findings() || !extraction_.finished()));
  }
  void front_over() override {
    // The back's sites matter as long as findings may need them.
    back_sites_needed_.store(!extraction_.finished() || extraction_.holds_findings(), std::memory_order_relaxed);
    extraction_.front_over();
  }
  bool back(std::string_view piece) override {
    if (extraction_.front_is_over() && !back_sites_needed_.load(std::memory_order_relaxed)) return false;
    back_sites_->feed(piece, piece.empty());
    extraction_.back(piece);
    return !piece.empty();
  }

  // Once the file is read: the site, or none (also when nothing was found,
  // which may have left the count unfinished).
  const AiSite* site() {
    extraction_.join();
    if (!extraction_.holds_findings()) return nullptr;
    return back_sites_ ? LocalStorageSiteCount::site_of_parts(front_sites_, *back_sites_) : front_sites_.site();
  }
  void commit(const PromptSource& from) { extraction_.commit(from); }

 private:
  SplitExtraction extraction_;
  LocalStorageSiteCount front_sites_;
  std::atomic<bool> back_sites_needed_{true};
  std::optional<LocalStorageSiteCount> back_sites_;
};

class TraceScan {
 public:
  TraceScan(PromptScanResult& result, const ScanDeadline& deadline, PromptFileReader& reader)
      : result_(result), deadline_(deadline), reader_(reader) {}

  bool should_stop() const { return prompt_scan_should_stop(deadline_, result_); }

  void run() {
    if (std::optional<std::string> home = home_dir()) {
      // Which browsers are installed is settled before the first one is read.
      std::vector<const AiTraceBrowser*> installed;
      for (const AiTraceBrowser& b : AI_TRACE_BROWSERS) {
        if (metadata(join_path(*home, b.profile_dir)).ok()) installed.push_back(&b);
      }
      for (const AiTraceBrowser* b : installed) {
        if (should_stop()) return;
        const std::string profile = join_path(*home, b->profile_dir);
        history_titles({join_path(profile, "History"),
                        "cv_aihist_" + std::string(b->name) + "_" + std::to_string(process_id()) + ".sqlite",
                        kChromiumHistorySql, VisitClock::webkit, "browser_ai_history", std::string(b->name)});
        indexeddb(profile, b->name);
        local_storage(profile, b->name);
        http_cache(join_path(*home, b->cache_dir), b->name);
      }
    }
    if (should_stop()) return;
    if (std::optional<std::string> home = home_dir()) {
      history_titles({join_path(*home, "Library/Safari/History.db"),
                      "cv_safari_" + std::to_string(process_id()) + ".sqlite", kSafariHistorySql, VisitClock::safari,
                      "safari_history", "Safari"});
    }
    if (should_stop()) return;
    if (std::optional<std::string> home = home_dir()) firefox(*home);
  }

 private:
  const SnapshotDir& snapshots() {
    if (!snapshots_) snapshots_.emplace();
    return *snapshots_;
  }

  // Page titles of AI sites from one history store, read from a snapshot copy.
  void history_titles(const HistoryStore& store) {
    if (!metadata(store.path).ok()) return;
    auto snap = StoreSnapshot::make(snapshots(), store.path, store.copy_name);
    if (!snap.ok()) return;
    auto db = open_readonly(snap->path(), SQLITE_OPEN_READONLY);
    if (!db.ok()) return;  // the snapshot is removed as it goes out of scope
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db->get(), store.sql, -1, &raw, nullptr) != SQLITE_OK) {
      sqlite3_finalize(raw);
      return;
    }
    Statement stmt(raw);  // finalized before the connection closes and the copy goes
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
      if (should_stop()) break;
      std::optional<std::string_view> url = text_column(stmt.get(), 0);
      if (!url) continue;
      const AiSite* site = first_ai_site_in(*url);
      if (!site) continue;
      result_.total_prompts_scanned += 1;
      const std::string_view title = text_column(stmt.get(), 1).value_or(std::string_view());
      if (title.empty() || !looks_like_prompt(title)) continue;
      const SensitivityCategory* category = match_category(lower_case_full(title));
      if (!category) continue;
      const std::string label = site_label(*site, store.via);
      add_prompt_hit(result_, PromptSource{label, site->emoji, store.source}, title, *category);
      PromptHit& hit = result_.flagged.back();
      hit.project = kTitleProject;
      hit.timestamp_unix = visit_time(stmt.get(), 2, store.clock);
    }
  }

  void indexeddb(const std::string& profile, std::string_view browser) {
    const std::string root = join_path(profile, "IndexedDB");
    if (!metadata(root).ok()) return;
    for (const std::string& folder : list_dir_newest_first(root)) {
      if (should_stop()) return;
      auto meta = metadata(folder);
      if (!meta.ok() || !meta->is_dir) continue;
      const AiSite* site = ai_site_for_indexeddb_folder(lowered_text(file_name_of(folder).value_or("")));
      if (!site) continue;
      const std::string label = site_label(*site, browser);
      const PromptSource from{label, site->emoji, "browser_ai_indexeddb"};
      for (const std::string& file : list_dir_newest_first(folder)) {
        if (should_stop()) return;
        if (!has_leveldb_extension(file) || !within_prompt_file_limit(file)) continue;
        result_.total_files_scanned += 1;
        extract_prompts_from_file(reader_, file, from, result_, deadline_);
      }
    }
  }

  void local_storage(const std::string& profile, std::string_view browser) {
    const std::string root = join_path(profile, "Local Storage/leveldb");
    if (!metadata(root).ok()) return;
    for (const std::string& file : list_dir_newest_first(root)) {
      if (should_stop()) return;
      if (!has_leveldb_extension(file) || !within_prompt_file_limit(file)) continue;
      result_.total_files_scanned += 1;
      LocalStorageScan scan(result_, deadline_);
      if (!reader_.read(file, scan)) continue;
      const AiSite* site = scan.site();
      if (!site) continue;
      const std::string label = site_label(*site, browser);
      scan.commit(PromptSource{label, site->emoji, "browser_ai_localstorage"});
    }
  }

  void http_cache(const std::string& cache_dir, std::string_view browser) {
    if (!metadata(cache_dir).ok()) return;
    auto entries = list_dir(cache_dir);
    if (!entries.ok()) return;
    for (const DirEntry& e : entries.value()) {
      if (should_stop()) return;
      // Invalid bytes in a name become U+FFFD in its text form, which never
      // ends in "_0" unless the raw name does.
      if (!std::string_view(e.name).ends_with("_0")) continue;
      const std::string path = join_path(cache_dir, e.name);
      auto meta = metadata(path);
      if (!meta.ok() || !meta->is_file) continue;
      std::optional<std::string> head = read_head(path);
      if (!head || !is_simple_cache_head(*head)) continue;
      // The site test runs on the head's raw bytes: its text form keeps every
      // ASCII byte and only turns invalid sequences into U+FFFD, so an ASCII
      // domain occurs in one exactly when it occurs in the other.
      const AiSite* site = first_ai_site_in(*head);
      if (!site) continue;
      if (!within_prompt_file_limit(path)) continue;
      result_.total_files_scanned += 1;
      const std::string label = site_label(*site, std::string(browser) + " cache");
      extract_prompts_from_file(reader_, path, PromptSource{label, site->emoji, "browser_ai_httpcache"}, result_,
                                deadline_);
    }
  }

  void firefox(const std::string& home) {
    const std::string root = join_path(home, "Library/Application Support/Firefox/Profiles");
    if (!metadata(root).ok()) return;
    auto entries = list_dir(root);
    if (!entries.ok()) return;
    for (const DirEntry& e : entries.value()) {
      if (should_stop()) return;
      const std::string store = join_path(join_path(root, e.name), "places.sqlite");
      if (!metadata(store).ok()) continue;
      // A profile's name may be up to the name limit itself (and grow when
      // invalid bytes are repaired): the copy name is fitted to the limit.
      const std::string copy =
          fitted_copy_name("cv_ff_", lossy_text(e.name), "_" + std::to_string(process_id()) + ".sqlite");
      history_titles({store, copy, kFirefoxHistorySql, VisitClock::firefox, "firefox_history", "Firefox"});
    }
  }

  PromptScanResult& result_;
  const ScanDeadline& deadline_;
  std::optional<SnapshotDir> snapshots_;
  PromptFileReader& reader_;
};

}  // namespace

void scan_browser_ai_traces(PromptScanResult& result, const ScanDeadline& deadline, PromptFileReader& reader) {
  TraceScan(result, deadline, reader).run();
}

}  // namespace corvane
