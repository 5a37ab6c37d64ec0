#include "ai_history/name_text.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(LossyText, ReplacesEachMaximalInvalidSubsequence) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF" "b", "a" + r + "b"},
      {"\xE2\x82", r},                          // truncated three-byte sequence: one replacement
      {"\xE2\x82" "A", r + "A"},
      {"\xF0\x9F\x92", r},                      // truncated four-byte sequence
      {"\xC0\xAF", r + r},                      // overlong: both bytes invalid
      {"\xED\xA0\x80", r + r + r},              // surrogate: the second byte is out of range
      {"\xF4\x90\x80\x80", r + r + r + r},      // above U+10FFFF
      {"\x80\x80", r + r},                      // lone continuation bytes
      {"x\xF0\x9F\x92\xAC" "y", "x\xF0\x9F\x92\xAC" "y"},
  };
  for (const auto& c : cases) EXPECT_EQ(lossy_text(c.in), c.out) << c.in;
}

TEST(LowerText, FullUnicodeLowerCasing) {
  EXPECT_EQ(lower_text("HTTPS_Claude.AI_0.IndexedDB.LevelDB"), "https_claude.ai_0.indexeddb.leveldb");
  EXPECT_EQ(lower_text("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");   // ÉTÉ -> été
  EXPECT_EQ(lower_text("\xC4\xB0"), "i\xCC\x87");                     // İ -> i + combining dot
  EXPECT_EQ(lower_text("\xCE\x9F\xCE\xA3"), "\xCE\xBF\xCF\x82");      // ΟΣ -> ος (final sigma)
}

}  // namespace
}  // namespace corvane
