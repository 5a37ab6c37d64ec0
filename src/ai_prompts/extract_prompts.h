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

#include <string>
#include <string_view>
#include <vector>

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

// `extract_prompts` fed while the buffer is being read, so that each piece
// is scanned while it is still in the processor's cache. `advance` takes the
// buffer so far (the same bytes as at the previous call, and more) and scans
// what it can; `complete` says the buffer ends there. Findings are held back
// until `commit`, which gives them the source's texts and adds them to the
// result; the stop rule counts the held findings with those in `flagged`.
// Fed in any pieces and then committed, it adds exactly what
// `extract_prompts` adds for the whole buffer; never committed (the read
// failed, or the buffer turned out to belong to no source), it adds nothing.
class PromptExtraction {
 public:
  PromptExtraction(PromptScanResult& result, const ScanDeadline& deadline);
  void advance(std::string_view so_far, bool complete);
  void commit(const PromptSource& from);

 private:
  struct Held {
    std::string prompt;  // already cut
    const SensitivityCategory* category;
  };
  PromptScanResult& result_;
  const ScanDeadline& deadline_;
  std::vector<Held> held_;
  std::string lowered_;     // the lower-cased form of an accepted run
  uint32_t candidates_ = 0;
  size_t done_ = 0;         // where the previous run ended (past its terminating byte)
  size_t search_ = 0;       // the next tile to test for a run
  size_t run_start_ = 0;    // the run being scanned, while `in_run_`
  size_t run_end_ = 0;
  bool in_run_ = false;
  bool space_ = false;      // whether that run holds a space so far
  bool finished_ = false;
};

// Appends the finding of an accepted text that matched a category: the
// category's name, emoji, weight and description, the prompt cut with
// `truncate_prompt`, and no project, session or timestamp.
void add_prompt_hit(PromptScanResult& result, const PromptSource& from, std::string_view text,
                    const SensitivityCategory& category);

}  // namespace corvane
