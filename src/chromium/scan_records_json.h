// The JSON forms of the browser scan's records.
//
// Writing: each record is one compact JSON object, members in declaration
// order, every member always present (an absent optional is null). A years
// span is written as the shortest decimal that reads back to the same double,
// a whole number keeping one fractional zero ("3.0"); a span that is absent
// or not finite is null. Texts that are not valid UTF-8 have their bad bytes
// replaced; writing never fails and never throws.
//
// Reading: each record is read from a parsed JSON value in one of two forms:
// an object (named form: keys matched exactly, unknown keys skipped, keys
// visited in ascending byte order, missing optional members absent, the first
// missing required member an error after every present key has been read) or
// an array (positional form: the members in declaration order, the length
// exactly the number of members). Nested records may use either form. The
// first error ends the read; its text follows the usual JSON reader wording
// ("invalid type: string \"x\", expected u64", "missing field `warnings`",
// "invalid length 6, expected struct MultiScan with 7 elements").
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chromium/scan_records.h"
#include "lib/command_table.h"
#include "platform/result.h"

namespace corvane {

// ---- writing ----

std::string write_multi_scan(MultiScan scan);
std::string write_browser_scan(const BrowserScan& b);
std::string write_top_site(const TopSite& s);
std::string write_recent_visit(const RecentVisit& v);
std::string write_recent_search(const RecentSearch& s);
std::string write_top_tracker(const TopTracker& t);

// ---- reading ----

// Each returns the record or the reader's error text.
Result<MultiScan> read_multi_scan(const nlohmann::json& v);
Result<BrowserScan> read_browser_scan(const nlohmann::json& v);
Result<TopSite> read_top_site(const nlohmann::json& v);
Result<TopTracker> read_top_tracker(const nlohmann::json& v);
Result<RecentVisit> read_recent_visit(const nlohmann::json& v);
Result<RecentSearch> read_recent_search(const nlohmann::json& v);

// Reads a JSON array into a list, each element with `read_one`; anything but
// an array is refused ("invalid type: null, expected a sequence"). Provided
// for BrowserScan, TopSite, TopTracker, RecentVisit and RecentSearch.
template <class T>
Result<std::vector<T>> read_record_list(const nlohmann::json& v, Result<T> (*read_one)(const nlohmann::json&));

// The `privacy_score` command's `scan` argument (the value the dispatcher
// found under the key "scan"): the record, or the reader's error as the
// argument error that the dispatcher turns into its rejection text.
Result<MultiScan, ArgError> read_multi_scan_argument(const nlohmann::json& scan);

}  // namespace corvane
