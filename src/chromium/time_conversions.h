// Browser time encodings to whole Unix seconds, and a history's age in years.
//
// Chromium stores microseconds since 1601, Firefox microseconds since 1970,
// Safari seconds since 2001 as a double. A stored time of 0 or less (or NaN)
// means "no time" and converts to none, never to 0.
#pragma once

#include <cstdint>
#include <optional>

namespace corvane {

std::optional<int64_t> webkit_time_to_unix(int64_t t);
std::optional<int64_t> firefox_time_to_unix(int64_t t);
std::optional<int64_t> safari_time_to_unix(double t);

// Years between the two times, rounded to one decimal (365.25-day years,
// halves away from zero); none when either is absent. Not clamped.
std::optional<double> years_span(std::optional<int64_t> oldest, std::optional<int64_t> newest);

}  // namespace corvane
