// The combined browser scan: the body of the `scan_browsers` command.
//
// `scan_browsers` scans the five `CHROMIUM_BROWSERS` rows in table order, then
// Firefox, and returns a `MultiScan` that always lists all six browsers,
// installed or not, with the five totals and the number installed. It sends
// the "browsers" progress events: started, the per-store events, one running
// counts event after each browser, done. All store copies of one call live
// in one private snapshot folder that is removed before the call returns.
// It never fails.
#pragma once

#include "chromium/scan_records.h"

namespace corvane {

class AppHandle;

// Events go to `app`; none are sent when it is null.
MultiScan scan_browsers(AppHandle* app);

}  // namespace corvane
