#include "ai_prompts/ai_sites.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ai_history/ai_tool_traces.h"
#include "platform/utf8.h"

namespace corvane {

namespace {

size_t count_occurrences(std::string_view text, std::string_view pattern) {
  size_t count = 0;
  for (size_t pos = text.find(pattern); pos != std::string_view::npos; pos = text.find(pattern, pos + pattern.size()))
    ++count;
  return count;
}

bool host_within(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

using SiteCounts = std::array<size_t, AI_SITES.size()>;  // one per site, in table order

// The most named site, the later row on a tie; none when no site is named.
const AiSite* most_named(const SiteCounts& counts) {
  const AiSite* best = nullptr;
  size_t best_count = 0;
  for (size_t i = 0; i < AI_SITES.size(); ++i) {
    if (counts[i] > 0 && counts[i] >= best_count) {
      best = &AI_SITES[i];
      best_count = counts[i];
    }
  }
  return best;
}

// Reading a Local Storage file's site from its raw bytes.
//
// Lower-casing the file's text form keeps every ASCII byte where it is and
// lower-cases it. Every other code point, and every U+FFFD put in for invalid
// bytes, turns into bytes from 0x80 up, with two exceptions: U+0130 (bytes
// C4 B0) becomes "i" followed by U+0307, and the Kelvin sign U+212A (bytes
// E2 84 AA) becomes "k". C4 and E2 only ever start a character, so those two
// byte sequences are these characters wherever they occur, invalid bytes
// around them or not. A domain (lower-case letters and dots) therefore occurs
// in the lowered text exactly where the raw bytes spell it, ASCII case
// ignored, with any "k" also spelled E2 84 AA and a final "i" also spelled
// C4 B0 (anywhere else the U+0307 after that "i" breaks the match). No domain
// overlaps itself, so its non-overlapping count is the number of places it
// occurs; each place is counted once, at the domain's first dot.
constexpr bool is_plain_domain(std::string_view d) {
  for (char c : d) {
    if (c != '.' && (c < 'a' || c > 'z')) return false;
  }
  const size_t dot = d.find('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < d.size() && d[dot + 1] != '.';
}

constexpr bool overlaps_itself(std::string_view d) {
  for (size_t k = 1; k < d.size(); ++k) {
    if (d.substr(0, k) == d.substr(d.size() - k)) return true;
  }
  return false;
}

constexpr bool sites_readable_from_raw_bytes() {
  for (const AiSite& s : AI_SITES) {
    if (!is_plain_domain(s.domain) || overlaps_itself(s.domain)) return false;
  }
  return true;
}
static_assert(sites_readable_from_raw_bytes(), "the raw-byte count needs dotted lower-case domains that never overlap");

// Raw length of the character at p[i] when its lower case is `c` alone (a
// final "i" may also be U+0130); 0 when it is not.
size_t spelled_at(const uint8_t* p, size_t i, size_t n, char c, bool last) {
  const uint8_t b = p[i];
  if (b < 0x80) return ascii_lower(b) == static_cast<uint8_t>(c) ? 1 : 0;
  if (c == 'k' && n - i >= 3 && b == 0xE2 && p[i + 1] == 0x84 && p[i + 2] == 0xAA) return 3;
  if (c == 'i' && last && n - i >= 2 && b == 0xC4 && p[i + 1] == 0xB0) return 2;
  return 0;
}

// Raw length of the character that ends just before p[j] when its lower case
// is `c` alone; 0 when it is not.
size_t spelled_before(const uint8_t* p, size_t j, char c) {
  const uint8_t b = p[j - 1];
  if (b < 0x80) return ascii_lower(b) == static_cast<uint8_t>(c) ? 1 : 0;
  if (c == 'k' && j >= 3 && p[j - 3] == 0xE2 && p[j - 2] == 0x84 && b == 0xAA) return 3;
  return 0;
}

// The bytes that can start the character right after a domain's first dot,
// and those that can end the character right before it, as `spelled_at` and
// `spelled_before` read them: that letter in either case, the first byte of
// the Kelvin sign for a "k" after the dot and its last byte for one before,
// and the first byte of U+0130 for an "i" that ends the domain right after
// the dot.
struct DotNeighbours {
  std::array<bool, 256> after{};
  std::array<bool, 256> before{};
};

constexpr DotNeighbours kDotNeighbours = [] {
  DotNeighbours t;
  const auto allow = [](std::array<bool, 256>& set, char c) {
    set[static_cast<uint8_t>(c)] = true;
    if (c >= 'a' && c <= 'z') set[static_cast<uint8_t>(c - 32)] = true;
  };
  for (const AiSite& s : AI_SITES) {
    const size_t dot = s.domain.find('.');
    const char after = s.domain[dot + 1];
    allow(t.after, after);
    if (after == 'k') t.after[0xE2] = true;
    if (after == 'i' && dot + 2 == s.domain.size()) t.after[0xC4] = true;
    const char before = s.domain[dot - 1];
    allow(t.before, before);
    if (before == 'k') t.before[0xAA] = true;
  }
  return t;
}();

// How far from a dot `spelled_around` may look: every character of a domain
// spelled with at most three bytes.
constexpr size_t kDotReach = [] {
  size_t longest = 0;
  for (const AiSite& s : AI_SITES) longest = std::max(longest, s.domain.size());
  return 3 * longest + 1;
}();

// Whether `domain` is spelled in the raw bytes with its first dot at p[dot].
bool spelled_around(const uint8_t* p, size_t n, size_t dot, std::string_view domain) {
  const size_t first_dot = domain.find('.');
  size_t j = dot;
  for (size_t m = first_dot; m > 0; --m) {
    if (j == 0) return false;
    const size_t len = spelled_before(p, j, domain[m - 1]);
    if (len == 0) return false;
    j -= len;
  }
  size_t i = dot + 1;
  for (size_t m = first_dot + 1; m < domain.size(); ++m) {
    if (i >= n) return false;
    const size_t len = spelled_at(p, i, n, domain[m], m + 1 == domain.size());
    if (len == 0) return false;
    i += len;
  }
  return true;
}

}  // namespace

const AiSite* first_ai_site_in(std::string_view text) {
  for (const AiSite& site : AI_SITES) {
    if (text.find(site.domain) != std::string_view::npos) return &site;
  }
  return nullptr;
}

const AiSite* ai_site_for_indexeddb_folder(std::string_view lowered_name) {
  const std::optional<std::string> host = indexeddb_origin_host(lowered_name);
  for (const AiSite& site : AI_SITES) {
    if (host && host_within(*host, site.domain)) return &site;
    std::string underscored(site.domain);
    for (char& c : underscored) {
      if (c == '.') c = '_';
    }
    if (lowered_name.find(underscored) != std::string_view::npos) return &site;
  }
  return nullptr;
}

const AiSite* ai_site_for_local_storage(std::string_view lowered_text) {
  SiteCounts counts{};
  for (size_t i = 0; i < AI_SITES.size(); ++i) counts[i] = count_occurrences(lowered_text, AI_SITES[i].domain);
  return most_named(counts);
}

const AiSite* ai_site_for_local_storage_file(std::string_view bytes) {
  LocalStorageSiteCount count;
  count.feed(bytes, true);
  return count.site();
}

LocalStorageSiteCount::LocalStorageSiteCount(uint64_t fed_from, uint64_t count_from, uint64_t count_to)
    : fed_(fed_from), next_(count_from), count_to_(count_to) {}

const AiSite* LocalStorageSiteCount::site() const { return most_named(counts_); }

const AiSite* LocalStorageSiteCount::site_of_parts(const LocalStorageSiteCount& front,
                                                   const LocalStorageSiteCount& back) {
  SiteCounts sum{};
  for (size_t i = 0; i < sum.size(); ++i) sum[i] = front.counts_[i] + back.counts_[i];
  return most_named(sum);
}

bool LocalStorageSiteCount::needs_more() const { return !ended_ && next_ < count_to_; }

namespace {

// Counts the domains spelled around the dots at p[lo..hi). `p` holds `n`
// bytes; it starts at the file's start or at least `kDotReach` bytes before
// `lo`, and it ends at the file's end or at least `kDotReach` bytes after `hi`.
void count_dots(const uint8_t* p, size_t n, size_t lo, size_t hi, SiteCounts& counts) {
  // Most dots have a neighbour that no domain has beside its first dot; those
  // are passed over after two table look-ups.
  const auto count_at = [&](size_t dot) {
    if (dot == 0 || dot + 1 == n) return;  // every domain has letters on both sides of its first dot
    if (!kDotNeighbours.after[p[dot + 1]] || !kDotNeighbours.before[p[dot - 1]]) return;
    for (size_t i = 0; i < AI_SITES.size(); ++i) {
      if (spelled_around(p, n, dot, AI_SITES[i].domain)) ++counts[i];
    }
  };
  size_t i = lo;
#if defined(__SSE2__)
  const __m128i dots = _mm_set1_epi8('.');
  const auto dots_in = [&](size_t at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), dots);
  };
  const auto mask = [](__m128i v) { return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))); };
  for (; i + 64 <= hi; i += 64) {
    const __m128i a = dots_in(i), b = dots_in(i + 16), c = dots_in(i + 32), d = dots_in(i + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) continue;
    uint64_t m = mask(a) | mask(b) << 16 | mask(c) << 32 | mask(d) << 48;
    for (; m != 0; m &= m - 1) count_at(i + static_cast<size_t>(__builtin_ctzll(m)));
  }
#endif
  for (; i < hi; ++i) {
    if (p[i] == '.') count_at(i);
  }
}

}  // namespace

void LocalStorageSiteCount::feed(std::string_view piece, bool last) {
  static_assert(kDotReach <= kSiteLookBack);
  if (ended_) return;
  ended_ = last;
  const uint64_t start = fed_, end = fed_ + piece.size();
  // Before the file's end, dots within reach of the last byte fed wait: what
  // follows them may still arrive.
  const uint64_t limit = std::min(count_to_, last ? end : end > kDotReach ? end - kDotReach : 0);
  if (limit > next_) {
    // Dots near the piece's start are looked at in a short seam made of the
    // kept tail and the piece's first bytes; the others in the piece itself.
    // Dots before `start + kDotReach` cannot lie before `start - kDotReach`, and the
    // tail keeps twice that.
    const uint64_t seam_hi = std::min<uint64_t>(limit, start + kDotReach);
    if (next_ < seam_hi) {
      seam_.assign(tail_);
      seam_.append(piece.substr(0, std::min(piece.size(), 2 * kDotReach)));
      const uint64_t seam_start = start - tail_.size();
      count_dots(reinterpret_cast<const uint8_t*>(seam_.data()), seam_.size(), next_ - seam_start,
                 seam_hi - seam_start, counts_);
    }
    const uint64_t lo = std::max(next_, start + kDotReach);
    if (lo < limit) {
      count_dots(reinterpret_cast<const uint8_t*>(piece.data()), piece.size(), lo - start, limit - start, counts_);
    }
    next_ = limit;
  }
  fed_ = end;
  if (piece.size() >= 2 * kDotReach) {
    tail_.assign(piece.substr(piece.size() - 2 * kDotReach));
  } else {
    tail_.append(piece);
    if (tail_.size() > 2 * kDotReach) tail_.erase(0, tail_.size() - 2 * kDotReach);
  }
}

bool is_simple_cache_head(std::string_view head) {
  if (head.size() < kMinCacheHeadBytes) return false;
  uint64_t magic = 0;
  for (int i = 7; i >= 0; --i) magic = (magic << 8) | static_cast<uint8_t>(head[static_cast<size_t>(i)]);
  return magic == kSimpleCacheMagic;
}

}  // namespace corvane
