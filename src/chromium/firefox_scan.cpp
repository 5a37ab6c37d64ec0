/*
 * Reads browser history from the profile whose places.sqlite is the largest regular file under
 * APPDATA, filling a BrowserScan. scan_firefox marks the record installed once a profile is found
 * and sends one progress event. It then gives read_store_copy a callback that runs read_summary,
 * read_top_sites and read_recent_visits in that order on the copy's connection, each reader
 * filling its own fields. A reader whose query fails to prepare returns early and leaves its
 * fields at their defaults, and nothing becomes a warning.
 */
#include "chromium/firefox_scan.h"

#include "chromium/background_counter.h"
#include "chromium/chromium_scan.h"
#include "chromium/host_of_url.h"
#include "chromium/name_count.h"
#include "chromium/scan_progress.h"
#include "chromium/sqlite_query.h"
#include "chromium/time_conversions.h"
#include "platform/env.h"
#include "platform/fs.h"

namespace corvane {

namespace {

using Step = SqlQuery::Step;

void read_summary(sqlite3* db, BrowserScan& s) {
  auto q = SqlQuery::prepare(db, kPlacesSummarySql);
  if (!q.ok() || q->step() != Step::row) return;
  int64_t count = q->int64_at(0).value_or(0);
  s.history_total = count > 0 ? static_cast<uint64_t>(count) : 0;
  // A NULL time reads as 0, and firefox_time_to_unix turns 0 into no time, so the span stays
  // unset.
  s.history_oldest_unix = firefox_time_to_unix(q->int64_at(1).value_or(0));
  s.history_newest_unix = firefox_time_to_unix(q->int64_at(2).value_or(0));
  s.history_years_span = years_span(s.history_oldest_unix, s.history_newest_unix);
}

void read_top_sites(sqlite3* db, BrowserScan& s) {
  auto q = SqlQuery::prepare(db, kPlacesTopSitesSql);
  if (!q.ok()) return;
  NameCounter hosts(1024);
  // Hosts are added through counting, and hosts is read only after counting.finish().
  BackgroundCounter counting(hosts);
  while (q->step() == Step::row) {
    auto url = q->text_at(0);
    if (!url) continue;
    int64_t visits = q->int64_at(1).value_or(0);
    // A negative or unreadable count adds 0, so the host still shows up with count 0.
    counting.add(host_view_of_url(*url), visits > 0 ? static_cast<uint64_t>(visits) : 0);
  }
  counting.finish();
  for (NameCount& p : hosts.top(kTopSitesLimit)) s.top_sites.push_back(TopSite{std::move(p.name), p.count});
}

void read_recent_visits(sqlite3* db, BrowserScan& s) {
  auto q = SqlQuery::prepare(db, kPlacesRecentVisitsSql);
  if (!q.ok()) return;
  while (q->step() == Step::row) {
    auto url = q->text_at(0);
    if (!url) continue;
    // A NULL or unreadable title becomes empty instead of dropping the row.
    std::string title(q->text_at(1).value_or(std::string_view()));
    s.recent_visits.push_back(
        RecentVisit{std::string(*url), std::move(title), firefox_time_to_unix(q->int64_at(2).value_or(0))});
  }
}

}  // namespace

std::optional<FirefoxProfile> find_firefox_profile() {
  if (!home_dir()) return std::nullopt;  // only a precondition
  std::optional<std::string> appdata = env_var("APPDATA");
  if (!appdata) return std::nullopt;
  std::string profiles = join_path(*appdata, "Mozilla/Firefox/Profiles");
  // The profiles folder must exist before it is listed.
  if (!metadata(profiles).ok()) return std::nullopt;
  auto entries = list_dir(profiles);
  if (!entries.ok()) return std::nullopt;

  std::optional<FirefoxProfile> best;
  uint64_t best_size = 0;
  for (const DirEntry& e : entries.value()) {
    std::string folder = join_path(profiles, e.name);
    std::string places = join_path(folder, "places.sqlite");
    auto meta = metadata(places);  // follows a link: judged by its target
    if (!meta.ok() || !meta->is_file) continue;
    if (!best || meta->size > best_size) {  // equal sizes: the one listed first stays
      best = FirefoxProfile{std::move(folder), std::move(places)};
      best_size = meta->size;
    }
  }
  return best;
}

BrowserScan scan_firefox(AppHandle* app, const SnapshotDir& dir) {
  BrowserScan s;
  s.browser = "Firefox";
  std::optional<FirefoxProfile> profile = find_firefox_profile();
  if (!profile) return s;
  s.installed = true;
  // A folder name that is not valid UTF-8 leaves profile_path unset, but the record stays
  // installed and the store is still read.
  if (is_valid_utf8(profile->folder)) s.profile_path = profile->folder;
  // Sent before the copy is attempted, so it appears even when the store then turns out
  // unreadable.
  send_progress(app, progress_active(kStageBrowsers, "Firefox", "places.sqlite (history)"));
  // A store that cannot be copied or opened is not reported for Firefox.
  (void)read_store_copy(dir, profile->places, [&](sqlite3* db) {
    read_summary(db, s);
    read_top_sites(db, s);
    read_recent_visits(db, s);
  });
  return s;
}

}  // namespace corvane
