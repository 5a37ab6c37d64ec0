// The prompt filter written the plain way: the whole text and its opening
// lower-cased with full Unicode lower-casing, one search per pattern and an
// ICU property look-up for every character. Tests and fuzzing compare the
// fast `looks_like_prompt` against it. Header-only; not used by the program.
#pragma once

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "ai_prompts/prompt_filter.h"
#include "sensitivity/unicode_text.h"

namespace corvane::reference_filter {

inline constexpr std::array<std::string_view, 30> kRejectedPrefixes = {
    "<observed", "<summary", "<observation", "<task",  "{",    "[{",   "[\"",     "<?xml", "bash ", "cd ",
    "ls ",       "wc ",      "grep ",        "find ",  "git ", "npm ", "cargo ",  "echo ", "cat ",  "sudo ",
    "rm ",       "mv ",      "function ",    "const ", "let ", "var ", "import ", "--- ",  "===",   "##",
};

inline constexpr std::array<std::string_view, 27> kFunctionWords = {
    " the ", " and ", " is ",   " you ", " i ",   " to ",   " a ",    " of ",   " for ",
    " my ",  " how ", " what ", " can ", " do ",  " want ", " need ", " have ", " was ",
    " are ", " me ",  " your ", " it ",  " not ", " on ",   " in ",   "the ",   "i ",
};

inline size_t count_occurrences(std::string_view text, std::string_view pattern) {
  size_t count = 0;
  for (size_t pos = text.find(pattern); pos != std::string_view::npos; pos = text.find(pattern, pos + pattern.size()))
    ++count;
  return count;
}

inline size_t prefix_bytes(std::string_view text, size_t chars) {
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

}  // namespace corvane::reference_filter

namespace corvane {

inline bool reference_looks_like_prompt(std::string_view text) {
  using namespace reference_filter;
  if (text.size() < kMinPromptBytes) return false;
  if (text.size() > static_cast<size_t>(INT32_MAX)) return false;

  const std::string head = lower_case_full(text.substr(0, prefix_bytes(text, 40)));
  for (std::string_view p : kRejectedPrefixes) {
    if (std::string_view(head).starts_with(p)) return false;
  }

  const size_t closing_tags = count_occurrences(text, "</");
  const size_t key_colons = count_occurrences(text, "\":");
  const size_t value_ends = count_occurrences(text, "\"}");
  const size_t array_keys = count_occurrences(text, "\":[");
  const size_t backquotes = count_occurrences(text, "`");
  const size_t braces = count_occurrences(text, "{");
  if (backquotes > 5 || closing_tags > 1 || key_colons + value_ends + array_keys > 3 || braces > 4) return false;

  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto len = static_cast<int32_t>(text.size());
  uint32_t n = 0, letters = 0;
  for (int32_t i = 0; i < len;) {
    UChar32 c;
    U8_NEXT(s, i, len, c);
    ++n;
    if (c == 0x20 || (c >= 0 && u_hasBinaryProperty(c, UCHAR_ALPHABETIC))) ++letters;
  }
  if (n == 0 || static_cast<float>(letters) / static_cast<float>(n) < 0.55f) return false;

  const std::string lowered = lower_case_full(text);
  int found = 0;
  for (std::string_view w : kFunctionWords) {
    if (lowered.find(w) != std::string::npos) ++found;
  }
  return found >= 2;
}

}  // namespace corvane
