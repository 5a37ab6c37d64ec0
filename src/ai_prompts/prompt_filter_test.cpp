#include "ai_prompts/prompt_filter.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <random>
#include <string>
#include <vector>

#include "ai_prompts/prompt_filter_reference.h"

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

TEST(LooksLikePromptTest, LetterShareIsDividedIn32BitFloatingPoint) {
  // 1,650,006 of 3,000,011 is below 0.55 by 1/60,000,220, which 64-bit
  // arithmetic would reject; divided as 32-bit floats it rounds to
  // 0x3F0CCCCD, the threshold itself, and passes. One letter fewer fails.
  const struct {
    size_t letters;
    bool accepted;
  } cases[] = {{1650006, true}, {1650005, false}};
  constexpr size_t kChars = 3000011;
  for (const auto& c : cases) {
    std::string text = "i the ";  // two function words; all six count as letters or spaces
    text.append(c.letters - text.size(), 'a');
    text.append(kChars - c.letters, '1');
    EXPECT_EQ(looks_like_prompt(text), c.accepted) << c.letters;
  }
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

// The ASCII fast path takes an ASCII byte to be alphabetic exactly when it
// is a letter.
TEST(LooksLikePromptTest, AsciiAlphabeticIsExactlyTheLetters) {
  for (UChar32 c = 0; c < 0x80; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    EXPECT_EQ(static_cast<bool>(u_hasBinaryProperty(c, UCHAR_ALPHABETIC)), letter) << c;
  }
}

TEST(LooksLikePromptTest, AgreesWithThePlainFormOnEdgeCases) {
  const std::string base = "Can you tell me how the weather is in Paris";
  const std::vector<std::string> cases = {
      "BASH the script and tell me what is wrong",
      "\xC4\xB0mport the module and tell me what is wrong",  // U+0130 lower-cases to "i" + U+0307
      "\xE2\x84\xAA\xE2\x84\xAA" "cargo is what I want to do for the team",
      "Cat is what the dog and I want",
      "cat  is what the dog and I want",
      "   the things I want to know about",
      "I\0 the way you want to talk about it",  // a NUL byte inside a word
      "i\0 x the way you want to talk about it",
      std::string("zz I\0 zzzz bathe zzzzz zzzzzzzz zzzzzz", 38),  // " I\0 " is no " i "
      std::string("zz A\0\0 zzzz bathe zzzzz zzzzzzzz zzzzzz", 39),
      "The\xC4\xB0 and the way you want, to talk",
      "Th\xE2\x84\xAA  and the way you want, to talk",
      "\xE1\xBA\x9E is what THE man said AND did today",
      "\xCE\xA3\xCE\xA3 ist was THE Mann sagt And did today",
      "WHAT   WANT   NEED   HAVE   YOUR  thing here",
      "what want need have your things to say here",
      "x WHAT want need have your things to say here",
      base + " \":[\":",
      base + "\"",
      base + "\":",
      base + "<",
      "\"}\"}\"}\"}" + base,
      "</" + base + "<",
      std::string(29, 'a') + "\xFF",
      "i the " + std::string(40, '\xFF'),
      "i the abcdefghijklmnop" + repeat("\u2460", 18),
      "i the abcdefghijklmno" + repeat("\u2460", 19),
      repeat("\xC4\xB0", 20) + " the and",
      "<OBSERVED the and what is going on today",
      "<Observ\xC4\xB0 the and what is going on",
      "##" + base,
      "#" + base,
      "-- " + base,
      "--- " + base,
      "== " + base,
      "=== " + base,
      "[\"" + base,
      "[ " + base,
      "\xE2\x80\x83the and a lot of text that has spaces",  // an em space is no space here
      "the\tand a lot of text the with tabs",
  };
  for (const std::string& c : cases) {
    EXPECT_EQ(looks_like_prompt(c), reference_looks_like_prompt(c)) << ::testing::PrintToString(c);
  }
}

// Random texts of words, function words in any case, the rejected openings,
// markup, letters beyond ASCII (with the characters whose lower case is
// special), non-letters, invalid bytes and white space other than the space.
TEST(LooksLikePromptTest, AgreesWithThePlainFormOnRandomTexts) {
  const std::vector<std::string> pieces = {
      " ",    " ",      " ",     "  ",     "the",   "The",   "THE",   "and",    "AND",    "is",     "you",
      "i",    "I",      "to",    "a",      "A",     "of",    "for",   "my",     "how",    "what",   "WHAT",
      "can",  "do",     "want",  "need",   "have",  "was",   "are",   "me",     "your",   "it",     "not",
      "on",   "in",     "In",    "thing",  "bathe", "hi",    "xi",    "bash ",  "Bash ",  "cd ",    "grep ",
      "git ", "npm ",   "echo ", "import ", "--- ", "===",   "##",    "{",      "[{",     "[\"",    "<task",
      "<?xml", "<observation", "</",  "\":",    "\"}",   "\":[",  "`",     "<",      "\"",     ":",      "[",
      "\xC3\xA9",    "\xC4\xB0",      "\xE2\x84\xAA",    "\xE1\xBA\x9E",      "\xCE\xA3",  "\xCF\x82",
      "\xE2\x91\xA0", "\xF0\x9F\x98\x80", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xCC\x87", "\xC2\xA0", "\t",
      "\n",   "\xFF",    "\xC4",   "\xE2\x84", "\x80",  "\xED\xA0\x80", "1234",  ",",  ".",  "?",  "\0",
  };
  std::mt19937 rng(99);
  for (int round = 0; round < 100000; ++round) {
    std::string text;
    const int n = 4 + static_cast<int>(rng() % 40);
    for (int k = 0; k < n; ++k) text += pieces[rng() % pieces.size()];
    ASSERT_EQ(looks_like_prompt(text), reference_looks_like_prompt(text)) << ::testing::PrintToString(text);
  }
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
