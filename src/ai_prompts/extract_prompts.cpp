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
// `i`, or `n` when no such tile lies wholly before `n`; then `resume` is the
// first even tile that was not tested, where the search goes on once more
// bytes have arrived.
size_t next_printable_tile(const uint8_t* p, size_t i, size_t n, size_t& resume) {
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
  resume = i;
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

namespace {

PromptHit prompt_hit(const PromptSource& from, std::string prompt, const SensitivityCategory& category) {
  PromptHit hit;
  hit.source = from.source;
  hit.source_label = from.label;
  hit.source_emoji = from.emoji;
  hit.prompt = std::move(prompt);
  hit.category = category.name;
  hit.category_emoji = category.emoji;
  hit.score = category.weight;
  hit.reason = category.description;
  return hit;
}

}  // namespace

void add_prompt_hit(PromptScanResult& result, const PromptSource& from, std::string_view text,
                    const SensitivityCategory& category) {
  result.flagged.push_back(prompt_hit(from, truncate_prompt(text), category));
}

PromptExtraction::PromptExtraction(PromptScanResult& result, const ScanDeadline& deadline)
    : result_(result), deadline_(deadline) {}

void PromptExtraction::advance(std::string_view so_far, bool complete) {
  const auto* p = reinterpret_cast<const uint8_t*>(so_far.data());
  const size_t n = so_far.size();
  // Runs are positions in the buffer; nothing is copied until one is a
  // candidate. A run, or a tile search, that reaches the bytes read so far
  // waits there for more; at the buffer's true end it is dropped.
  while (!finished_) {
    if (!in_run_) {
      const size_t tile = next_printable_tile(p, search_, n, search_);
      if (tile == n) {  // no run of 60+ bytes before `n`
        finished_ = complete;
        return;
      }
      run_start_ = tile;
      while (run_start_ > done_ && is_printable(p[run_start_ - 1])) --run_start_;
      space_ = std::memchr(p + run_start_, ' ', tile + kTile - run_start_) != nullptr;
      run_end_ = tile + kTile;
      in_run_ = true;
    }
    run_end_ = skip_printable(p, run_end_, n, space_);
    if (run_end_ == n) {  // a run that reaches the end of the buffer is never examined
      finished_ = complete;
      return;
    }
    in_run_ = false;
    done_ = search_ = run_end_ + 1;
    const size_t len = run_end_ - run_start_;
    if (len < kMinCandidateBytes || !space_) continue;

    if (++candidates_ > kMaxCandidatesPerBuffer ||
        (candidates_ % kCandidatesPerStopTest == 0 &&
         prompt_scan_should_stop(deadline_, result_.flagged.size() + held_.size()))) {
      finished_ = true;
      return;
    }

    const std::string_view run = so_far.substr(run_start_, len);
    if (!looks_like_prompt(run)) continue;
    lowered_.clear();
    append_lower_case_full(lowered_, run);
    const SensitivityCategory* category = match_category(lowered_);
    if (!category) continue;
    held_.push_back({truncate_prompt(run), category});
  }
}

void PromptExtraction::commit(const PromptSource& from) {
  for (Held& h : held_) {
    result_.total_prompts_scanned += 1;
    result_.flagged.push_back(prompt_hit(from, std::move(h.prompt), *h.category));
  }
  held_.clear();
}

void extract_prompts(std::string_view bytes, const PromptSource& from, PromptScanResult& result,
                     const ScanDeadline& deadline) {
  PromptExtraction extraction(result, deadline);
  extraction.advance(bytes, true);
  extraction.commit(from);
}

}  // namespace corvane
