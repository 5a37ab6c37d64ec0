#include "sensitivity/unicode_text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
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

}  // namespace

bool is_ascii(std::string_view text) {
  size_t i = 0;
  uint64_t seen = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    seen |= w;
  }
  for (; i < text.size(); ++i) seen |= static_cast<unsigned char>(text[i]);
  return (seen & kHighBits) == 0;
}

void append_lower_case_full(std::string& out, std::string_view text) {
  // ASCII first: lower-case eight bytes at a time, and fall back to ICU when
  // a byte outside ASCII turns up.
  const size_t at = out.size();
  out.resize(at + text.size());
  char* dest = out.data() + at;
  size_t i = 0;
  bool ascii = true;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if (w & kHighBits) {
      ascii = false;
      break;
    }
    w = lower_ascii8(w);
    std::memcpy(dest + i, &w, 8);
  }
  for (; ascii && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) ascii = false;
    dest[i] = static_cast<char>(c + (static_cast<unsigned>(c - 'A') < 26u ? 32 : 0));
  }
  if (ascii) return;
  out.resize(at);
  if (text.size() > INT32_MAX) {  // past ICU's length limit; never met in practice
    out.append(text);
    return;
  }
  // The root locale gives the default mapping, free of Turkish or Lithuanian rules.
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  UErrorCode err = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            err);
  if (U_FAILURE(err)) {  // out of memory inside ICU: keep the text as it is
    out.resize(at);
    out.append(text);
  }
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
