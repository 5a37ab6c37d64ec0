// The scan of Firefox's history.
//
// `find_firefox_profile` looks in APPDATA's "Mozilla/Firefox/Profiles" for
// the profile whose places.sqlite is the largest regular file (a link is
// judged by its target; of equal sizes the one listed first wins).
// `scan_firefox` reads that store through a snapshot copy in `dir`: history
// size and age, top sites and recent visits. Firefox has no searches,
// cookies, logins, autofill or warnings in the scan; a store that cannot be
// copied or opened leaves the installed record with zeros, silently.
#pragma once

#include <optional>
#include <string>

#include "chromium/scan_records.h"
#include "chromium/store_snapshot.h"

namespace corvane {

class AppHandle;

// The queries, byte for byte.
inline constexpr char kPlacesSummarySql[] =
    "SELECT COUNT(*), MIN(last_visit_date), MAX(last_visit_date) FROM moz_places WHERE last_visit_date IS NOT NULL";
inline constexpr char kPlacesTopSitesSql[] = "SELECT url, visit_count FROM moz_places";
inline constexpr char kPlacesRecentVisitsSql[] =
    "SELECT url, COALESCE(title, ''), last_visit_date FROM moz_places\n"
    "         WHERE last_visit_date IS NOT NULL ORDER BY last_visit_date DESC LIMIT 8";

struct FirefoxProfile {
  std::string folder;  // the profiles folder joined with the entry's name
  std::string places;  // folder + "/places.sqlite"
};

// The winning profile, or none (Firefox then counts as not installed).
std::optional<FirefoxProfile> find_firefox_profile();

// The "Firefox" record; events go to `app` (none when null).
BrowserScan scan_firefox(AppHandle* app, const SnapshotDir& dir);

}  // namespace corvane
