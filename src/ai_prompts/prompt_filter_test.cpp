#include "ai_prompts/prompt_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace corvane {
namespace {

struct FilterCase {
  const char* why;
  std::string text;
  bool accepted;
};

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(LooksLikePromptTest, AcceptsAndRejectsByEachTest) {
  const std::string base = "Can you tell me how the weather is in Paris";  // passes every test
  const std::vector<FilterCase> cases = {
      {"plain question", base, true},
      {"29 bytes", "what is the time in Rome, now", false},
      {"30 bytes", "what is the time in Rome, now?", true},
      {"shell prefix", "bash the script and tell me what is wrong", false},
      {"prefix after lower-casing", "BASH the script and tell me what is wrong", false},
      {"prefix needs its space", "bashful people and the way you talk to them", true},
      {"json opening", "{ can you tell me how the weather is }", false},
      {"quoted array opening", "[\"can you tell me how the weather is\"]", false},
      {"heading", "## What is the best way to learn the piano", false},
      {"tag opening", "<task>what is the best way to learn</task>", false},
      {"one closing tag", base + " </b>", true},
      {"two closing tags", base + " </b> </i>", false},
      {"three key colons", base + " \": \": \":", true},
      {"two array keys count four", base + " \":[ \":[", false},
      {"key colon and value end", base + " \": \"} \"}", true},
      {"four markers", base + " \": \"} \"} \":", false},
      {"five backquotes", base + " `````", true},
      {"six backquotes", base + " ``````", false},
      {"four braces", base + " {{{{", true},
      {"five braces", base + " {{{{{", false},
      {"no function words", "Bread with butter: classic combo, always great.", false},
      {"one function word", "Bread and butter: classic combo, always great.", false},
      {"capitalised article then and", "The bread and butter combo, always great.", true},
      {"only ' the ' (also 'the ')", "Bread from the baker: classic combo, always great.", true},
      {"'i ' at a word's end", "Bread with wasabi and butter: classic, always great.", true},
      {"non-ASCII letters count", "Pourquoi le café est-il si amer à Paris, dis-moi the truth", true},
      {"mostly digits", "the 1234567890 and 1234567890 1234567890 12345", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(looks_like_prompt(c.text), c.accepted) << c.why << ": " << c.text;
}

TEST(LooksLikePromptTest, LetterShareBoundaryIsTheFloatPointFiftyFive) {
  // 40 characters; "i the " supplies two function words.
  const std::string passes = "i the abcdefghijklmnop1234567890123456;,";
  ASSERT_EQ(passes.size(), 40u);
  EXPECT_TRUE(looks_like_prompt(passes));  // 22 / 40 is exactly 0.55f
  const std::string fails = "i the abcdefghijklmno71234567890123456;,";
  ASSERT_EQ(fails.size(), 40u);
  EXPECT_FALSE(looks_like_prompt(fails));  // 21 / 40
}

TEST(LooksLikePromptTest, CountsCharactersNotBytes) {
  // 22 letters and spaces and 18 three-byte non-letters (circled digits): 22
  // of 40 characters pass, though they are 22 of 76 bytes.
  EXPECT_TRUE(looks_like_prompt("i the abcdefghijklmnop" + repeat("\u2460", 18)));
  // Letters beyond ASCII count as letters.
  EXPECT_TRUE(looks_like_prompt("i the " + repeat("\u00E9", 16) + repeat("\u2460", 18)));
  // Emoji are not letters: 6 letters and spaces of 40 characters.
  EXPECT_FALSE(looks_like_prompt("i the " + repeat("\U0001F600", 34)));
}

TEST(LooksLikePromptTest, InvalidBytesAreNonLetterCharacters) {
  EXPECT_FALSE(looks_like_prompt("i the " + std::string(40, '\xFF')));
  EXPECT_TRUE(looks_like_prompt("Can you tell me how the weather is \xFF\xFE in Paris"));
}

TEST(TruncatePromptTest, CutsAtCharacterBoundaries) {
  EXPECT_EQ(truncate_prompt(std::string(280, 'a')), std::string(280, 'a'));
  EXPECT_EQ(truncate_prompt(std::string(281, 'a')), std::string(280, 'a') + "\u2026");
  EXPECT_EQ(truncate_prompt(""), "");

  // A three-byte character at indexes 278 to 280 is left out whole.
  const std::string across = std::string(278, 'a') + "\u20AC" + std::string(10, 'b');
  EXPECT_EQ(truncate_prompt(across), std::string(278, 'a') + "\u2026");
  // One that starts at index 280 is cut before.
  const std::string after = std::string(280, 'a') + "\u20AC";
  EXPECT_EQ(truncate_prompt(after), std::string(280, 'a') + "\u2026");
  EXPECT_LE(truncate_prompt(std::string(1000, 'x')).size(), 283u);
}

}  // namespace
}  // namespace corvane
