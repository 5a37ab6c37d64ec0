#include "ai_prompts/prompt_filter.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>

#include "sensitivity/unicode_text.h"

namespace corvane {

namespace {

constexpr size_t kPrefixWindowChars = 40;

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

// Non-overlapping occurrences of `pattern` in `text`.
size_t count_occurrences(std::string_view text, std::string_view pattern) {
  size_t count = 0;
  for (size_t pos = text.find(pattern); pos != std::string_view::npos; pos = text.find(pattern, pos + pattern.size()))
    ++count;
  return count;
}

bool too_much_markup(std::string_view text) {
  size_t closing_tags = count_occurrences(text, "</");
  size_t key_colons = count_occurrences(text, "\":");
  size_t value_ends = count_occurrences(text, "\"}");
  size_t array_keys = count_occurrences(text, "\":[");  // each is also a key colon
  size_t backquotes = count_occurrences(text, "`");
  size_t braces = count_occurrences(text, "{");
  return backquotes > 5 || closing_tags > 1 || key_colons + value_ends + array_keys > 3 || braces > 4;
}

// Byte length of the first `chars` characters of `text` (or all of it).
size_t prefix_bytes(std::string_view text, size_t chars) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t len = static_cast<int32_t>(text.size());
  int32_t i = 0;
  for (size_t n = 0; n < chars && i < len; ++n) {
    UChar32 c;
    U8_NEXT(s, i, len, c);
    (void)c;
  }
  return static_cast<size_t>(i);
}

// Whether letters and spaces make up at least 55% of the characters. The
// share is computed in 32-bit floating point so that the boundary case (22 of
// 40 characters) passes exactly as the float 0.55 says.
bool enough_letters(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t len = static_cast<int32_t>(text.size());
  uint32_t n = 0, letters = 0;
  for (int32_t i = 0; i < len;) {
    UChar32 c;
    U8_NEXT(s, i, len, c);
    ++n;
    if (c == 0x20 || (c >= 0 && u_hasBinaryProperty(c, UCHAR_ALPHABETIC))) ++letters;
  }
  if (n == 0) return false;
  const float share = static_cast<float>(letters) / static_cast<float>(n);
  return !(share < 0.55f);
}

bool enough_function_words(std::string_view lowered) {
  int found = 0;
  for (std::string_view w : kFunctionWords) {
    if (lowered.find(w) != std::string_view::npos && ++found >= kMinFunctionWords) return true;
  }
  return false;
}

}  // namespace

bool looks_like_prompt(std::string_view text) {
  if (text.size() < kMinPromptBytes) return false;
  if (text.size() > static_cast<size_t>(INT32_MAX)) return false;  // beyond what the character walk indexes

  const std::string head = lower_case_full(text.substr(0, prefix_bytes(text, kPrefixWindowChars)));
  for (std::string_view p : kRejectedPrefixes) {
    if (std::string_view(head).starts_with(p)) return false;
  }
  if (too_much_markup(text)) return false;
  if (!enough_letters(text)) return false;
  return enough_function_words(lower_case_full(text));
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
