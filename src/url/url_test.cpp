#include "url/url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::url {
namespace {

struct Case {
  std::string input;
  const char* href;  // nullptr: the parse fails
};

void expect_parses(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const auto url = parse(c.input);
    if (c.href == nullptr) {
      EXPECT_FALSE(url.has_value()) << "input: " << c.input << "\n  got: " << (url ? href(*url) : "");
      continue;
    }
    ASSERT_TRUE(url.has_value()) << "input: " << c.input;
    EXPECT_EQ(href(*url), c.href) << "input: " << c.input;
  }
}

TEST(UrlParse, RejectsRelativeAndMalformedInput) {
  expect_parses({
      {"", nullptr},
      {"   ", nullptr},
      {"example.com", nullptr},              // no scheme
      {"//example.com/a", nullptr},          // scheme-relative
      {"/a/b", nullptr},
      {"?q=1", nullptr},
      {"#f", nullptr},
      {"http", nullptr},
      {"1http://a/", nullptr},               // a scheme starts with a letter
      {"ht tp://a/", nullptr},
      {":a", nullptr},
      {"http://", nullptr},                  // special scheme without host
      {"http:///", nullptr},
      {"https://?q", nullptr},
      {"http://a b/", nullptr},
      {"http://a<b/", nullptr},
      {"http://a%25b/", nullptr},
      {"http://user@/", nullptr},            // credentials but no host
      {"http://user:pass@", nullptr},
      {"http://:80/", nullptr},              // port but no host
      {"http://h:65536/", nullptr},
      {"http://h:8a/", nullptr},
      {"http://h:-1/", nullptr},
      {"http://[::1/", nullptr},
      {"http://[::1]x/", nullptr},
      {"http://1.2.3.4.5/", nullptr},
      {"http://foo.09/", nullptr},
      {"http://xn--abc-/", nullptr},
      {"foo://a b/", nullptr},               // opaque hosts forbid delimiters too
      {"foo://a\\b/", nullptr},
      {"foo://:80/", nullptr},
      {"file://h:80/x", nullptr},            // file: hosts take no port
      {"file://u@h/x", nullptr},             // ... nor credentials
  });
}

TEST(UrlParse, SpecialSchemes) {
  expect_parses({
      {"http://example.com", "http://example.com/"},
      {"HTTP://EXAMPLE.COM/A?B#C", "http://example.com/A?B#C"},
      {"http:example.com/a", "http://example.com/a"},  // slashes are optional
      {"http:/example.com/a", "http://example.com/a"},
      {"http:\\\\example.com\\a\\b", "http://example.com/a/b"},
      {"http:////example.com///", "http://example.com///"},
      {"https://example.com:443/", "https://example.com/"},  // default ports are dropped
      {"https://example.com:0443/", "https://example.com/"},
      {"http://example.com:443/", "http://example.com:443/"},
      {"ws://h:80/", "ws://h/"},
      {"wss://h:443/", "wss://h/"},
      {"ftp://h:21/", "ftp://h/"},
      {"http://h:00080/", "http://h/"},
      {"http://h:/", "http://h/"},
      {"http://h:0/", "http://h:0/"},
      {"http://h:65535", "http://h:65535/"},
      {"http://h?q", "http://h/?q"},
      {"http://h#f", "http://h/#f"},
      {"http://h.", "http://h./"},
  });
}

TEST(UrlParse, NonSpecialSchemes) {
  expect_parses({
      {"foo://EXAMPLE.com/A", "foo://EXAMPLE.com/A"},  // opaque host: no case folding
      {"foo://h", "foo://h"},                          // no path at all
      {"foo://", "foo://"},                            // empty host
      {"foo:///x", "foo:///x"},
      {"foo://h:80/", "foo://h:80/"},                  // no default port
      {"foo://h:/", "foo://h/"},
      {"foo://\xC3\xBC/", "foo://%C3%BC/"},
      {"foo://1.2.3/", "foo://1.2.3/"},                // no IPv4 parsing
      {"foo://[::1]:2/", "foo://[::1]:2/"},
      {"foo:/a/b", "foo:/a/b"},                        // path without host
      {"foo:/", "foo:/"},
      {"foo://h/a\\b", "foo://h/a\\b"},                // backslash is no separator here
      {"git+ssh://git@example.com/r.git", "git+ssh://git@example.com/r.git"},
      {"A+B-C.D:x", "a+b-c.d:x"},
  });
}

TEST(UrlParse, Credentials) {
  expect_parses({
      {"http://user:pass@host/", "http://user:pass@host/"},
      {"http://user:@host/", "http://user@host/"},
      {"http://:pass@host/", "http://:pass@host/"},
      {"http://:@host/", "http://host/"},
      {"http://a:b:c@host/", "http://a:b%3Ac@host/"},
      {"http://a@b@host/", "http://a%40b@host/"},          // only the last "@" ends the userinfo
      {"http://a:b@c:d@host/", "http://a:b%40c%3Ad@host/"},
      {"http://us er:p\"a^s|s@host/", "http://us%20er:p%22a%5Es%7Cs@host/"},
      {"http://\xC3\xBC:\xC3\xB6@host/", "http://%C3%BC:%C3%B6@host/"},
      {"http://a%40b@host/", "http://a%40b@host/"},
      {"foo://u:p@h/", "foo://u:p@h/"},
      {"http://u@h:8080/", "http://u@h:8080/"},
  });
}

TEST(UrlParse, Hosts) {
  expect_parses({
      {"http://1.2.3/", "http://1.2.0.3/"},
      {"http://0x7f.1/", "http://127.0.0.1/"},
      {"http://0177.0.0.1/", "http://127.0.0.1/"},
      {"http://4294967295/", "http://255.255.255.255/"},
      {"http://%31.%32.%33.%34/", "http://1.2.3.4/"},
      {"http://1.2.3.4./", "http://1.2.3.4/"},
      {"http://[0:0::1]:8080/", "http://[::1]:8080/"},
      {"http://[::ffff:192.168.0.1]/", "http://[::ffff:c0a8:1]/"},
      {"http://fa\xC3\x9F.de/", "http://xn--fa-hia.de/"},
      {"http://\xE2\x98\x83.net/", "http://xn--n3h.net/"},
      {"http://ex%41mple.com/", "http://example.com/"},
      {"http://a..b/", "http://a..b/"},
      {"http://a_b/", "http://a_b/"},
      {"file://EXAMPLE.com/x", "file://example.com/x"},
      {"file://0x7f.1/x", "file://127.0.0.1/x"},
  });
}

TEST(UrlParse, PathsAndDotSegments) {
  expect_parses({
      {"http://h/a/./b/../c", "http://h/a/c"},
      {"http://h/a/b/..", "http://h/a/"},
      {"http://h/a/b/.", "http://h/a/b/"},
      {"http://h/..", "http://h/"},
      {"http://h/../../a", "http://h/a"},
      {"http://h/%2e/a/%2E%2e/b", "http://h/b"},
      {"http://h/a/.%2E/b", "http://h/b"},
      {"http://h/a/%2e./b", "http://h/b"},
      {"http://h/a/..?q", "http://h/?q"},
      {"http://h/a/.#f", "http://h/a/#f"},
      {"http://h/a/.../b", "http://h/a/.../b"},       // three dots are a name
      {"http://h/a/%2e%2", "http://h/a/%2e%2"},
      {"http://h/a\\..\\b", "http://h/b"},            // backslash separates in special URLs
      {"http://h//a//", "http://h//a//"},
      {"http://h/a b\"c<d>e`f{g}h^i|j", "http://h/a%20b%22c%3Cd%3Ee%60f%7Bg%7Dh%5Ei|j"},
      {"http://h/\xC3\xBC/\xE2\x82\xAC", "http://h/%C3%BC/%E2%82%AC"},
      {"http://h/%zz/%/%41", "http://h/%zz/%/%41"},   // existing escapes are left alone
      {"http://h/a?b?c", "http://h/a?b?c"},
      {"foo://h/a/./b/../c", "foo://h/a/c"},
      {"foo://h/..", "foo://h/"},
      {"foo:/a/../..", "foo:/"},
      {"foo:/.//x", "foo:/.//x"},                     // "/." keeps "//x" from reading as a host
      {"foo:/..//x", "foo:/.//x"},
      {"foo:/a/..//b", "foo:/.//b"},
      {"foo://h//x", "foo://h//x"},                   // with a host no "/." is needed
  });
}

TEST(UrlParse, OpaquePaths) {
  expect_parses({
      {"mailto:user@example.com", "mailto:user@example.com"},
      {"mailto:a b", "mailto:a b"},
      {"mailto:a b ?q", "mailto:a b%20?q"},          // a space before "?" or "#" is encoded
      {"mailto:a  #f", "mailto:a %20#f"},
      {"data:text/plain,a\"b<c>", "data:text/plain,a\"b<c>"},
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"about:blank", "about:blank"},
      {"foo:a/../b", "foo:a/../b"},                  // no dot segments in opaque paths
      {std::string("foo:a\x01" "b\x7F") + "\xC3\xBC", "foo:a%01b%7F%C3%BC"},
      {"foo:", "foo:"},
      {"foo:?q#f", "foo:?q#f"},
      {"urn:isbn:0451450523", "urn:isbn:0451450523"},
  });
}

TEST(UrlParse, QueryAndFragmentEncoding) {
  expect_parses({
      {"http://h/?a b\"c<d>e'f`g^h", "http://h/?a%20b%22c%3Cd%3Ee%27f`g^h"},  // ' only in special URLs
      {"foo://h/?a b\"c'd", "foo://h/?a%20b%22c'd"},
      {"http://h/?\xC3\xBC=\xE2\x82\xAC", "http://h/?%C3%BC=%E2%82%AC"},
      {"http://h/??a=1&b", "http://h/??a=1&b"},
      {"http://h/?", "http://h/?"},
      {"http://h/#", "http://h/#"},
      {"http://h/?#", "http://h/?#"},
      {"http://h/#a b\"c<d>e`f#g'h", "http://h/#a%20b%22c%3Cd%3Ee%60f#g'h"},
      {"http://h/#\xC3\xBC", "http://h/#%C3%BC"},
      {"http://h/?%zz#%zz", "http://h/?%zz#%zz"},
  });
}

TEST(UrlParse, FileUrls) {
  expect_parses({
      {"file:///C:/a/b", "file:///C:/a/b"},
      {"file:///C|/a/b", "file:///C:/a/b"},          // "|" drive letters are normalised
      {"file:///c:/../..", "file:///c:/"},           // ".." never removes the drive letter
      {"file:///C:/a/../../b", "file:///C:/b"},
      {"file:///C:", "file:///C:"},
      {"file:///C:/..", "file:///C:/"},
      {"file://C:/x", "file:///C:/x"},               // a drive letter in the host position
      {"file://C|", "file:///C:"},
      {"file:C:/x", "file:///C:/x"},
      {"file:\\\\C:\\x\\..\\y", "file:///C:/y"},
      {"file:///a/C|/b", "file:///a/C|/b"},          // only the first segment is a drive
      {"file:///CC:/x", "file:///CC:/x"},
      {"file:///a:b/../c", "file:///c"},             // "a:b" is no drive letter
      {"file://host/C|/x", "file://host/C:/x"},
      {"file://localhost/etc/x", "file:///etc/x"},   // localhost means no host
      {"file://LOCALHOST/etc/x", "file:///etc/x"},
      {"file://localhost./x", "file://localhost./x"},
      {"file://", "file:///"},
      {"file:", "file:///"},
      {"file:x/y", "file:///x/y"},
      {"file:/x", "file:///x"},
      {"file:////x", "file:////x"},
      {"file://h?q#f", "file://h/?q#f"},
      {"FILE:///X", "file:///X"},
      {"file://[1::8]/x", "file://[1::8]/x"},
      {"file://C%3A/x", nullptr},                    // an encoded ":" is no drive letter
      {"file:///C%3A/x", "file:///C%3A/x"},
  });
}

TEST(UrlParse, TrimsAndRemovesTabsAndNewlines) {
  expect_parses({
      {"  http://example.com/  ", "http://example.com/"},
      {std::string("\x00\x1F http://a/\x01 ", 14), "http://a/"},
      {"ht\ttp://ex\nam\rple.com/p\ta?q\n#f\r", "http://example.com/pa?q#f"},
      {"http://a/ b ", "http://a/%20b"},             // inner spaces stay (encoded)
      {"\xC2\xA0http://a/", nullptr},                // U+00A0 is not trimmed
      {"http://a/\xC2\xA0", "http://a/%C2%A0"},
      {"http://a\x0B" "b/", nullptr},                // vertical tab is not removed
  });
}

TEST(UrlParse, IllFormedUtf8IsRepairedFirst) {
  expect_parses({
      {"http://h/\xFF\xC3(?\xE2\x82#\xED\xA0\x80",
       "http://h/%EF%BF%BD%EF%BF%BD(?%EF%BF%BD#%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
      {"http://\xFF/", nullptr},                     // U+FFFD is no valid host
      {"foo://\xFF/", "foo://%EF%BF%BD/"},
      {"http://u\xC3@h/", "http://u%EF%BF%BD@h/"},
  });
}

TEST(UrlAccessors, ComponentsAsBrowsersShowThem) {
  const auto url = parse("HTTPS://us%65r:p%40ss@EXAMPLE.com:8443/a/%2E/b?x=1&y=%41#frag");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(protocol(*url), "https:");
  EXPECT_EQ(url->username, "us%65r");
  EXPECT_EQ(url->password, "p%40ss");
  EXPECT_EQ(hostname(*url), "example.com");
  EXPECT_EQ(host_port(*url), "example.com:8443");
  EXPECT_EQ(url->port, 8443);
  EXPECT_EQ(pathname(*url), "/a/b");
  EXPECT_EQ(url->query, "x=1&y=%41");
  EXPECT_EQ(search(*url), "?x=1&y=%41");
  EXPECT_EQ(hash(*url), "#frag");
  EXPECT_FALSE(url->opaque_path);

  const auto mail = parse("mailto:a@b");
  ASSERT_TRUE(mail.has_value());
  EXPECT_FALSE(mail->host.has_value());
  EXPECT_EQ(hostname(*mail), "");
  EXPECT_EQ(pathname(*mail), "a@b");
  EXPECT_TRUE(mail->opaque_path);

  // An empty query or fragment is present, but shows as "".
  const auto empty = parse("http://h/?#");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->query, "");
  EXPECT_EQ(search(*empty), "");
  EXPECT_EQ(hash(*empty), "");
  const auto none = parse("http://h/");
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->query.has_value());
  EXPECT_FALSE(none->fragment.has_value());

  const auto v6 = parse("http://[::1]:81/");
  ASSERT_TRUE(v6.has_value());
  EXPECT_EQ(hostname(*v6), "[::1]");
  EXPECT_EQ(host_port(*v6), "[::1]:81");
}

TEST(UrlParse, ParseIntoReusesAndResetsTheRecord) {
  Url url;
  ASSERT_TRUE(parse_into("https://u:p@h:81/a?q#f", url));
  ASSERT_TRUE(parse_into("mailto:x", url));
  EXPECT_EQ(url, *parse("mailto:x"));  // nothing of the first URL is left
  EXPECT_FALSE(parse_into("not a url", url));
  ASSERT_TRUE(parse_into("file:///C:/x", url));
  EXPECT_EQ(href(url), "file:///C:/x");
}

TEST(UrlParse, PlainWebAddresses) {
  // The shapes most history entries have, and the ones just beside them that
  // need the full rules (dot segments, IPv4, "xn--" labels, backslashes).
  expect_parses({
      {"https://www.example.com/articles/12/slug?ref=home&utm_source=feed", "https://www.example.com/articles/12/slug?ref=home&utm_source=feed"},
      {"https://WWW.Example.COM", "https://www.example.com/"},
      {"http://h?q", "http://h/?q"},
      {"http://h#f", "http://h/#f"},
      {"http://h:80/", "http://h/"},
      {"http://h:/", "http://h/"},
      {"https://h:0443/x", "https://h/x"},
      {"ws://h:443/", "ws://h:443/"},
      {"ftp://h:21", "ftp://h/"},
      {"http://h:65535/", "http://h:65535/"},
      {"http://h:65536/", nullptr},
      {"http://h:8o/", nullptr},
      {"http://h:1:2/", nullptr},
      {"http://:80/", nullptr},
      {"http://a_b.c-d/", "http://a_b.c-d/"},
      {"http://h//x//", "http://h//x//"},
      {"http://h/a/./b/../c", "http://h/a/c"},
      {"http://h/a/%2E%2e/c", "http://h/c"},
      {"http://h/.well-known/x", "http://h/.well-known/x"},
      {"http://h/%2ex/y", "http://h/%2ex/y"},
      {"http://h/a\\b", "http://h/a/b"},
      {"http://h\\a", "http://h/a"},
      {"http:///h/", "http://h/"},
      {"http://1.2.3.4/", "http://1.2.3.4/"},
      {"http://h.0x10/", nullptr},
      {"http://XN--NXASMQ6B.com/", "http://xn--nxasmq6b.com/"},
      {"http://xn--a.com/", nullptr},
      {"http://h/p a\"<>^`{}?q a'\"<>#f a\"<>`", "http://h/p%20a%22%3C%3E%5E%60%7B%7D?q%20a%27%22%3C%3E#f%20a%22%3C%3E%60"},
      {"https://h/m\xC3\xBCnchen?\xC3\xA4#\xC3\xB6", "https://h/m%C3%BCnchen?%C3%A4#%C3%B6"},
      {"  https://h/x  ", "https://h/x"},
      {"HTTPS://h/", "https://h/"},
  });
}

TEST(UrlParse, ParseIntoLeavesNothingOfTheLastUrl) {
  const char* inputs[] = {
      "https://u:p@h:81/a?q#f", "https://h/x", "http://h:8080", "http://h/?", "http://h/#", "mailto:x",
      "https://h/a?b", "ws://h/#f", "file:///C:/x", "http://[::1]:81/", "https://h/p?q#f",
  };
  for (const char* first : inputs) {
    for (const char* second : inputs) {
      Url url;
      ASSERT_TRUE(parse_into(first, url));
      ASSERT_TRUE(parse_into(second, url));
      EXPECT_EQ(url, *parse(second)) << first << " then " << second;
    }
  }
}

TEST(UrlParse, SerialisationParsesBackToItself) {
  const char* inputs[] = {
      "HTTP://u:p@EXAMPLE.com:80/a/../b/./c?q= 1#f g", "foo:/..//x", "foo://h/a\\b?c#d", "mailto:a b ?q",
      "file:\\\\C|\\x\\..", "http://[::ffff:1.2.3.4]/", "http://0x7f.1/%2e%2E/x", "foo:a b #f",
      "nonspecial:/.//p", "http://h/a%zz/\xFF",
  };
  for (const char* input : inputs) {
    const auto first = parse(input);
    ASSERT_TRUE(first.has_value()) << input;
    const auto second = parse(href(*first));
    ASSERT_TRUE(second.has_value()) << input;
    EXPECT_EQ(*second, *first) << input;
  }
}

}  // namespace
}  // namespace corvane::url
