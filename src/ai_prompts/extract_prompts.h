// Pulls prompt-like texts out of a file's raw bytes.
//
// `extract_prompts` splits the buffer into runs of printable ASCII
// (0x20..0x7E). A run of at least 60 bytes that holds a space, and that a
// non-printable byte ends, is a candidate; a run that reaches the buffer's
// last byte is dropped unexamined. At most 4000 candidates are examined per
// buffer, and the stop rule is tested at every 256th, before it is examined.
// A candidate that `looks_like_prompt` accepts and whose lower-cased text
// matches a sensitivity category adds 1 to `total_prompts_scanned` and one
// `PromptHit` (without project, session or timestamp; the prompt cut at 280
// bytes) to `flagged`. Never fails.
#pragma once

#include <string_view>

#include "ai_prompts/prompt_records.h"
#include "ai_prompts/scan_deadline.h"
#include "sensitivity/categories.h"

namespace corvane {

inline constexpr size_t kMinCandidateBytes = 60;
inline constexpr uint32_t kMaxCandidatesPerBuffer = 4000;
inline constexpr uint32_t kCandidatesPerStopTest = 256;

// The three texts every finding of one source carries.
struct PromptSource {
  std::string_view label;   // becomes `source_label`
  std::string_view emoji;   // becomes `source_emoji`
  std::string_view source;  // becomes `source`
};

void extract_prompts(std::string_view bytes, const PromptSource& from, PromptScanResult& result,
                     const ScanDeadline& deadline);

// Appends the finding of an accepted text that matched a category: the
// category's name, emoji, weight and description, the prompt cut with
// `truncate_prompt`, and no project, session or timestamp.
void add_prompt_hit(PromptScanResult& result, const PromptSource& from, std::string_view text,
                    const SensitivityCategory& category);

}  // namespace corvane
