// Feeds arbitrary bytes to the reader of the privacy score's `scan` argument.
// The bytes are parsed as JSON when they can be; otherwise they become one
// JSON string (which may hold invalid UTF-8). A refused value must carry an
// error text; an accepted one must write back to JSON that parses, reads back
// equal and writes the same text again. The score must stay within 0..100.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "chromium/privacy_score.h"
#include "chromium/scan_records_json.h"

using corvane::MultiScan;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json scan = nlohmann::json::parse(text, nullptr, false);
  if (scan.is_discarded()) scan = text;

  auto read = corvane::read_multi_scan_argument(scan);
  if (!read.ok()) {
    if (read.error().reason.empty()) std::abort();
  } else {
    const MultiScan& first = read.value();
    std::string written = corvane::write_multi_scan(first);
    nlohmann::json back = nlohmann::json::parse(written, nullptr, false);
    if (back.is_discarded()) std::abort();
    auto again = corvane::read_multi_scan(back);
    if (!again.ok() || !(again.value() == first)) std::abort();
    if (corvane::write_multi_scan(again.value()) != written) std::abort();
    if (corvane::privacy_score(nullptr, first) > 100) std::abort();
  }

  // The record readers on their own, over the same value: they must answer
  // without failing, whatever the value is.
  (void)corvane::read_browser_scan(scan);
  (void)corvane::read_top_site(scan);
  (void)corvane::read_top_tracker(scan);
  (void)corvane::read_recent_visit(scan);
  (void)corvane::read_recent_search(scan);
  (void)corvane::read_record_list(scan, corvane::read_browser_scan);
  return 0;
}
