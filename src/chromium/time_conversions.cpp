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
  if (whole >= 9.2e18) return std::nullopt;  // not representable as seconds
  return static_cast<int64_t>(whole) + 978307200LL;
}

std::optional<double> years_span(std::optional<int64_t> oldest, std::optional<int64_t> newest) {
  if (!oldest || !newest) return std::nullopt;
  double d = static_cast<double>(*newest - *oldest);
  return std::round(d / 31557600.0 * 10.0) / 10.0;
}

}  // namespace corvane
