// UTF-8 repair for URL input.
//
// A browser hands the URL parser a string of Unicode scalar values, so bytes
// that are not well-formed UTF-8 never reach it. Input read from disk can hold
// anything; it is decoded the way a browser decodes bytes: every maximal
// ill-formed subsequence becomes one U+FFFD and everything else is kept as is.
// Both routines are pure and allocation-free apart from the output string.

#pragma once

#include <string>
#include <string_view>

namespace corvane::url {

// True when `bytes` is well-formed UTF-8 (no surrogates, no overlong forms,
// nothing above U+10FFFF, no truncated sequence).
bool is_valid_utf8(std::string_view bytes);

// Appends `bytes` to `out`, replacing each maximal ill-formed subsequence
// with U+FFFD (EF BF BD). Well-formed input is copied unchanged.
void append_utf8_repaired(std::string& out, std::string_view bytes);

}  // namespace corvane::url
