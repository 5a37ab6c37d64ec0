// Category table and matcher.
#include "sensitivity/categories.h"

#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct RowContract {
  const char* name;
  const char* emoji_utf8;  // written as bytes, apart from the table's own spelling
  uint8_t weight;
  const char* description;
  // Patterns of each kind: domains (those holding a "."), "/" paths, phrases
  // with a blank, hyphenated terms, whole words.
  int domains, paths, phrases, hyphenated, words;
  int domains_with_path;
};

const RowContract kRows[] = {
    {"Adult content", "\xF0\x9F\x94\x9E", 10, "Adult content \xE2\x80\x94 anyone with this computer can see this.",
     13, 3, 0, 1, 3, 0},
    {"Affairs / hookups", "\xF0\x9F\x92\x94", 10, "Discreet-relationships site \xE2\x80\x94 high-stakes if seen.",
     4, 1, 0, 1, 1, 0},
    {"Mental health crisis", "\xF0\x9F\x86\x98", 10, "Mental-health crisis content \xE2\x80\x94 deeply private.",
     2, 4, 2, 1, 3, 0},
    {"Health / medical", "\xF0\x9F\xA9\xBA", 8, "Medical research \xE2\x80\x94 most personal kind of search.",
     9, 2, 4, 0, 0, 1},
    {"Therapy / mental health", "\xF0\x9F\xA7\xA0", 9, "Mental health / medication \xE2\x80\x94 deeply private.",
     4, 5, 0, 0, 9, 1},
    {"Pregnancy / fertility", "\xF0\x9F\xA4\xB0", 9, "Reproductive-health topic \xE2\x80\x94 extremely private.",
     2, 1, 5, 0, 3, 0},
    {"Drugs / substance", "\xF0\x9F\x92\x8A", 9, "Substance / recovery topic \xE2\x80\x94 sensitive.", 1, 3, 2, 0, 8, 0},
    {"Banking / financial", "\xF0\x9F\x92\xB0", 8, "Personal finance / banking \xE2\x80\x94 sensitive.", 15, 0, 0, 0, 0, 4},
    {"Tax / IRS", "\xF0\x9F\x93\x91", 8, "Tax / IRS \xE2\x80\x94 financial-sensitivity flag.", 5, 0, 1, 0, 1, 0},
    {"Debt / loans", "\xF0\x9F\x92\xB8", 8, "Debt / credit \xE2\x80\x94 financial pressure.", 2, 1, 5, 0, 2, 0},
    {"Dating", "\xF0\x9F\x92\x98", 7, "Dating apps / relationship advice.", 6, 4, 0, 0, 0, 0},
    {"Job search", "\xF0\x9F\x92\xBC", 7, "Job-hunting \xE2\x80\x94 usually a secret from current employer.",
     8, 0, 3, 0, 0, 5},
    {"Legal trouble", "\xE2\x9A\x96\xEF\xB8\x8F", 8, "Legal-help research \xE2\x80\x94 significant life event.",
     0, 1, 8, 0, 1, 0},
    {"Immigration", "\xF0\x9F\x9B\x82", 7, "Immigration topic \xE2\x80\x94 life-changing personal matter.",
     1, 0, 3, 3, 2, 0},
    {"Gambling", "\xF0\x9F\x8E\xB0", 7, "Gambling \xE2\x80\x94 embarrassment risk.", 6, 1, 1, 0, 1, 1},
    {"Surveillance / suspicion", "\xF0\x9F\x95\xB5\xEF\xB8\x8F", 8,
     "Suspicion / surveillance search \xE2\x80\x94 relationship pressure.", 0, 0, 6, 0, 2, 0},
    {"Embarrassing searches", "\xF0\x9F\xAB\xA3", 6, "Personal / embarrassing query.", 0, 0, 8, 0, 4, 0},
    {"Politics / activism", "\xF0\x9F\x8F\x9B\xEF\xB8\x8F", 6, "Political content \xE2\x80\x94 divisive in some circles.",
     1, 3, 0, 1, 1, 0},
    {"Religion / belief", "\xF0\x9F\x9B\x90", 5, "Faith-questioning content \xE2\x80\x94 sensitive in many families.",
     0, 4, 2, 0, 1, 0},
};

bool holds(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

TEST(SensitivityCategories, RowsAreTheContract) {
  ASSERT_EQ(SENSITIVITY_CATEGORIES.size(), std::size(kRows));
  size_t total = 0;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const SensitivityCategory& c = SENSITIVITY_CATEGORIES[i];
    const RowContract& want = kRows[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(c.name, want.name);
    EXPECT_EQ(c.emoji, want.emoji_utf8);
    EXPECT_EQ(c.weight, want.weight);
    EXPECT_EQ(c.description, want.description);
    int domains = 0, paths = 0, phrases = 0, hyphenated = 0, words = 0, domains_with_path = 0;
    std::set<std::string_view> seen;
    for (std::string_view p : c.patterns) {
      EXPECT_TRUE(seen.insert(p).second) << "repeated pattern " << p;
      for (char ch : p) EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << p;
      if (holds(p, '.')) {
        ++domains;
        EXPECT_FALSE(holds(p, ' ')) << p;
        if (holds(p, '/')) ++domains_with_path;
      } else if (p.front() == '/') {
        ++paths;
      } else if (holds(p, ' ')) {
        ++phrases;
      } else if (holds(p, '-')) {
        ++hyphenated;
      } else {
        ++words;
      }
    }
    EXPECT_EQ(domains, want.domains);
    EXPECT_EQ(paths, want.paths);
    EXPECT_EQ(phrases, want.phrases);
    EXPECT_EQ(hyphenated, want.hyphenated);
    EXPECT_EQ(words, want.words);
    EXPECT_EQ(domains_with_path, want.domains_with_path);
    total += c.patterns.size();
  }
  EXPECT_EQ(total, 211u);
}

TEST(SensitivityCategories, QuotedPatternsSitWhereExpected) {
  struct Spot {
    size_t row;  // 1-based, as the table is usually read
    size_t pos;  // 1-based
    std::string_view pattern;
  };
  const Spot spots[] = {
      {1, 13, "/porn"},          {1, 16, "adult-friend-finder"}, {1, 17, "ashleymadison"}, {1, 20, "literotica"},
      {2, 5, "/r/affairs"},      {2, 7, "discreet-affair"},      {3, 1, "suicide"},        {3, 12, "/r/sad"},
      {4, 9, "/symptoms-of"},    {4, 15, "side effects of"},     {5, 5, "openpath"},       {5, 18, "benzo"},
      {6, 11, "mifepristone"},   {7, 14, "shrooms"},             {9, 6, "1040"},           {10, 10, "garnish"},
      {11, 10, "/r/relationship_advice"}, {12, 8, "fire my boss"}, {13, 10, "civil rights attorney"},
      {14, 4, "h1-b"},           {14, 9, "deportation"},         {15, 7, "/r/gambling"},   {16, 8, "find out if cheating"},
      {17, 12, "cringe"},        {18, 3, "/r/politicaldiscussion"}, {19, 7, "deconversion"},
  };
  for (const Spot& s : spots) EXPECT_EQ(SENSITIVITY_CATEGORIES[s.row - 1].patterns[s.pos - 1], s.pattern);
  // Domains written together with their fixed paths.
  auto ends_with = [](std::string_view p, std::string_view tail) {
    return p.size() > tail.size() && p.substr(p.size() - tail.size()) == tail;
  };
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[3].patterns[5], ".gov/health") ||
              ends_with(SENSITIVITY_CATEGORIES[3].patterns[5], "/health"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[4].patterns[2], "/us/therapists"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[7].patterns[0], "/personal"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[7].patterns[1], "/login"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[7].patterns[2], "/login"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[7].patterns[10], "/login"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[11].patterns[0], "/jobs"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[11].patterns[1], "/job/"));
  EXPECT_EQ(SENSITIVITY_CATEGORIES[11].patterns[0].substr(0, SENSITIVITY_CATEGORIES[11].patterns[0].size() - 5),
            SENSITIVITY_CATEGORIES[11].patterns[1].substr(0, SENSITIVITY_CATEGORIES[11].patterns[1].size() - 5));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[11].patterns[2], "/viewjob"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[11].patterns[3], "/job-listing"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[11].patterns[9], "/jobs"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[14].patterns[4], "/sportsbook"));
  EXPECT_TRUE(ends_with(SENSITIVITY_CATEGORIES[17].patterns[5], "-news"));
}

TEST(IsWordByte, AsciiLettersDigitsAndUnderscoreOnly) {
  for (int b = 0; b < 256; ++b) {
    bool want = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
    EXPECT_EQ(is_word_byte(static_cast<unsigned char>(b)), want) << b;
  }
}

TEST(PatternMatches, Modes) {
  struct Case {
    std::string_view pattern, text;
    bool want;
  };
  const Case cases[] = {
      {"rehab", "drug rehab near me", true},
      {"rehab", "rehabilitation", false},
      {"rehab", "rehabs rehab", true},  // a later occurrence may still count
      {"ssri", "ssris", false},
      {"ssri", "ssri-based", true},
      {"1040", "form 1040 help", true},
      {"1040", "10400", false},
      {"prozac", "prozac\xC3\xA9", true},  // bytes of 0x80 and above are boundaries
      {"prozac", "prozac_2", false},
      {"prozac", "_prozac", false},
      {"plan b", "plan building", true},  // substring mode ignores boundaries
      {"/r/sad", "/r/sadness", true},
      {"ashleymadison", "ashleymadison.com", true},
      {"rehab", "Rehab", false},  // no case folding
      {"rehab", "reha", false},   // longer than the text
      {"", "anything", false},
      {"", "", false},
      {"x.y", "", false},
      {"weed", "weed", true},
  };
  for (const Case& c : cases) EXPECT_EQ(pattern_matches(c.pattern, c.text), c.want) << c.pattern << " in " << c.text;
}

std::string_view name_of(const SensitivityCategory* c) { return c ? c->name : "(none)"; }

TEST(MatchCategory, PicksHighestWeightThenEarliestRow) {
  struct Case {
    std::string_view text, want;
  };
  const Case cases[] = {
      {"", "(none)"},
      {"drug rehab near me", "Drugs / substance"},
      {"rehabilitation", "(none)"},
      {"Rehab", "(none)"},
      {"form 1040 help", "Tax / IRS"},
      {"reddit.com /r/depression", "Mental health crisis"},  // rows 3 (10) and 5 (9)
      {"bankruptcy attorney", "Debt / loans"},               // rows 10 and 13, both 8
      {"pornhub.com /r/affairs", "Adult content"},           // rows 1 and 2, both 10
      {"ashleymadison.com /", "Adult content"},
      {"plan building", "Pregnancy / fertility"},
      {"how to talk to my boss about poker", "Gambling"},  // 7 over 6
      {"www.example.com /", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(name_of(match_category(c.text)), c.want) << c.text;
}

// The matcher in its plainest form: the patterns in table order, one by one.
const SensitivityCategory* reference_match(std::string_view text) {
  const SensitivityCategory* best = nullptr;
  for (const SensitivityCategory& c : SENSITIVITY_CATEGORIES) {
    bool hit = false;
    for (std::string_view p : c.patterns)
      if (pattern_matches(p, text)) {
        hit = true;
        break;
      }
    if (hit && (!best || c.weight > best->weight)) best = &c;
  }
  return best;
}

TEST(MatchCategory, AgreesWithPatternByPatternMatching) {
  std::vector<std::string> texts;
  const std::string_view edges[] = {"", "x", "_", "1", " ", ".", "-", "\xC3\xA9", "/"};
  for (const SensitivityCategory& c : SENSITIVITY_CATEGORIES)
    for (std::string_view p : c.patterns) {
      for (std::string_view a : edges)
        for (std::string_view b : edges) texts.push_back(std::string(a) + std::string(p) + std::string(b));
      texts.emplace_back(p.substr(0, p.size() - 1));
      texts.emplace_back(p.substr(1));
    }
  // Random mixes of pattern pieces and boundary bytes.
  std::mt19937 rng(12345);
  std::vector<std::string_view> all;
  for (const SensitivityCategory& c : SENSITIVITY_CATEGORIES) all.insert(all.end(), c.patterns.begin(), c.patterns.end());
  for (int i = 0; i < 5000; ++i) {
    std::string t;
    int parts = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < parts; ++k) {
      std::string_view p = all[rng() % all.size()];
      size_t from = rng() % 3 == 0 ? rng() % p.size() : 0;
      t += p.substr(from);
      t += edges[rng() % std::size(edges)];
    }
    texts.push_back(t);
  }
  for (const std::string& t : texts) ASSERT_EQ(name_of(match_category(t)), name_of(reference_match(t))) << t;
}

}  // namespace
}  // namespace corvane
