#include "chromium/browser_scan.h"

#include "chromium/browser_table.h"
#include "chromium/chromium_scan.h"
#include "chromium/firefox_scan.h"
#include "chromium/scan_progress.h"
#include "chromium/store_snapshot.h"

namespace corvane {

namespace {

// Adds one browser's record to the totals, reports the running totals and
// appends the record.
void add_browser(MultiScan& m, BrowserScan s, AppHandle* app) {
  if (s.installed) m.installed_count += 1;
  m.total_history += s.history_total;
  m.total_cookies += s.cookies_total;
  m.total_third_party += s.cookies_third_party_estimate;
  m.total_passwords += s.passwords_count;
  m.total_autofill += s.autofill_entries;

  ScanProgress p = progress_status(kStageBrowsers, ProgressStatus::active);
  p.counts.urls = m.total_history;
  p.counts.cookies = m.total_cookies;
  p.counts.passwords = m.total_passwords;
  p.counts.trackers = m.total_third_party;
  send_progress(app, p);

  m.browsers.push_back(std::move(s));
}

}  // namespace

MultiScan scan_browsers(AppHandle* app) {
  send_progress(app, progress_status(kStageBrowsers, ProgressStatus::started, "Browser histories"));
  MultiScan m;
  m.browsers.reserve(CHROMIUM_BROWSERS.size() + 1);
  {
    SnapshotDir dir;  // removed, with anything a failed delete left, at the end of this block
    for (uint8_t i = 0; i < CHROMIUM_BROWSERS.size(); ++i) add_browser(m, scan_chromium_browser(i, app, dir), app);
    add_browser(m, scan_firefox(app, dir), app);
  }
  send_progress(app, progress_status(kStageBrowsers, ProgressStatus::done));
  return m;
}

}  // namespace corvane
