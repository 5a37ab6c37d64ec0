// Unicode text helpers shared by the classifiers: full lower-casing and
// trimming of white space, both on UTF-8.
//
// `lower_case_full` applies the default (locale-independent) full lower-case
// mapping of every code point, one code point possibly becoming several
// ("İ" becomes "i" + U+0307), with the final-sigma rule, from ICU's character
// data; it gives the same bytes as ICU's root-locale lower-casing, and ASCII
// runs take a byte-wise fast path. Bytes that are not well-formed UTF-8 are
// copied unchanged. `trim_white_space` removes code points with the Unicode
// White_Space property from both ends; it stops at the first byte that does
// not start a well-formed white-space code point.
#pragma once

#include <string>
#include <string_view>

#include "platform/utf8.h"  // is_ascii

namespace corvane {

std::string lower_case_full(std::string_view text);

// Appends the lower-cased text to `out` (no allocation beyond `out` growing).
void append_lower_case_full(std::string& out, std::string_view text);

std::string_view trim_white_space(std::string_view text);

// True when the whole text is white space (the empty text included).
inline bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

}  // namespace corvane
