#include "ai_prompts/extract_prompts.h"

#include <algorithm>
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

PromptExtraction::PromptExtraction(PromptScanResult& result, const ScanDeadline& deadline, const FrontOutcome& front,
                                   size_t skip)
    : result_(result), deadline_(deadline), front_(&front), skip_(skip), skipping_(true) {}

bool PromptExtraction::stop_test_holds(size_t held) const {
  // A back extraction never touches the result: the front counted it for it.
  return prompt_scan_should_stop(deadline_, (front_ ? findings_base_ : result_.flagged.size()) + held);
}

bool PromptExtraction::settle() {
  settled_ = true;
  bool go_on = front_->state.load(std::memory_order_acquire) == FrontOutcome::go_on;
  if (!go_on) {
    held_.clear();  // the front ended the scan of the file
  } else {
    first_index_ = front_->candidates;
    findings_base_ = front_->findings;
    for (size_t j = 1; j <= marks_.size(); ++j) {
      const uint64_t index = uint64_t{first_index_} + j;
      const uint32_t held = marks_[j - 1];
      if (index > kMaxCandidatesPerBuffer || (index % kCandidatesPerStopTest == 0 && stop_test_holds(held))) {
        held_.erase(held_.begin() + held, held_.end());
        go_on = false;
        break;
      }
    }
  }
  marks_.clear();
  marks_.shrink_to_fit();
  if (!go_on) finished_ = true;
  return go_on;
}

bool PromptExtraction::examine(std::string_view run, bool space) {
  if (run.size() < kMinCandidateBytes || !space) return true;
  ++candidates_;
  if (front_ && !settled_) {
    if (front_->state.load(std::memory_order_acquire) == FrontOutcome::running) {
      // Its index in the file is not known yet: beyond the limit in any case.
      if (candidates_ > kMaxCandidatesPerBuffer) return false;
      marks_.push_back(static_cast<uint32_t>(held_.size()));
      return classify(run), true;
    }
    if (!settle()) return false;
  }
  const uint64_t index = uint64_t{first_index_} + candidates_;
  if (index > kMaxCandidatesPerBuffer || (index % kCandidatesPerStopTest == 0 && stop_test_holds(held_.size()))) {
    return false;
  }
  classify(run);
  return true;
}

void PromptExtraction::classify(std::string_view run) {
  if (!looks_like_prompt(run)) return;
  lowered_.clear();
  append_lower_case_full(lowered_, run);
  if (const SensitivityCategory* category = match_category(lowered_)) held_.push_back({truncate_prompt(run), category});
}

void PromptExtraction::carry(std::string_view bytes, bool space) {
  carry_.assign(bytes);
  carry_space_ = space;
  carrying_ = true;
}

bool PromptExtraction::feed(std::string_view piece, bool last) {
  if (finished_) return false;
  if (front_) {
    if (!settled_ && front_->state.load(std::memory_order_acquire) != FrontOutcome::running && !settle()) return false;
    const size_t skip = std::min(skip_, piece.size());
    piece.remove_prefix(skip);
    skip_ -= skip;
    if (skipping_ && skip_ == 0) {
      bool space = false;
      const size_t end = skip_printable(reinterpret_cast<const uint8_t*>(piece.data()), 0, piece.size(), space);
      if (end == piece.size()) {
        if (last) finished_ = true;
        return !finished_;
      }
      skipping_ = false;
      piece.remove_prefix(end + 1);
    }
    if (skip_ > 0) {
      if (last) finished_ = true;
      return !finished_;
    }
  }
  const auto* p = reinterpret_cast<const uint8_t*>(piece.data());
  const size_t n = piece.size();
  // `done` is where the previous run ended (past its terminating byte).
  size_t done = 0;
  if (carrying_) {
    const size_t end = skip_printable(p, 0, n, carry_space_);
    carry_.append(piece.data(), end);
    if (end == n) {
      if (last) finished_ = true;  // a run that reaches the end of the buffer is never examined
      return !finished_;
    }
    carrying_ = false;
    if (!examine(carry_, carry_space_)) return !(finished_ = true);
    done = end + 1;
  }
  // Runs are positions in the piece; nothing is copied until one is a
  // candidate or the piece's end cuts it.
  while (true) {
    const size_t tile = next_printable_tile(p, done, n);
    if (tile == n) {
      // No run of 60+ bytes ends in this piece after `done`; a shorter one
      // may reach its end and go on in the next.
      size_t start = n;
      while (start > done && is_printable(p[start - 1])) --start;
      if (start < n) carry(piece.substr(start), std::memchr(p + start, ' ', n - start) != nullptr);
      break;
    }
    size_t start = tile;
    while (start > done && is_printable(p[start - 1])) --start;
    bool space = std::memchr(p + start, ' ', tile + kTile - start) != nullptr;
    const size_t end = skip_printable(p, tile + kTile, n, space);
    if (end == n) {
      carry(piece.substr(start), space);
      break;
    }
    done = end + 1;
    if (!examine(piece.substr(start, end - start), space)) return !(finished_ = true);
  }
  if (last) finished_ = true;
  return !finished_;
}

void PromptExtraction::tell_back(FrontOutcome& outcome) const {
  if (!finished_) {
    outcome.candidates = candidates_;
    outcome.findings = result_.flagged.size() + held_.size();
  }
  outcome.state.store(finished_ ? FrontOutcome::not_needed : FrontOutcome::go_on, std::memory_order_release);
}

bool PromptExtraction::end_cut_run(std::string_view piece) {
  if (!carrying()) return false;
  if (piece.empty()) return feed(piece, true);
  bool space = false;
  const size_t end = skip_printable(reinterpret_cast<const uint8_t*>(piece.data()), 0, piece.size(), space);
  feed(piece.substr(0, std::min(end + 1, piece.size())), false);
  return carrying();
}

void PromptExtraction::take_back(PromptExtraction& back) {
  if (!back.settled_) back.settle();
  for (Held& h : back.held_) held_.push_back(std::move(h));
  back.held_.clear();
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
  extraction.feed(bytes, true);
  extraction.commit(from);
}

}  // namespace corvane
