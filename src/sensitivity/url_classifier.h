// One browser-history row in, one flagged record (or nothing) out.
//
// `classify_url` skips internal and script addresses (`SKIPPED_URL_PREFIXES`,
// exact bytes), parses the rest as absolute URLs, takes the search terms of a
// known engine's results page, and matches the lower-cased text
// "host path terms title" against the category table. The host loses its
// leading "www." repetitions; a title that is blank, equals the address or
// begins with "http://" or "https://" adds nothing to the text. The hit's
// `last_visit_unix` is left for the caller. Pure: no files, no state.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "sensitivity/categories.h"
#include "sensitivity/classify_records.h"
#include "url/url.h"

namespace corvane {

inline constexpr std::array<std::string_view, 7> SKIPPED_URL_PREFIXES = {
    "chrome://", "about:", "file://", "javascript:", "data:", "blob:", "view-source:",
};

std::optional<SensitiveHit> classify_url(std::string_view url, std::string_view title, std::string_view browser);

// Working storage that a loop over many rows reuses; what it held before a
// call never changes the call's result.
struct UrlScratch {
  url::Url parsed;
  std::string text;  // the lower-cased text to match
};

// The category of one row, or null. On a hit `host` views the stripped host
// inside `scratch`, valid until the scratch is used again.
const SensitivityCategory* classify_url_category(std::string_view url, std::string_view title, UrlScratch& scratch,
                                                 std::string_view& host);

std::optional<SensitiveHit> classify_url(std::string_view url, std::string_view title, std::string_view browser,
                                         UrlScratch& scratch);

// The hit record of a row already classified.
SensitiveHit make_sensitive_hit(std::string_view url, std::string_view title, std::string_view host,
                                std::string_view browser, const SensitivityCategory& category);

// The decoded value of the first query pair named `param` (decoded name
// compared byte for byte); none when no pair has that name.
std::optional<std::string> search_query_of_url(const url::Url& parsed, std::string_view param);

// The text the category table is matched against, before lower-casing:
// host, path, search terms and title part joined by single blanks.
std::string text_to_match(std::string_view host, std::string_view path, std::string_view terms,
                          std::string_view url, std::string_view title);

}  // namespace corvane
