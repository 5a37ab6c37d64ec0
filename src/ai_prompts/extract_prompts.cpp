#include "ai_prompts/extract_prompts.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ai_prompts/prompt_filter.h"
#include "sensitivity/categories.h"
#include "sensitivity/unicode_text.h"

namespace corvane {

namespace {

inline bool is_printable(uint8_t b) { return b >= 0x20 && b <= 0x7E; }

// Index of the first printable byte at or after `i`, or `n`.
size_t skip_non_printable(const uint8_t* p, size_t i, size_t n) {
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x1F);
  const __m128i above = _mm_set1_epi8(0x7F);
  while (i + 16 <= n) {
    // Signed compares: bytes from 0x80 up are negative and fail "> 0x1F".
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(ok));
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
    i += 16;
  }
#endif
  while (i < n && !is_printable(p[i])) ++i;
  return i;
}

// Index of the first non-printable byte at or after `i`, or `n`.
size_t skip_printable(const uint8_t* p, size_t i, size_t n) {
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x1F);
  const __m128i above = _mm_set1_epi8(0x7F);
  while (i + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above));
    const unsigned mask = ~static_cast<unsigned>(_mm_movemask_epi8(ok)) & 0xFFFFu;
    if (mask) return i + static_cast<size_t>(__builtin_ctz(mask));
    i += 16;
  }
#endif
  while (i < n && is_printable(p[i])) ++i;
  return i;
}

}  // namespace

void add_prompt_hit(PromptScanResult& result, const PromptSource& from, std::string_view text,
                    const SensitivityCategory& category) {
  PromptHit hit;
  hit.source = from.source;
  hit.source_label = from.label;
  hit.source_emoji = from.emoji;
  hit.prompt = truncate_prompt(text);
  hit.category = category.name;
  hit.category_emoji = category.emoji;
  hit.score = category.weight;
  hit.reason = category.description;
  result.flagged.push_back(std::move(hit));
}

void extract_prompts(std::string_view bytes, const PromptSource& from, PromptScanResult& result,
                     const ScanDeadline& deadline) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  uint32_t candidates = 0;
  // Runs are views into the buffer: nothing is copied until a run is a candidate.
  for (size_t i = skip_non_printable(p, 0, n); i < n; i = skip_non_printable(p, i, n)) {
    const size_t start = i;
    const size_t end = skip_printable(p, i, n);
    if (end == n) return;  // a run that reaches the end of the buffer is never examined
    i = end + 1;
    const size_t len = end - start;
    if (len < kMinCandidateBytes || std::memchr(p + start, ' ', len) == nullptr) continue;

    if (++candidates > kMaxCandidatesPerBuffer) return;
    if (candidates % kCandidatesPerStopTest == 0 && prompt_scan_should_stop(deadline, result)) return;

    const std::string_view run = bytes.substr(start, len);
    if (!looks_like_prompt(run)) continue;
    const auto category = match_category(lower_case_full(run));
    if (!category) continue;
    result.total_prompts_scanned += 1;
    add_prompt_hit(result, from, run, *category);
  }
}

}  // namespace corvane
