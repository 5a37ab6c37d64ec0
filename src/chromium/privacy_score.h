// The privacy score: one number from 0 (much found) to 100 (nothing found)
// for a browser scan.
//
// `privacy_score` takes penalties for the amount of history, cookies and
// tracker cookies, the tracker entries listed over all browsers, saved
// passwords, autofill entries and the age of the oldest history, and clamps
// the result to 0..100. It uses the record's totals as given, without summing
// the browser records again. It sends three "scan-progress" events of stage
// "score" (started, active with the score, done) and never fails.
// `privacy_score_command` is the command's body: it reads the page's `scan`
// argument first, and a `scan` it cannot read is refused before any event.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "chromium/scan_records.h"
#include "lib/command_table.h"
#include "platform/result.h"

namespace corvane {

class AppHandle;

// The score of `scan`; events go to `app` (none when it is null).
uint8_t privacy_score(AppHandle* app, MultiScan scan);

// The `privacy_score` command: the score as a decimal JSON integer, or the
// reader's error when `scan` is not a MultiScan.
Result<std::string, ArgError> privacy_score_command(AppHandle& app, const nlohmann::json& scan);

}  // namespace corvane
