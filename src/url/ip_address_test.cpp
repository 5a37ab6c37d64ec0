#include "url/ip_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvane::url {
namespace {

std::optional<std::string> ipv4(std::string_view s) {
  const auto a = parse_ipv4(s);
  if (!a) return std::nullopt;
  std::string out;
  append_ipv4(out, *a);
  return out;
}

TEST(Ipv4, NumberForms) {
  struct Case {
    const char* input;
    const char* expected;  // nullptr: not an address
  };
  const Case cases[] = {
      {"1.2.3.4", "1.2.3.4"},
      {"1.2.3.4.", "1.2.3.4"},            // one trailing dot is allowed
      {"0x7f.1", "127.0.0.1"},            // hex, last part fills three bytes
      {"0177.0.0.01", "127.0.0.1"},       // octal
      {"0X7F.0x0.00.0x", "127.0.0.0"},    // "0x" alone is zero
      {"1.2.3", "1.2.0.3"},
      {"1.65535", "1.0.255.255"},
      {"4294967295", "255.255.255.255"},
      {"0xffffffff", "255.255.255.255"},
      {"0", "0.0.0.0"},
      {"00000000000000000000000000001", "0.0.0.1"},
      {"4294967296", nullptr},            // too big for one part
      {"1.16777216", nullptr},
      {"1.2.65536", nullptr},
      {"256.1.1.1", nullptr},             // only the last part may exceed 255
      {"1.2.3.256", nullptr},
      {"1.2.3.4.5", nullptr},             // more than four parts
      {"1..2", nullptr},                  // empty part
      {"1.2.3.4..", nullptr},
      {"09", nullptr},                    // 9 is no octal digit
      {"0xg", nullptr},
      {"999999999999999999999999999999", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto got = ipv4(c.input);
    if (c.expected == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.input << " -> " << got.value_or("");
    } else {
      EXPECT_EQ(got.value_or("<failure>"), c.expected) << c.input;
    }
  }
}

TEST(Ipv4, EndsInNumber) {
  EXPECT_TRUE(ends_in_number("1.2.3.4"));
  EXPECT_TRUE(ends_in_number("foo.09"));    // must then parse as IPv4 (and fails)
  EXPECT_TRUE(ends_in_number("foo.0x"));
  EXPECT_TRUE(ends_in_number("foo.0XaF."));
  EXPECT_TRUE(ends_in_number("123"));
  EXPECT_FALSE(ends_in_number("1.2.3.a"));
  EXPECT_FALSE(ends_in_number("foo.0xg"));
  EXPECT_FALSE(ends_in_number("foo.1a"));
  EXPECT_FALSE(ends_in_number("example.com"));
  EXPECT_FALSE(ends_in_number("1.2.."));
  EXPECT_FALSE(ends_in_number("."));
  EXPECT_FALSE(ends_in_number(""));
}

std::optional<std::string> ipv6(std::string_view s) {
  const auto a = parse_ipv6(s);
  if (!a) return std::nullopt;
  std::string out;
  append_ipv6(out, *a);
  return out;
}

TEST(Ipv6, ParseAndCanonicalForm) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"::1", "::1"},
      {"::", "::"},
      {"1:2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8"},
      {"0001:0db8:0000:0000:0000:0000:0000:0001", "1:db8::1"},
      {"ABCD:EF01::", "abcd:ef01::"},
      {"1::", "1::"},
      {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0"},   // a single zero piece is not compressed
      {"::2:3:4:5:6:7:8", "0:2:3:4:5:6:7:8"},
      {"1:0:0:2:0:0:0:3", "1:0:0:2::3"},        // the longest run is compressed
      {"1:0:0:2:0:0:3:4", "1::2:0:0:3:4"},      // the first of equal runs
      {"::ffff:1.2.3.4", "::ffff:102:304"},
      {"1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:102:304"},
      {"::0.0.0.0", "::"},
      {"1:2:3:4:5:6:7:8:9", nullptr},
      {"1:2:3:4:5:6:7", nullptr},
      {"1:2:3:4:5:6:7::8", nullptr},
      {"1::2::3", nullptr},
      {":1", nullptr},
      {"1:", nullptr},
      {"1:::2", nullptr},
      {"12345::", nullptr},
      {"::1.2.3", nullptr},
      {"::1.2.3.4.5", nullptr},
      {"::01.2.3.4", nullptr},                  // no leading zeros in the IPv4 tail
      {"::1.2.3.256", nullptr},
      {"1:2:3:4:5:6:7:1.2.3.4", nullptr},
      {"::1.", nullptr},
      {"::.1", nullptr},
      {"::1%eth0", nullptr},
      {" ::1", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto got = ipv6(c.input);
    if (c.expected == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.input << " -> " << got.value_or("");
    } else {
      EXPECT_EQ(got.value_or("<failure>"), c.expected) << c.input;
    }
  }
}

}  // namespace
}  // namespace corvane::url
