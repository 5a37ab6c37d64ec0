#include "sensitivity/unicode_text.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>

namespace corvane {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Lower-cases eight ASCII bytes at once: a byte's high bit is set in `upper`
// exactly when the byte lies in 'A'..'Z' (no carry crosses bytes, since every
// byte is below 0x80), and 0x80 >> 2 is the 0x20 that makes it lower case.
inline uint64_t lower_ascii8(uint64_t w) {
  const uint64_t at_least_a = w + (0x80 - 'A') * kOnes;
  const uint64_t past_z = w + (0x80 - 'Z' - 1) * kOnes;
  const uint64_t upper = at_least_a & ~past_z & kHighBits;
  return w | (upper >> 2);
}

// How the final-sigma rule sees a code point next to a capital sigma: a
// case-ignorable one is looked past, a cased one decides, anything else (an
// ill-formed byte included) ends the look.
enum class SigmaNeighbour { kCased, kIgnorable, kOther };

SigmaNeighbour sigma_neighbour(UChar32 c) {
  if (c < 0) return SigmaNeighbour::kOther;
  if (u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE)) return SigmaNeighbour::kIgnorable;
  if (u_hasBinaryProperty(c, UCHAR_CASED)) return SigmaNeighbour::kCased;
  return SigmaNeighbour::kOther;
}

bool cased_before(const uint8_t* s, int32_t i) {
  while (i > 0) {
    UChar32 c;
    U8_PREV(s, 0, i, c);
    SigmaNeighbour k = sigma_neighbour(c);
    if (k != SigmaNeighbour::kIgnorable) return k == SigmaNeighbour::kCased;
  }
  return false;
}

bool cased_after(const uint8_t* s, int32_t i, int32_t n) {
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    SigmaNeighbour k = sigma_neighbour(c);
    if (k != SigmaNeighbour::kIgnorable) return k == SigmaNeighbour::kCased;
  }
  return false;
}

// Lower-cases text[from..] code point by code point. The full lower-case
// mapping differs from the simple one only for U+0130, which becomes "i" and
// U+0307, and for capital sigma, which is final sigma after a cased letter
// when no cased letter follows (case-ignorable code points between are
// skipped); the root locale has no other context rules. Ill-formed bytes are
// copied unchanged.
void lower_code_points(std::string& out, std::string_view text, size_t from) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  auto i = static_cast<int32_t>(from);
  // Written through a pointer into `out`, grown ahead: a code point never
  // takes more than four bytes, nor a lower-cased one more than three per
  // input code point of two (U+0130), so four free bytes always suffice.
  size_t w = out.size();
  out.resize(w + static_cast<size_t>(n - i) + 8);
  char* d = out.data();
  while (i < n) {
    if (out.size() - w < 4) {
      out.resize(out.size() * 2);
      d = out.data();
    }
    const uint8_t b = s[i];
    if (b < 0x80) {
      d[w++] = static_cast<char>(b + (static_cast<unsigned>(b - 'A') < 26u ? 32 : 0));
      ++i;
      continue;
    }
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) {  // at most three bytes
      for (int32_t k = start; k < i; ++k) d[w++] = static_cast<char>(s[k]);
    } else if (c == 0x130) {
      d[w++] = 'i';
      d[w++] = '\xCC';
      d[w++] = '\x87';
    } else if (c == 0x3A3) {
      d[w++] = '\xCF';
      d[w++] = cased_before(s, start) && !cased_after(s, i, n) ? '\x82' : '\x83';
    } else {
      int32_t len = 0;
      U8_APPEND_UNSAFE(d + w, len, u_tolower(c));
      w += static_cast<size_t>(len);
    }
  }
  out.resize(w);
}

}  // namespace

void append_lower_case_full(std::string& out, std::string_view text) {
  // ASCII eight bytes at a time; from the first block that holds a byte
  // outside ASCII on, code point by code point.
  const size_t at = out.size();
  out.resize(at + text.size());
  char* dest = out.data() + at;
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if (w & kHighBits) break;
    w = lower_ascii8(w);
    std::memcpy(dest + i, &w, 8);
  }
  for (; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) break;
    dest[i] = static_cast<char>(b + (static_cast<unsigned>(b - 'A') < 26u ? 32 : 0));
  }
  out.resize(at + i);
  if (i == text.size()) return;
  if (text.size() > INT32_MAX) {  // past the code point walker's index range; never met in practice
    out.append(text.substr(i));
    return;
  }
  lower_code_points(out, text, i);
}

std::string lower_case_full(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_lower_case_full(out, text);
  return out;
}

std::string_view trim_white_space(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t begin = 0;
  int32_t end = static_cast<int32_t>(text.size());
  if (text.size() > INT32_MAX) return text;  // beyond ICU's index range; never met in practice
  while (begin < end) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(s, next, end, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  while (end > begin) {
    int32_t prev = end;
    UChar32 c;
    U8_PREV(s, begin, prev, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = prev;
  }
  return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

}  // namespace corvane
