// Full lower-casing and white-space trimming.
#include "sensitivity/unicode_text.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/utf8.h>

#include <random>

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(LowerCaseFull, MapsEveryCodePointFully) {
  struct Case {
    std::string_view in, want;
  };
  const Case cases[] = {
      {"", ""},
      {"Rehab CENTERS 42_/", "rehab centers 42_/"},
      {"\xC3\x89TAT", "\xC3\xA9tat"},                       // É -> é
      {"\xC4\xB0stanbul", "i\xCC\x87stanbul"},             // İ -> i + combining dot above (two code points)
      {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},  // ΟΔΟΣ -> οδος, final sigma
      {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},            // ΣΑ -> σα, sigma not final
      {"\xE2\x84\xAA", "k"},                               // KELVIN SIGN -> k
      {"\xF0\x9F\x94\x9E Adult", "\xF0\x9F\x94\x9E adult"},  // emoji unchanged
      {"\xEF\xBC\xA1", "\xEF\xBD\x81"},                    // full-width A -> full-width a
  };
  for (const Case& c : cases) EXPECT_EQ(lower_case_full(c.in), c.want) << c.in;
}

TEST(LowerCaseFull, AsciiEveryByteAndEveryAlignment) {
  std::string all, want;
  for (int b = 0; b < 0x80; ++b) {
    all.push_back(static_cast<char>(b));
    want.push_back(static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b));
  }
  for (size_t from = 0; from < 9; ++from) {
    EXPECT_EQ(lower_case_full(std::string_view(all).substr(from)), want.substr(from)) << from;
    // A non-ASCII byte late in the text sends the whole text through the full mapping.
    EXPECT_EQ(lower_case_full(all.substr(from) + "\xC3\x89"), want.substr(from) + "\xC3\xA9") << from;
  }
  EXPECT_TRUE(is_ascii(all));
  EXPECT_FALSE(is_ascii(all + "\x80"));
  EXPECT_FALSE(is_ascii("\xFF" + all));
  EXPECT_TRUE(is_ascii(""));
}

TEST(LowerCaseFull, IllFormedBytesDoNotBreakTheRest) {
  std::string out = lower_case_full("AB\xFF\xC3\x89");
  EXPECT_EQ(out.substr(0, 2), "ab");
  EXPECT_EQ(out.substr(out.size() - 2), "\xC3\xA9");
  std::string appended = "x";
  append_lower_case_full(appended, "Y\xC3\x89");
  EXPECT_EQ(appended, "xy\xC3\xA9");
}

// ICU's own root-locale lower-casing of UTF-8, the reference.
std::string icu_lower(std::string_view text) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out);
  UErrorCode err = U_ZERO_ERROR;
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            err);
  EXPECT_TRUE(U_SUCCESS(err));
  return out;
}

std::string utf8_of(UChar32 c) {
  char buf[U8_MAX_LENGTH];
  int32_t len = 0;
  U8_APPEND_UNSAFE(buf, len, c);
  return std::string(buf, static_cast<size_t>(len));
}

TEST(LowerCaseFull, SameAsIcuForEveryCodePoint) {
  for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
    if (U_IS_SURROGATE(c)) continue;
    const std::string ch = utf8_of(c);
    // Alone, and between cased letters (the context final sigma reads).
    for (const std::string& text : {ch, "A" + ch + "b", "\xCE\x91" + ch}) {
      ASSERT_EQ(lower_case_full(text), icu_lower(text)) << "U+" << std::hex << c;
    }
  }
}

TEST(LowerCaseFull, SameAsIcuAroundCapitalSigma) {
  // Sigmas, cased letters and case-ignorable neighbours of every kind,
  // mixed at random.
  const std::string pieces[] = {
      "\xCE\xA3", "\xCE\xA3", "\xCF\x83", "\xCF\x82", "A", "a", " ", ".", ":", "'", "1",
      "\xCC\x81",        // combining acute (case-ignorable)
      "\xCD\x85",        // combining ypogegrammeni (cased and case-ignorable)
      "\xC2\xAD",        // soft hyphen (case-ignorable)
      "\xCA\xB0",        // modifier letter small h (cased and case-ignorable)
      "\xCC\x87",        // combining dot above
      "\xC4\xB0",        // capital I with dot above
      "\xF0\x9F\x98\x80",  // an emoji
      "\xE1\xBE\xBC",   // Greek capital alpha with prosgegrammeni (title case)
      "\xFF", "\xCE",   // ill-formed bytes
  };
  std::mt19937 rng(2024);
  for (int round = 0; round < 50000; ++round) {
    std::string text;
    const int n = 1 + static_cast<int>(rng() % 7);
    for (int k = 0; k < n; ++k) text += pieces[rng() % std::size(pieces)];
    ASSERT_EQ(lower_case_full(text), icu_lower(text)) << text;
    // The same behind a run of ASCII long enough for the eight-byte path.
    std::string padded = "ABCDEFGHIJ" + text;
    ASSERT_EQ(lower_case_full(padded), icu_lower(padded)) << padded;
  }
}

TEST(TrimWhiteSpace, UnicodeWhiteSpaceAtBothEnds) {
  struct Case {
    std::string_view in, want;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {" \t\n\r\v\f a b \n", "a b"},
      {"\xC2\xA0x\xE3\x80\x80", "x"},          // no-break space, ideographic space
      {"\xE2\x80\xA8x\xC2\x85", "x"},          // line separator, next line
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},      // zero-width space is not White_Space
      {"\xFF x \xFF", "\xFF x \xFF"},          // ill-formed bytes stop the trim
      {" \xC2", "\xC2"},                       // truncated sequence at the end
  };
  for (const Case& c : cases) EXPECT_EQ(trim_white_space(c.in), c.want) << c.in;
  EXPECT_TRUE(is_blank(" \xE3\x80\x80 "));
  EXPECT_FALSE(is_blank(" . "));
}

}  // namespace
}  // namespace corvane
