// The prompt scan's stop rule.
//
// A prompt scan is bounded by a deadline on the monotonic clock and by a cap
// of 500 findings. `prompt_scan_should_stop` is true once the clock reads at
// or after the deadline or `flagged` holds 500 or more entries. It is tested
// only at fixed points of the scan, so both limits are soft; once it holds it
// stays true, since the clock only advances and `flagged` only grows.
//
// `ScanDeadline` carries the instant and the clock it is read from: the
// system's monotonic clock unless a test supplies its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ai_prompts/prompt_records.h"

namespace corvane {

inline constexpr size_t kMaxFlaggedPrompts = 500;

// A monotonic time source in nanoseconds.
class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual int64_t now_ns() const = 0;
};

struct ScanDeadline {
  int64_t at_ns = 0;
  const MonotonicClock* clock = nullptr;  // null: the system's monotonic clock

  int64_t now_ns() const;
  // The deadline `budget_ns` after the clock's reading now.
  static ScanDeadline after(int64_t budget_ns, const MonotonicClock* clock = nullptr);
};

bool prompt_scan_should_stop(const ScanDeadline& deadline, const PromptScanResult& result);

// The same rule for a scan that holds `findings` findings, counting any it
// has not added to `flagged` yet.
bool prompt_scan_should_stop(const ScanDeadline& deadline, size_t findings);

}  // namespace corvane
