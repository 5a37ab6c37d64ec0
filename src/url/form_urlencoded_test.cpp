#include "url/form_urlencoded.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace corvane::url {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(FormUrlencoded, SplitsAndDecodes) {
  struct Case {
    const char* input;
    Pairs expected;
  };
  const std::string R = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"", {}},
      {"q=rehab+centers", {{"q", "rehab centers"}}},
      {"a=1&b=2&a=3", {{"a", "1"}, {"b", "2"}, {"a", "3"}}},
      {"&&a=1&&", {{"a", "1"}}},                        // empty pieces are skipped
      {"a", {{"a", ""}}},                               // no "=": empty value
      {"=", {{"", ""}}},
      {"=v", {{"", "v"}}},
      {"a=b=c", {{"a", "b=c"}}},                        // split at the first "="
      {"q=%2B+%20", {{"q", "+  "}}},                    // "+" is a space, "%2B" a plus
      {"%E2%82%AC=%F0%9F%92%A9", {{"\xE2\x82\xAC", "\xF0\x9F\x92\xA9"}}},
      {"q=%zz%4", {{"q", "%zz%4"}}},                    // bad escapes stay
      {"q=%C3%28", {{"q", R + "("}}},                   // ill-formed UTF-8 after decoding
      {"q=%FF&r=%E2%82", {{"q", R}, {"r", R}}},
      {"q=\xC3", {{"q", R}}},                           // ill-formed raw bytes too
      {"q=%00", {{"q", std::string("\0", 1)}}},
      {"a=1#frag", {{"a", "1#frag"}}},                  // "#" is an ordinary byte here
  };
  for (const Case& c : cases) EXPECT_EQ(parse_form_urlencoded(c.input), c.expected) << c.input;
}

TEST(FormUrlencoded, VisitorStopsWhenAsked) {
  std::vector<std::string> names;
  for_each_form_pair("a=1&q=x&q=y", [&](const std::string& name, const std::string& value) {
    names.push_back(name);
    return !(name == "q" && value == "x");
  });
  EXPECT_EQ(names, (std::vector<std::string>{"a", "q"}));
}

TEST(FormUrlencoded, DecodeOnePiece) {
  EXPECT_EQ(form_urlencoded_decode("a+b%2Bc"), "a b+c");
  EXPECT_EQ(form_urlencoded_decode(""), "");
}

}  // namespace
}  // namespace corvane::url
