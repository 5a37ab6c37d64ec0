#include "url/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane::url {
namespace {

struct RepairCase {
  std::string input;
  std::string expected;
};

class Utf8RepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(Utf8RepairTest, ReplacesEachMaximalIllFormedSubpartOnce) {
  const RepairCase& c = GetParam();
  std::string out = "prefix:";
  append_utf8_repaired(out, c.input);
  EXPECT_EQ(out, "prefix:" + c.expected);
  EXPECT_EQ(is_valid_utf8(c.input), c.input == c.expected);
  EXPECT_TRUE(is_valid_utf8(out));
}

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8RepairTest,
    ::testing::Values(
        RepairCase{"", ""}, RepairCase{"plain ascii", "plain ascii"},
        RepairCase{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xA9", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xA9"},
        RepairCase{std::string("a\0b", 3), std::string("a\0b", 3)},
        RepairCase{"\x80", R},                                  // lone continuation byte
        RepairCase{"\xFF\xFE", R + R},                          // never valid
        RepairCase{"\xC3", R},                                  // truncated at the end
        RepairCase{"\xE2\x82", R},                              // truncated 3-byte form is one subpart
        RepairCase{"\xE2\x82" "A", R + "A"},                    // the next byte is kept
        RepairCase{"\xF0\x9F\x92", R},                          // truncated 4-byte form
        RepairCase{"\xC0\xAF", R + R},                          // overlong
        RepairCase{"\xE0\x80\xAF", R + R + R},                  // overlong 3-byte form
        RepairCase{"\xED\xA0\x80", R + R + R},                  // encoded surrogate
        RepairCase{"\xF4\x90\x80\x80", R + R + R + R},          // above U+10FFFF
        RepairCase{"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},     // U+10FFFF itself
        RepairCase{"a\xC3\xA9\xC3" "b\xE9", "a\xC3\xA9" + R + "b" + R}));

}  // namespace
}  // namespace corvane::url
