/*
 * Builds the record for one Chromium-family browser. It resolves the profile folder from the
 * browser table and sends a progress event for each known store file present before reading any.
 * It then reads History, Cookies (preferring Network/Cookies), Login Data and Web Data, each
 * through read_store_copy on the shared snapshot folder, with the helpers filling the record in
 * place. Copy or open failures on History and Cookies become warnings; failures on the other two
 * are dropped, leaving their counts at the default.
 */
#include "chromium/chromium_scan.h"

#include <algorithm>

#include "chromium/background_counter.h"
#include "chromium/browser_table.h"
#include "chromium/host_of_url.h"
#include "chromium/name_count.h"
#include "chromium/scan_progress.h"
#include "chromium/sqlite_query.h"
#include "chromium/time_conversions.h"
#include "chromium/tracker_domains.h"
#include "platform/env.h"
#include "platform/fs.h"

namespace corvane {

namespace {

using Step = SqlQuery::Step;

// Missing or non-positive values give 0: -3 gives 0, 7 gives 7.
uint64_t positive_or_zero(std::optional<int64_t> v) { return v && *v > 0 ? static_cast<uint64_t>(*v) : 0; }

void read_history_summary(sqlite3* db, BrowserScan& s) {
  auto q = SqlQuery::prepare(db, kHistorySummarySql);
  // Only the first row is read; if the query cannot be prepared or yields no row, the summary
  // fields keep their defaults.
  if (!q.ok() || q->step() != Step::row) return;
  s.history_total = positive_or_zero(q->int64_at(0));
  // A missing time is converted as 0 rather than skipped.
  s.history_oldest_unix = webkit_time_to_unix(q->int64_at(1).value_or(0));
  s.history_newest_unix = webkit_time_to_unix(q->int64_at(2).value_or(0));
  s.history_years_span = years_span(s.history_oldest_unix, s.history_newest_unix);
}

void read_top_sites(sqlite3* db, BrowserScan& s) {
  auto q = SqlQuery::prepare(db, kHistoryTopSitesSql);
  if (!q.ok()) return;
  NameCounter hosts(1024);
  BackgroundCounter counting(hosts);
  while (q->step() == Step::row) {
    auto url = q->text_at(0);
    auto visits = q->int64_at(1);
    // Rows without a text url or an integer visit count are skipped; a negative count such as -3
    // still adds its host, with zero visits.
    if (!url || !visits) continue;
    counting.add(host_view_of_url(*url), *visits > 0 ? static_cast<uint64_t>(*visits) : 0);
  }
  // Counting is finished before hosts is read, so every add has been applied to the counter before
  // the top entries are taken.
  counting.finish();
  for (NameCount& p : hosts.top(kTopSitesLimit)) s.top_sites.push_back(TopSite{std::move(p.name), p.count});
}

void read_recent_visits(sqlite3* db, BrowserScan& s) {
  auto q = SqlQuery::prepare(db, kHistoryRecentVisitsSql);
  if (!q.ok()) return;
  std::vector<RecentVisit> visits;
  while (q->step() == Step::row) {
    auto url = q->text_at(0);
    auto title = q->text_at(1);
    auto time = q->int64_at(2);
    // A row missing any of url, title or time is dropped; the rest keep the query's order and
    // replace any earlier list.
    if (!url || !title || !time) continue;
    visits.push_back(RecentVisit{std::string(*url), std::string(*title), webkit_time_to_unix(*time)});
  }
  s.recent_visits = std::move(visits);
}

void read_recent_searches(sqlite3* db, BrowserScan& s) {
  auto q = SqlQuery::prepare(db, kHistoryRecentSearchesSql);
  if (!q.ok()) return;
  std::vector<RecentSearch> searches;
  while (q->step() == Step::row) {
    auto term = q->text_at(0);
    auto time = q->int64_at(1);
    if (!term || !time) continue;
    searches.push_back(RecentSearch{std::string(*term), webkit_time_to_unix(*time)});
  }
  s.recent_searches = std::move(searches);
}

void read_cookies(sqlite3* db, BrowserScan& s) {
  NameCounter hosts(1024);
  if (auto q = SqlQuery::prepare(db, kCookieHostsSql); q.ok()) {
    BackgroundCounter counting(hosts);
    while (q->step() == Step::row) {
      auto host = q->text_at(0);
      if (!host) continue;
      // Only rows whose host reads as text are counted, so a blob host or an invalid-text host
      // adds nothing.
      s.cookies_total += 1;
      std::string_view h = *host;
      // Strips every leading dot: "..hotjar.com" becomes "hotjar.com", and a host made only of
      // dots becomes empty.
      h.remove_prefix(std::min(h.find_first_not_of('.'), h.size()));
      counting.add(h, 1);
    }
    counting.finish();
  }
  // When the query cannot be prepared, hosts stays empty, so the unique, third-party and tracker
  // fields stay zero or empty.
  s.cookies_unique_domains = hosts.size();
  hosts.for_each([&](std::string_view host, uint64_t count) {
    if (is_tracker_host(host)) s.cookies_third_party_estimate += count;
  });
  for (NameCount& p : hosts.top(kTopTrackersLimit, is_tracker_host))
    s.top_trackers.push_back(TopTracker{std::move(p.name), p.count});
}

// For example, "snapshot History: <text>" when the copy failed, and "open History: <text>"
// otherwise.
std::string warning(const char* store, const StoreReadFailure& f) {
  return std::string(f.step == StoreReadFailure::Step::copy ? "snapshot " : "open ") + store + ": " + f.text;
}

}  // namespace

// index must be below CHROMIUM_BROWSERS.size(), because it indexes the table directly.
BrowserScan scan_chromium_browser(uint8_t index, AppHandle* app, const SnapshotDir& dir) {
  const ChromiumBrowser& row = CHROMIUM_BROWSERS[index];
  BrowserScan s;
  s.browser = row.name;

  std::optional<std::string> profile = chromium_profile_dir(index);
  // A browser with no profile folder returns a record holding only its name and installed false.
  if (!profile || !metadata(*profile).ok()) return s;
  s.installed = true;
  // A path that is not valid UTF-8 leaves profile_path empty while the browser still counts as
  // installed.
  if (is_valid_utf8(*profile)) s.profile_path = *profile;

  // Every store found is announced before any is read.
  for (const ChromiumStore& store : CHROMIUM_STORES)
    if (exists(join_path(*profile, store.file_name)))
      send_progress(app, progress_active(kStageBrowsers, row.name, store.label));

  std::string history = join_path(*profile, "History");
  if (exists(history)) {
    // All four history readers run in order on the same snapshot connection.
    auto failure = read_store_copy(dir, history, [&](sqlite3* db) {
      read_history_summary(db, s);
      read_top_sites(db, s);
      read_recent_visits(db, s);
      read_recent_searches(db, s);
    });
    if (failure) s.warnings.push_back(warning("History", *failure));
  }

  std::string cookies = join_path(*profile, "Network/Cookies");
  // Falls back to the root Cookies file only when Network/Cookies is absent.
  if (!exists(cookies)) cookies = join_path(*profile, "Cookies");
  if (exists(cookies)) {
    auto failure = read_store_copy(dir, cookies, [&](sqlite3* db) { read_cookies(db, s); });
    if (failure) s.warnings.push_back(warning("Cookies", *failure));
  }

  std::string logins = join_path(*profile, "Login Data");
  if (exists(logins))
    (void)read_store_copy(dir, logins, [&](sqlite3* db) { s.passwords_count = query_count(db, kLoginsCountSql); });

  std::string web_data = join_path(*profile, "Web Data");
  if (exists(web_data))
    (void)read_store_copy(dir, web_data, [&](sqlite3* db) { s.autofill_entries = query_count(db, kAutofillCountSql); });

  return s;
}

}  // namespace corvane
