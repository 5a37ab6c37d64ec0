// The extractor written the plain way, one byte at a time with a run
// buffer and the plain form of the filter, for tests and fuzzing to compare
// the fast `extract_prompts` against. Header-only; not used by the program.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "ai_prompts/extract_prompts.h"
#include "ai_prompts/prompt_filter.h"
#include "ai_prompts/prompt_filter_reference.h"
#include "sensitivity/categories.h"
#include "sensitivity/unicode_text.h"

namespace corvane {

inline void reference_extract_prompts(std::string_view bytes, const PromptSource& from, PromptScanResult& result,
                                      const ScanDeadline& deadline) {
  std::string run;
  uint32_t candidates = 0;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b <= 0x7E) {
      run.push_back(ch);
      continue;
    }
    if (run.size() >= kMinCandidateBytes && run.find(' ') != std::string::npos) {
      if (++candidates > kMaxCandidatesPerBuffer) return;
      if (candidates % kCandidatesPerStopTest == 0 && prompt_scan_should_stop(deadline, result)) return;
      if (reference_looks_like_prompt(run)) {
        if (const SensitivityCategory* c = match_category(lower_case_full(run))) {
          result.total_prompts_scanned += 1;
          add_prompt_hit(result, from, run, *c);
        }
      }
    }
    run.clear();
  }
}

}  // namespace corvane
