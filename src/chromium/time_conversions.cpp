#include "chromium/time_conversions.h"

#include <cmath>

namespace corvane {

std::optional<int64_t> webkit_time_to_unix(int64_t t) {
  if (t <= 0) return std::nullopt;
  return (t - 11644473600000000LL) / 1000000LL;  // truncates toward zero
}

std::optional<int64_t> firefox_time_to_unix(int64_t t) {
  if (t <= 0) return std::nullopt;
  return t / 1000000LL;
}

std::optional<int64_t> safari_time_to_unix(double t) {
  if (!(t > 0.0)) return std::nullopt;  // also NaN
  double whole = std::trunc(t);
  // Past the signed 64-bit range (2^63 and up, infinity included) there are
  // no whole seconds to give; so too when adding the epoch offset overflows.
  if (whole >= 9223372036854775808.0) return std::nullopt;
  int64_t unix;
  if (__builtin_add_overflow(static_cast<int64_t>(whole), 978307200LL, &unix)) return std::nullopt;
  return unix;
}

std::optional<double> years_span(std::optional<int64_t> oldest, std::optional<int64_t> newest) {
  if (!oldest || !newest) return std::nullopt;
  double d = static_cast<double>(*newest - *oldest);
  return std::round(d / 31557600.0 * 10.0) / 10.0;
}

}  // namespace corvane
