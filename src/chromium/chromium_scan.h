// The scan of one Chromium-family browser's default profile.
//
// `scan_chromium_browser` reads the profile of a `CHROMIUM_BROWSERS` row:
// history size and age, top sites, recent visits and searches (History),
// cookies and the tracker hosts among them (Cookies, looked for first under
// "Network/"), saved logins (Login Data) and autofill rows (Web Data). Each
// store is read through a snapshot copy in `dir`. It never fails: a missing
// profile gives the not-installed record, an unreadable History or Cookies
// store a warning, every other problem leaves defaults. Before reading, one
// "browsers" progress event is sent per store file found in the profile.
#pragma once

#include <array>
#include <cstdint>

#include "chromium/scan_records.h"
#include "chromium/store_snapshot.h"

namespace corvane {

class AppHandle;

struct ChromiumStore {
  const char* file_name;  // in the profile folder
  const char* label;      // the progress event's path
};

inline constexpr std::array<ChromiumStore, 4> CHROMIUM_STORES = {{
    {"History", "History database"},
    {"Cookies", "Cookie jar"},
    {"Login Data", "Login store"},
    {"Web Data", "Form-data store"},
}};

// The queries, byte for byte.
inline constexpr char kHistorySummarySql[] =
    "SELECT COUNT(*), MIN(last_visit_time), MAX(last_visit_time) FROM urls";
inline constexpr char kHistoryTopSitesSql[] = "SELECT url, visit_count FROM urls";
inline constexpr char kHistoryRecentVisitsSql[] =
    "SELECT url, title, last_visit_time FROM urls ORDER BY last_visit_time DESC LIMIT 8";
inline constexpr char kHistoryRecentSearchesSql[] =
    "SELECT term, MAX(u.last_visit_time) FROM keyword_search_terms k JOIN urls u ON u.id = k.url_id GROUP BY term "
    "ORDER BY 2 DESC LIMIT 8";
inline constexpr char kCookieHostsSql[] = "SELECT host_key FROM cookies";
inline constexpr char kLoginsCountSql[] = "SELECT COUNT(*) FROM logins";
inline constexpr char kAutofillCountSql[] = "SELECT COUNT(*) FROM autofill";

inline constexpr size_t kTopSitesLimit = 10;
inline constexpr size_t kTopTrackersLimit = 8;

// Scans row `index` (0 to 4) of `CHROMIUM_BROWSERS`; events go to `app`
// (none when null).
BrowserScan scan_chromium_browser(uint8_t index, AppHandle* app, const SnapshotDir& dir);

}  // namespace corvane
