// Fuzzes the classification of one history row: address and title from
// arbitrary bytes (split at the first newline). Besides not crashing, checks
// that a hit is well formed, that the one-pass category matcher agrees with
// testing the patterns one by one, and that lower-casing gives ICU's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <unicode/bytestream.h>
#include <unicode/casemap.h>

#include "sensitivity/categories.h"
#include "sensitivity/site_key.h"
#include "sensitivity/unicode_text.h"
#include "sensitivity/url_classifier.h"

namespace {

const corvane::SensitivityCategory* pattern_by_pattern(std::string_view text) {
  const corvane::SensitivityCategory* best = nullptr;
  for (const corvane::SensitivityCategory& c : corvane::SENSITIVITY_CATEGORIES) {
    for (std::string_view p : c.patterns) {
      if (corvane::pattern_matches(p, text)) {
        if (!best || c.weight > best->weight) best = &c;
        break;
      }
    }
  }
  return best;
}

std::string icu_lower(std::string_view text) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode err = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            err);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nl = input.find('\n');
  std::string_view url = input.substr(0, nl);
  std::string_view title = nl == std::string_view::npos ? std::string_view{} : input.substr(nl + 1);

  std::optional<corvane::SensitiveHit> hit = corvane::classify_url(url, title, "Chrome");
  if (hit) {
    if (hit->score < 5 || hit->score > 10) std::abort();
    if (hit->url != url || hit->title != title) std::abort();
    if (corvane::strip_www(hit->host) != hit->host) std::abort();
    (void)corvane::registrable_domain(hit->host);
    (void)corvane::write_sensitive_hit(*hit);
  }

  std::string lowered = corvane::lower_case_full(input);
  if (lowered != icu_lower(input)) std::abort();
  if (corvane::match_category(lowered) != pattern_by_pattern(lowered)) std::abort();
  if (corvane::match_category(input) != pattern_by_pattern(input)) std::abort();
  std::string_view trimmed = corvane::trim_white_space(input);
  if (trimmed.size() > input.size()) std::abort();
  return 0;
}
