// UTF-8 validity and repair.
//
// Text read from disk (names, store columns, URLs) can hold any bytes. It is
// decoded the way a browser decodes bytes: every maximal ill-formed
// subsequence becomes one U+FFFD and everything else is kept as is. The
// routines are pure and allocation-free apart from the output string.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The byte with 'A'..'Z' made lower case; every other byte as it is.
constexpr uint8_t ascii_lower(uint8_t b) { return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b + 32) : b; }

// True when every byte is below 0x80. Reads whole 8-byte words (the last one
// overlapping the one before it), since most stored text is ASCII and this
// runs before the full check on every text column read.
bool is_ascii(std::string_view bytes);

// True when `bytes` is well-formed UTF-8 (no surrogates, no overlong forms,
// nothing above U+10FFFF, no truncated sequence).
bool is_valid_utf8(std::string_view bytes);

// Appends `bytes` to `out`, replacing each maximal ill-formed subsequence
// with U+FFFD (EF BF BD). Well-formed input is copied unchanged.
void append_utf8_repaired(std::string& out, std::string_view bytes);

// `bytes` as text: a copy with each maximal ill-formed subsequence replaced.
std::string lossy_text(std::string_view bytes);

}  // namespace corvane
