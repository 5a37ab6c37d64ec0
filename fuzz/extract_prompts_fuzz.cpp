// Arbitrary bytes through the prompt extractor. Besides crashes and
// sanitizer reports, any difference from the byte-by-byte reference scan is
// a failure, whether the buffer is scanned whole, fed in pieces as a read
// would hand it over, or scanned in two halves as a large file is.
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
  PromptScanResult fast, slow, pieces;
  extract_prompts(bytes, from, fast, deadline);
  reference_extract_prompts(bytes, from, slow, deadline);
  if (!(fast.flagged == slow.flagged) || fast.total_prompts_scanned != slow.total_prompts_scanned) std::abort();
  for (const PromptHit& h : fast.flagged) {
    if (h.prompt.size() > 283 || h.category.empty()) std::abort();
  }
  // Pieces whose sizes come from the input's first byte.
  PromptExtraction extraction(pieces, deadline);
  const size_t step = 1 + (size ? data[0] : 0);
  for (size_t at = 0; at < size; at += step) extraction.feed(bytes.substr(at, step), false);
  extraction.feed({}, true);
  extraction.commit(from);
  if (!(pieces.flagged == slow.flagged) || pieces.total_prompts_scanned != slow.total_prompts_scanned) std::abort();
  // In two halves, split where the input's second byte says, the front's end
  // reaching the back at a point its third byte says.
  if (size > PromptFileReader::kBackOverlap + 2) {
    const size_t split = PromptFileReader::kBackOverlap + data[1] * (size - PromptFileReader::kBackOverlap) / 256;
    PromptScanResult halves;
    scan_as_two_halves(bytes, split, step, data[2] % 8, from, halves, deadline);
    if (!(halves.flagged == slow.flagged) || halves.total_prompts_scanned != slow.total_prompts_scanned) std::abort();
  }
  return 0;
}
