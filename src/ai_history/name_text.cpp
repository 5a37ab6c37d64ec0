/*
 * Turns raw name bytes into display text: lossy_text returns valid UTF-8 unchanged and otherwise
 * rebuilds the string byte by byte, checking each lead byte's expected length and the allowed byte
 * ranges, while lower_text hands the work to ICU's root-locale lower-casing.
 */
#include "ai_history/name_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/env.h"

namespace corvane {

namespace {

// U+FFFD encoded as UTF-8.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

std::string lossy_text(std::string_view s) {
  if (is_valid_utf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    // Number of continuation bytes and the allowed range of the first one.
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c == 0xE0) {
      need = 2, lo = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
      need = 2;
    } else if (c == 0xED) {
      need = 2, hi = 0x9F;
    } else if (c == 0xF0) {
      need = 3, lo = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
      need = 3;
    } else if (c == 0xF4) {
      need = 3, hi = 0x8F;
    } else {
      // C0, C1, F5 to FF and lone continuation bytes can never start a sequence.
      out += kReplacement;
      ++i;
      continue;
    }
    size_t j = i + 1;
    bool complete = true;
    for (size_t k = 0; k < need; ++k, ++j) {
      // Only the first continuation byte has a narrowed range: after E0 it must be A0 to BF, so an
      // overlong E0 80 80 fails at k == 0.
      const unsigned char first_lo = k == 0 ? lo : 0x80, first_hi = k == 0 ? hi : 0xBF;
      if (j >= n || static_cast<unsigned char>(s[j]) < first_lo || static_cast<unsigned char>(s[j]) > first_hi) {
        complete = false;
        break;
      }
    }
    if (complete) {
      out.append(s.substr(i, need + 1));
    } else {
      out += kReplacement;  // the byte at j (if any) starts the next round
    }
    // j stops at the first bad byte, so E2 82 41 yields one replacement covering E2 82, and 41 is
    // then read again as ASCII.
    i = j;
  }
  return out;
}

std::string lower_text(std::string_view utf8) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace corvane
