#include "ai_prompts/prompt_filter.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <bit>
#include <cstdint>

#include "sensitivity/unicode_text.h"

namespace corvane {

namespace {

constexpr int32_t kPrefixWindowChars = 40;

// Openings of shell commands, code, markup and tool logs, matched against the
// lower-cased first 40 characters.
constexpr std::array<std::string_view, 30> kRejectedPrefixes = {
    "<observed", "<summary", "<observation", "<task",  "{",    "[{",   "[\"",     "<?xml", "bash ", "cd ",
    "ls ",       "wc ",      "grep ",        "find ",  "git ", "npm ", "cargo ",  "echo ", "cat ",  "sudo ",
    "rm ",       "mv ",      "function ",    "const ", "let ", "var ", "import ", "--- ",  "===",   "##",
};

// Words that ordinary sentences are made of; a prompt holds at least two.
constexpr std::array<std::string_view, 27> kFunctionWords = {
    " the ", " and ", " is ",   " you ", " i ",   " to ",   " a ",    " of ",   " for ",
    " my ",  " how ", " what ", " can ", " do ",  " want ", " need ", " have ", " was ",
    " are ", " me ",  " your ", " it ",  " not ", " on ",   " in ",   "the ",   "i ",
};
constexpr int kMinFunctionWords = 2;

// The lowest accepted share of letters and spaces: the 32-bit float nearest
// 0.55, slightly above it, so that 22 of 40 characters (also 0x3F0CCCCD in
// 32-bit floating point) passes.
constexpr float kMinLetterShare = 0.55f;
static_assert(std::bit_cast<uint32_t>(kMinLetterShare) == 0x3F0CCCCDu);

// Byte length of the first `chars` characters of `text` (or all of it); an
// ill-formed sequence counts as one character, as in the decoder below.
size_t prefix_bytes(std::string_view text, int32_t chars) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto len = static_cast<int32_t>(text.size());
  int32_t i = 0;
  U8_FWD_N(s, i, len, chars);
  return static_cast<size_t>(i);
}

// Whether the text opens with one of the rejected prefixes once lower-cased.
// `text` is either ASCII (lower-cased here, byte by byte) or already
// lower-cased (then this changes nothing: lower-casing leaves no ASCII
// capital behind). Every prefix is shorter than the text and than 40
// characters, so only the text's opening matters.
bool opens_like_code(std::string_view text) {
  for (std::string_view p : kRejectedPrefixes) {
    if (p.size() > text.size()) continue;
    size_t i = 0;
    while (i < p.size() && ascii_lower(static_cast<uint8_t>(text[i])) == static_cast<uint8_t>(p[i])) ++i;
    if (i == p.size()) return true;
  }
  return false;
}

// The markup counts of one pass over the bytes. None of the patterns can
// overlap itself, so counting every place where one starts gives its
// non-overlapping count.
bool too_much_markup(std::string_view text) {
  size_t closing_tags = 0, key_colons = 0, value_ends = 0, array_keys = 0, backquotes = 0, braces = 0;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    switch (text[i]) {
      case '`':
        ++backquotes;
        break;
      case '{':
        ++braces;
        break;
      case '<':
        closing_tags += i + 1 < n && text[i + 1] == '/';
        break;
      case '"':
        if (i + 1 < n && text[i + 1] == ':') {
          ++key_colons;  // every array key is also a key colon
          array_keys += i + 2 < n && text[i + 2] == '[';
        } else if (i + 1 < n && text[i + 1] == '}') {
          ++value_ends;
        }
        break;
      default:
        break;
    }
  }
  return backquotes > 5 || closing_tags > 1 || key_colons + value_ends + array_keys > 3 || braces > 4;
}

// Whether letters and spaces make up at least 55% of the characters. The
// share is computed in 32-bit floating point so that the boundary case (22 of
// 40 characters) passes exactly as the float 0.55 says. An ASCII byte is one
// character, alphabetic exactly when it is a letter; only the other bytes go
// through the UTF-8 decoder and the Unicode property table.
bool enough_letters(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto len = static_cast<int32_t>(text.size());
  uint32_t n = 0, letters = 0;
  for (int32_t i = 0; i < len;) {
    const uint8_t b = s[i];
    ++n;
    if (b < 0x80) {
      letters += b == ' ' || static_cast<uint8_t>((b | 0x20) - 'a') < 26;
      ++i;
      continue;
    }
    UChar32 c;
    U8_NEXT(s, i, len, c);
    if (c >= 0 && u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) ++letters;
  }
  if (n == 0) return false;
  const float share = static_cast<float>(letters) / static_cast<float>(n);
  return !(share < kMinLetterShare);
}

// The function words between two spaces (patterns 1 to 25 without their
// spaces), each packed with its length: its bytes in the low 32 bits.
constexpr uint64_t pack(std::string_view w) {
  uint64_t v = uint64_t{w.size()} << 32;
  for (size_t i = 0; i < w.size(); ++i) v |= uint64_t{static_cast<uint8_t>(w[i])} << (8 * i);
  return v;
}
constexpr size_t kSpacedWordCount = kFunctionWords.size() - 2;
constexpr std::array<uint64_t, kSpacedWordCount> kSpacedWords = [] {
  std::array<uint64_t, kSpacedWordCount> a{};
  for (size_t i = 0; i < kSpacedWordCount; ++i) {
    const std::string_view w = kFunctionWords[i];
    a[i] = pack(w.substr(1, w.size() - 2));
  }
  return a;
}();
constexpr bool spaced_words_fit() {
  for (size_t i = 0; i < kSpacedWordCount; ++i) {
    const std::string_view w = kFunctionWords[i];
    if (w.size() < 3 || w.size() > 6 || w.front() != ' ' || w.back() != ' ') return false;
    if (w.substr(1, w.size() - 2).find(' ') != std::string_view::npos) return false;
  }
  return kFunctionWords[kSpacedWordCount] == "the " && kFunctionWords[kSpacedWordCount + 1] == "i ";
}
static_assert(spaced_words_fit(), "the word pass expects 25 spaced words of 1 to 4 bytes, then \"the \" and \"i \"");

// Whether at least two function-word patterns occur, ASCII case ignored (the
// text is ASCII, or already lower-cased as in `opens_like_code`). One pass
// over the spaces: " w " occurs exactly where two neighbouring spaces
// enclose w, "the " and "i " exactly where a space follows "the" or "i".
bool enough_function_words(std::string_view text) {
  uint32_t found = 0;  // one bit per pattern
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  size_t prev_space = SIZE_MAX;
  for (size_t i = 0; i < n; ++i) {
    if (s[i] != ' ') continue;
    if (i >= 3 && ascii_lower(s[i - 3]) == 't' && ascii_lower(s[i - 2]) == 'h' && ascii_lower(s[i - 1]) == 'e')
      found |= 1u << kSpacedWordCount;
    if (i >= 1 && ascii_lower(s[i - 1]) == 'i') found |= 1u << (kSpacedWordCount + 1);
    const size_t len = i - prev_space - 1;  // wraps for the first space, then fails the test
    if (prev_space != SIZE_MAX && len >= 1 && len <= 4) {
      uint64_t word = uint64_t{len} << 32;
      for (size_t k = 0; k < len; ++k) word |= uint64_t{ascii_lower(s[prev_space + 1 + k])} << (8 * k);
      for (size_t w = 0; w < kSpacedWordCount; ++w) {
        if (kSpacedWords[w] == word) found |= 1u << w;
      }
    }
    prev_space = i;
    if (std::popcount(found) >= kMinFunctionWords) return true;
  }
  return false;
}

}  // namespace

bool looks_like_prompt(std::string_view text) {
  if (text.size() < kMinPromptBytes) return false;
  if (text.size() > static_cast<size_t>(INT32_MAX)) return false;  // beyond what the character walk indexes

  // ASCII text (every extracted candidate) is lower-cased byte by byte on the
  // fly. Other text takes the full Unicode lower-casing, of its first 40
  // characters for the prefix test and of the whole for the word test.
  const bool ascii = is_ascii(text);
  if (ascii ? opens_like_code(text)
            : opens_like_code(lower_case_full(text.substr(0, prefix_bytes(text, kPrefixWindowChars)))))
    return false;
  if (too_much_markup(text)) return false;
  if (!enough_letters(text)) return false;
  return ascii ? enough_function_words(text) : enough_function_words(lower_case_full(text));
}

std::string truncate_prompt(std::string_view text) {
  if (text.size() <= kMaxPromptBytes) return std::string(text);
  size_t cut = kMaxPromptBytes;
  while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string out(text.substr(0, cut));
  out += "\u2026";
  return out;
}

}  // namespace corvane
