#include "ai_prompts/extract_prompts.h"

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ai_prompts/prompt_filter.h"
#include "sensitivity/categories.h"
#include "sensitivity/unicode_text.h"

namespace corvane {

namespace {

// The extractor only needs runs of 60 or more printable bytes. Such a run
// covers two whole neighbouring 16-byte tiles of any tiling of the bytes
// after its start (its first tile boundary lies at most 15 bytes in, and
// 15 + 32 <= 60), so one of them is an even tile of that tiling. The scan
// tests only the even tiles for being fully printable and finds a run's
// exact bounds only around such a tile. Binary stretches then cost one
// vector test per 32 bytes instead of one step per short run.
constexpr size_t kTile = 16;

inline bool is_printable(uint8_t b) { return b >= 0x20 && b <= 0x7E; }

#if defined(__SSE2__)
// Bit i set when byte i of the 16 at `p` is printable.
inline unsigned printable_mask(const uint8_t* p) {
  // Signed compares: bytes from 0x80 up are negative and fail "> 0x1F".
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i ok = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1F)), _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
  return static_cast<unsigned>(_mm_movemask_epi8(ok));
}
// Bit i set when byte i of the 16 at `p` is a space.
inline unsigned space_mask(const uint8_t* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
}
#else
inline unsigned printable_mask(const uint8_t* p) {
  unsigned m = 0;
  for (size_t k = 0; k < kTile; ++k) m |= static_cast<unsigned>(is_printable(p[k])) << k;
  return m;
}
inline unsigned space_mask(const uint8_t* p) {
  unsigned m = 0;
  for (size_t k = 0; k < kTile; ++k) m |= static_cast<unsigned>(p[k] == ' ') << k;
  return m;
}
#endif

// Start of the first fully printable even tile of the tiling that begins at
// `i`, or `n` when no such tile lies wholly before `n`.
size_t next_printable_tile(const uint8_t* p, size_t i, size_t n) {
  for (; i + 7 * kTile <= n; i += 8 * kTile) {
    const unsigned a = printable_mask(p + i), b = printable_mask(p + i + 2 * kTile);
    const unsigned c = printable_mask(p + i + 4 * kTile), d = printable_mask(p + i + 6 * kTile);
    if (a != 0xFFFFu && b != 0xFFFFu && c != 0xFFFFu && d != 0xFFFFu) continue;
    if (a == 0xFFFFu) return i;
    if (b == 0xFFFFu) return i + 2 * kTile;
    if (c == 0xFFFFu) return i + 4 * kTile;
    return i + 6 * kTile;
  }
  for (; i + kTile <= n; i += 2 * kTile) {
    if (printable_mask(p + i) == 0xFFFFu) return i;
  }
  return n;
}

// Index of the first non-printable byte at or after `i`, or `n`; sets
// `space` when a space lies before it.
size_t skip_printable(const uint8_t* p, size_t i, size_t n, bool& space) {
  for (; i + kTile <= n; i += kTile) {
    const unsigned bad = ~printable_mask(p + i) & 0xFFFFu;
    const unsigned spaces = space_mask(p + i);
    if (bad) {
      const unsigned stop = static_cast<unsigned>(__builtin_ctz(bad));
      space |= (spaces & ((1u << stop) - 1)) != 0;
      return i + stop;
    }
    space |= spaces != 0;
  }
  for (; i < n && is_printable(p[i]); ++i) space |= p[i] == ' ';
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
  std::string lowered;  // one buffer for the lower-cased form of every accepted run
  // `done` is where the previous run ended (past its terminating byte); runs
  // are views into the buffer, nothing is copied until one is a candidate.
  for (size_t done = 0;;) {
    const size_t tile = next_printable_tile(p, done, n);
    if (tile == n) return;  // no run of 60+ bytes is left
    size_t start = tile;
    while (start > done && is_printable(p[start - 1])) --start;
    bool space = std::memchr(p + start, ' ', tile + kTile - start) != nullptr;
    const size_t end = skip_printable(p, tile + kTile, n, space);
    if (end == n) return;  // a run that reaches the end of the buffer is never examined
    done = end + 1;
    const size_t len = end - start;
    if (len < kMinCandidateBytes || !space) continue;

    if (++candidates > kMaxCandidatesPerBuffer) return;
    if (candidates % kCandidatesPerStopTest == 0 && prompt_scan_should_stop(deadline, result)) return;

    const std::string_view run = bytes.substr(start, len);
    if (!looks_like_prompt(run)) continue;
    lowered.clear();
    append_lower_case_full(lowered, run);
    const SensitivityCategory* category = match_category(lowered);
    if (!category) continue;
    result.total_prompts_scanned += 1;
    add_prompt_hit(result, from, run, *category);
  }
}

}  // namespace corvane
