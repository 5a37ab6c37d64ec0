#include "url/host.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "url/idna.h"

namespace corvane::url {
namespace {

struct HostCase {
  std::string input;
  const char* expected;  // nullptr: invalid host
};

void check(const HostCase& c, bool opaque) {
  const auto got = parse_host(c.input, opaque);
  if (c.expected == nullptr) {
    EXPECT_FALSE(got.has_value()) << c.input << " -> " << got.value_or("");
  } else {
    EXPECT_EQ(got.value_or("<failure>"), c.expected) << c.input;
  }
}

TEST(DomainHost, AsciiAndPercentEncoded) {
  const HostCase cases[] = {
      {"EXAMPLE.com", "example.com"},
      {"example.com.", "example.com."},
      {"a..b", "a..b"},                     // empty labels are allowed
      {"-x-.ab--c", "-x-.ab--c"},           // hyphen placement is not checked
      {"a_b*c~", "a_b*c~"},                 // STD3 rules are off
      {"%41%42.com", "ab.com"},             // percent-decoded first
      {"%ef%bc%a1.com", "a.com"},           // ... then mapped (fullwidth A)
      {"a%2eb", "a.b"},
      {"a b", nullptr},
      {"a%20b", nullptr},
      {"a<b", nullptr}, {"a>b", nullptr}, {"a^b", nullptr}, {"a|b", nullptr}, {"a@b", nullptr},
      {"a%b", nullptr},                     // "%" is forbidden in a domain
      {"a%25b", nullptr},
      {"a%00b", nullptr},
      {std::string("a\x01" "b"), nullptr},  // C0 control
      {"a\x7F" "b", nullptr},
      {"%80", nullptr},                     // ill-formed UTF-8 becomes U+FFFD, which is disallowed
      {"[", nullptr},
      {"a[b]", nullptr},
  };
  for (const HostCase& c : cases) check(c, false);
}

TEST(DomainHost, UnicodeMappingAndIdna) {
  const HostCase cases[] = {
      {"fa\xC3\x9F.de", "xn--fa-hia.de"},                     // faß: non-transitional keeps ß
      {"\xE1\xBA\x9E", "ss"},                                 // capital sharp s maps to "ss"
      {"B\xC3\xBC" "cher.example", "xn--bcher-kva.example"},  // upper case folded first
      {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.jp", "xn--wgv71a119e.jp"},
      {"\xF0\x9F\x92\xA9.la", "xn--ls8h.la"},
      {"a\xE3\x80\x82" "b\xEF\xBD\xA1" "c", "a.b.c"},         // ideographic full stops are dots
      {"XN--LS8H", "xn--ls8h"},                               // valid Punycode is kept (lower-cased)
      {"xn--nxasmq6b.com", "xn--nxasmq6b.com"},
      {"\xD9\x85\xD8\xAB\xD8\xA7\xD9\x84.\xD8\xA5\xD8\xAE\xD8\xAA\xD8\xA8\xD8\xA7\xD8\xB1",
       "xn--mgbh0fb.xn--kgbechtv"},                            // right-to-left labels
      {"a\xC2\xAD" "b", "ab"},                                // soft hyphen is ignored
      {"\xC2\xAD", nullptr},                                  // ... and leaves nothing
      {"xn--", nullptr},                                      // empty Punycode
      {"xn--a", nullptr},                                     // invalid Punycode
      {"xn--abc-", nullptr},                                  // Punycode of plain ASCII
      {"xn--xn---3ra", nullptr},                              // decodes to "xn--\u00FC"
      {"a\xE2\x80\x8D" "b", nullptr},                         // ZWJ outside its context
      {"a\xE2\x80\x8C" "b", nullptr},                         // ZWNJ outside its context
      {"\xCC\x80" "a", nullptr},                              // leading combining mark
      {"\xE2\x92\x88", nullptr},                              // U+2488 DIGIT ONE FULL STOP is disallowed
      {"\xD7\x90.1a", nullptr},                               // Bidi rule: digit-first label beside RTL
      {"a\xD7\x90", nullptr},                                 // Bidi rule: RTL letter in an LTR label
      {"\xEF\xBF\xBD", nullptr},                              // U+FFFD
      {"\xE2\x80\xA8", nullptr},                              // line separator
  };
  for (const HostCase& c : cases) check(c, false);
}

TEST(DomainHost, NumbersBecomeIpv4) {
  const HostCase cases[] = {
      {"0x7f.1", "127.0.0.1"},
      {"%31.%32.%33.%34", "1.2.3.4"},
      {"\xEF\xBC\x91.2.3.4", "1.2.3.4"},  // fullwidth digit one maps to "1"
      {"foo.1", nullptr},                 // ends in a number, but is no address
      {"foo.0x4", nullptr},
      {"1.2.3.4.5", nullptr},
      {"1.foo", "1.foo"},
      {"foo.1a", "foo.1a"},
  };
  for (const HostCase& c : cases) check(c, false);
}

TEST(Ipv6Host, Brackets) {
  const HostCase cases[] = {
      {"[::1]", "[::1]"},
      {"[0:0:0:0:0:0:0:1]", "[::1]"},
      {"[::1", nullptr},
      {"[]", nullptr},
      {"[::1]x", nullptr},
      {"[v1.x]", nullptr},
  };
  for (const HostCase& c : cases) {
    check(c, false);
    check(c, true);  // the same for opaque hosts
  }
}

TEST(OpaqueHost, PercentEncodesAndForbidsDelimiters) {
  const HostCase cases[] = {
      {"", ""},
      {"EXAMPLE.com", "EXAMPLE.com"},      // no case folding
      {"\xC3\xBC", "%C3%BC"},              // no IDNA: UTF-8 is percent-encoded
      {"a%zz%41", "a%zz%41"},              // "%" and escapes are kept as they are
      {"\x01" "a", "%01a"},
      {"1.2.3", "1.2.3"},                  // no IPv4 parsing
      {"a*b_c~d!$&'()+,;=", "a*b_c~d!$&'()+,;="},
      {"a b", nullptr}, {"a#b", nullptr}, {"a/b", nullptr}, {"a:b", nullptr}, {"a<b", nullptr},
      {"a>b", nullptr}, {"a?b", nullptr}, {"a@b", nullptr}, {"a[b", nullptr}, {"a\\b", nullptr},
      {"a]b", nullptr}, {"a^b", nullptr}, {"a|b", nullptr}, {std::string("a\0b", 3), nullptr},
  };
  for (const HostCase& c : cases) check(c, true);
}

TEST(DomainToAscii, FastPathAgreesWithIcu) {
  // An "xn--" label forces the ICU path; the result for the other labels
  // must equal the ASCII fast path's.
  EXPECT_EQ(domain_to_ascii("A_B.Example.xn--ls8h").value_or(""), "a_b.example.xn--ls8h");
  EXPECT_EQ(domain_to_ascii("A_B.Example").value_or(""), "a_b.example");
  EXPECT_EQ(domain_to_ascii("-a-.b--c.xn--ls8h").value_or(""), "-a-.b--c.xn--ls8h");
  EXPECT_FALSE(domain_to_ascii("a%b.xn--ls8h").has_value());
}

}  // namespace
}  // namespace corvane::url
