// Arbitrary bytes through the prompt extractor. Besides crashes and
// sanitizer reports, any difference from the byte-by-byte reference scan is
// a failure.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ai_prompts/extract_prompts.h"
#include "ai_prompts/extract_prompts_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace corvane;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const PromptSource from{"Claude (web) via Chrome", "\U0001F4AC", "browser_ai_indexeddb"};
  // Odd sizes run with a deadline already passed, so the stop path is fuzzed too.
  const ScanDeadline deadline{size % 2 ? INT64_MIN / 2 : INT64_MAX / 2};
  PromptScanResult fast, slow;
  extract_prompts(bytes, from, fast, deadline);
  reference_extract_prompts(bytes, from, slow, deadline);
  if (!(fast.flagged == slow.flagged) || fast.total_prompts_scanned != slow.total_prompts_scanned) std::abort();
  for (const PromptHit& h : fast.flagged) {
    if (h.prompt.size() > 283 || h.category.empty()) std::abort();
  }
  return 0;
}
