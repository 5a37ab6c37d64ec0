// Percent-encoding and percent-decoding of URL components.
//
// Each URL component has its own set of bytes that must be written as "%XX"
// (upper-case hex). The sets nest: C0 control < fragment; C0 control < query <
// special-query; query < path < userinfo < component < form-urlencoded.
// All routines work on bytes: a code point outside ASCII is always in every
// set, so encoding its UTF-8 bytes one by one equals encoding the code point.

#pragma once

#include <string>
#include <string_view>

namespace corvane::url {

enum class EncodeSet {
  kC0Control,       // C0 controls and every byte above 0x7E
  kFragment,        // C0 control + space " < > `
  kQuery,           // C0 control + space " # < >
  kSpecialQuery,    // query + '
  kPath,            // query + ? ^ ` { }
  kUserinfo,        // path + / : ; = @ [ \ ] |
  kComponent,       // userinfo + $ % & + ,
  kFormUrlencoded,  // component + ! ' ( ) ~
};

// True when `byte` must be percent-encoded in `set`.
bool in_encode_set(unsigned char byte, EncodeSet set);

// Appends `bytes` to `out`, writing each byte of `set` as "%XX".
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// Appends one byte, percent-encoded when it is in `set`.
inline void append_percent_encoded(std::string& out, unsigned char byte, EncodeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (in_encode_set(byte, set)) {
    const char enc[3] = {'%', kHex[byte >> 4], kHex[byte & 0xF]};
    out.append(enc, 3);
  } else {
    out.push_back(static_cast<char>(byte));
  }
}

// Value of an ASCII hex digit, or -1.
int hex_value(char c);

// Appends the percent-decoding of `bytes`: "%" followed by two hex digits
// becomes that byte; every other byte, including a lone "%", is kept. The
// result is bytes and may be ill-formed UTF-8.
void append_percent_decoded(std::string& out, std::string_view bytes);

std::string percent_decode(std::string_view bytes);

}  // namespace corvane::url
