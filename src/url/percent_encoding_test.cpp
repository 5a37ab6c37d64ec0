/*
 * Checks each encode set against literal expected output and checks percent-decoding on malformed
 * and boundary escapes; encode() runs the span overload into an empty string, so every expectation
 * is the whole output.
 */
#include "url/percent_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::url {
namespace {

std::string encode(std::string_view s, EncodeSet set) {
  std::string out;
  append_percent_encoded(out, s, set);
  return out;
}

// Which printable ASCII characters each set encodes, beyond its parent set.
TEST(PercentEncodeSets, EncodeExactlyTheirCharacters) {
  // Every printable ASCII punctuation character appears once, alongside sample letters and digits
  // that no set encodes, so each expected string differs only by that set's escapes.
  const std::string printable = " !\"#$%&'()*+,-./0123456789:;<=>?@ABCXYZ[\\]^_`abcxyz{|}~";
  // No printable character is in the C0 control set, so the output equals the input.
  EXPECT_EQ(encode(printable, EncodeSet::kC0Control), printable);
  EXPECT_EQ(encode(printable, EncodeSet::kFragment),
            "%20!%22#$%&'()*+,-./0123456789:;%3C=%3E?@ABCXYZ[\\]^_%60abcxyz{|}~");
  EXPECT_EQ(encode(printable, EncodeSet::kQuery),
            "%20!%22%23$%&'()*+,-./0123456789:;%3C=%3E?@ABCXYZ[\\]^_`abcxyz{|}~");
  EXPECT_EQ(encode(printable, EncodeSet::kSpecialQuery),
            "%20!%22%23$%&%27()*+,-./0123456789:;%3C=%3E?@ABCXYZ[\\]^_`abcxyz{|}~");
  EXPECT_EQ(encode(printable, EncodeSet::kPath),
            "%20!%22%23$%&'()*+,-./0123456789:;%3C=%3E%3F@ABCXYZ[\\]%5E_%60abcxyz%7B|%7D~");
  EXPECT_EQ(encode(printable, EncodeSet::kUserinfo),
            "%20!%22%23$%&'()*+,-.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCXYZ%5B%5C%5D%5E_%60abcxyz%7B%7C%7D~");
  EXPECT_EQ(encode(printable, EncodeSet::kComponent),
            "%20!%22%23%24%25%26'()*%2B%2C-.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCXYZ%5B%5C%5D%5E_%60abcxyz%7B%7C%7D~");
  EXPECT_EQ(encode(printable, EncodeSet::kFormUrlencoded),
            "%20%21%22%23%24%25%26%27%28%29*%2B%2C-.%2F0123456789%3A%3B%3C%3D%3E%3F%40ABCXYZ%5B%5C%5D%5E_%60abcxyz"
            "%7B%7C%7D%7E");
}

TEST(PercentEncodeSets, ControlsAndNonAsciiAlwaysEncoded) {
  for (EncodeSet set : {EncodeSet::kC0Control, EncodeSet::kFragment, EncodeSet::kQuery, EncodeSet::kPath,
                        EncodeSet::kUserinfo}) {
    // The explicit length keeps the leading NUL, which the plain C-string constructor would treat
    // as the end of the string.
    EXPECT_EQ(encode(std::string("\x00\x1F\x7F", 3), set), "%00%1F%7F");
    // Each byte of a two-byte and a four-byte UTF-8 sequence is escaped separately.
    EXPECT_EQ(encode("\xC3\xA9\xF0\x9F\x92\xA9", set), "%C3%A9%F0%9F%92%A9");
  }
}

TEST(PercentDecode, DecodesOnlyWellFormedEscapes) {
  EXPECT_EQ(percent_decode("%41%62%2f%2F"), "Ab//");
  EXPECT_EQ(percent_decode("100%"), "100%");
  EXPECT_EQ(percent_decode("%4"), "%4");
  // A '%' before non-hex text or a single hex digit stays literal and only one byte is skipped, so
  // "%%41" still decodes its second escape.
  EXPECT_EQ(percent_decode("%zz%4g%%41"), "%zz%4g%A");
  EXPECT_EQ(percent_decode("%00%FF"), std::string("\x00\xFF", 2));
  EXPECT_EQ(percent_decode("%E2%82%AC"), "\xE2\x82\xAC");
  EXPECT_EQ(percent_decode("%2541"), "%41");  // decoded once only
}

}  // namespace
}  // namespace corvane::url
