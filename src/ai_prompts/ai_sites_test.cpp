#include "ai_prompts/ai_sites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "ai_prompts/prompt_test_fixtures.h"
#include "platform/utf8.h"
#include "sensitivity/unicode_text.h"

namespace corvane {
namespace {

std::string_view label_of(const AiSite* s) { return s ? s->label : "none"; }

TEST(AiSitesTest, TableHoldsElevenSitesWithTheirLabels) {
  EXPECT_EQ(AI_SITES[0].label, "Claude (web)");
  EXPECT_EQ(AI_SITES[1].label, "ChatGPT (web)");
  EXPECT_EQ(AI_SITES[2].label, "ChatGPT (web)");
  EXPECT_EQ(AI_SITES[6].label, "You.com (web)");
  EXPECT_EQ(AI_SITES[9].label, "Character.ai");
  EXPECT_EQ(AI_SITES[10].emoji, "\U0001F916");
  for (const AiSite& s : AI_SITES) EXPECT_NE(s.domain.find('.'), std::string_view::npos) << s.domain;
}

TEST(AiSitesTest, FirstSiteInTextFollowsTableOrder) {
  EXPECT_EQ(label_of(first_ai_site_in("https://claude.ai/chat/1")), "Claude (web)");
  EXPECT_EQ(label_of(first_ai_site_in("https://chatgpt.com/c/1")), "ChatGPT (web)");
  // A URL naming two sites is credited to the earlier row.
  EXPECT_EQ(label_of(first_ai_site_in("https://poe.com/?ref=https://perplexity.ai")), "Perplexity (web)");
  EXPECT_EQ(label_of(first_ai_site_in("https://CLAUDE.AI/")), "none");  // case-sensitive
  EXPECT_EQ(label_of(first_ai_site_in("https://example.com/")), "none");
}

TEST(AiSitesTest, IndexedDbFolderTestReadsTheOriginHost) {
  struct Case {
    const char* name;
    const char* label;
  } cases[] = {
      {"https_claude.ai_0.indexeddb.leveldb", "Claude (web)"},
      {"https_chatgpt.com_0.indexeddb.blob", "ChatGPT (web)"},
      {"https_chat.openai.com_0.indexeddb.leveldb", "ChatGPT (web)"},
      {"https_gemini.google.com_0.indexeddb.leveldb", "Gemini (web)"},
      {"https_www.perplexity.ai_0.indexeddb.leveldb", "Perplexity (web)"},  // subdomain
      {"https_copilot.microsoft.com_0.indexeddb.leveldb", "Copilot (web)"},
      {"https_google.com_0.indexeddb.leveldb", "none"},
      {"https_notclaude.ai_0.indexeddb.leveldb", "none"},
      {"https_claude.ai.evil.com_0.indexeddb.leveldb", "none"},
      {"https_example.com_0.indexeddb.leveldb", "none"},
      {"claude_ai", "Claude (web)"},  // the domain with "_" for "."
      {"", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(label_of(ai_site_for_indexeddb_folder(c.name)), c.label) << c.name;
}

TEST(AiSitesTest, LocalStorageGoesToTheMostNamedSiteLaterRowOnTies) {
  EXPECT_EQ(label_of(ai_site_for_local_storage("_https://claude.ai\x01 _https://claude.ai poe.com")), "Claude (web)");
  EXPECT_EQ(label_of(ai_site_for_local_storage("claude.ai poe.com")), "Poe (web)");
  EXPECT_EQ(label_of(ai_site_for_local_storage("claude.aiclaude.ai poe.com poe.com")), "Poe (web)");
  EXPECT_EQ(label_of(ai_site_for_local_storage("nothing here")), "none");
  EXPECT_EQ(label_of(ai_site_for_local_storage("")), "none");
}

// The plain form of the Local Storage site test: the file's text form,
// lower-cased whole, then counted.
const AiSite* local_storage_site_by_lowered_text(std::string_view bytes) {
  return ai_site_for_local_storage(lower_case_full(lossy_text(bytes)));
}

std::string utf8_of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// The raw-byte site test rests on this: lower-casing turns no character
// outside ASCII into ASCII bytes except U+0130 (into "i" and U+0307) and the
// Kelvin sign (into "k").
TEST(AiSitesTest, OnlyTwoCharactersOutsideAsciiLowerCaseToAsciiBytes) {
  std::vector<uint32_t> found;
  for (uint32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    for (char b : lower_case_full(utf8_of(cp))) {
      if (static_cast<unsigned char>(b) < 0x80) {
        found.push_back(cp);
        break;
      }
    }
  }
  EXPECT_EQ(found, (std::vector<uint32_t>{0x130, 0x212A}));
  EXPECT_EQ(lower_case_full("\xC4\xB0"), "i\xCC\x87");
  EXPECT_EQ(lower_case_full("\xE2\x84\xAA"), "k");
}

TEST(AiSitesTest, LocalStorageSiteFromRawBytesMatchesTheLoweredText) {
  const char* cases[] = {
      "",
      "_https://claude.ai\x01key",
      "CLAUDE.AI Claude.Ai poe.com",
      "claude.a\xC4\xB0 poe.com",            // U+0130 as the last "i": "claude.ai" + U+0307
      "claude.a\xC4\xB0\xC4\xB0 poe.com",   // twice: still one final "i"
      "gem\xC4\xB0ni.google.com",              // inside a domain U+0307 breaks it
      "gemin\xC4\xB0.google.com",              // before the dot as well
      "chat.opena\xC4\xB0.com copilot.m\xC4\xB0" "crosoft.com",  // and after it
      "character.a\xC4\xB0 claude.ai",        // tie: the later row
      "\xC4" "claude.ai\xB0 poe.com poe.com", // lone halves are invalid bytes
      "\xE2\x84" "claude.ai\xAA",
      "\xF0\xE2\x84\xAA" "claude.ai",
      "\xE2\x84\xAA.com you.com",            // the Kelvin sign is "k"
      "poe.compoe.com chatgpt.com",
      "chat.openai.com chat.openai.comchat.openai.com chatgpt.com chatgpt.com",
      "\xE1\xBA\x9E claude.ai \xCE\xA3poe.com \xCE\xA3 poe.com",  // capital sharp s, capital sigma
      "claude\xFF.ai claude.\x80" "ai perplexity.ai",
      "...........claude.ai.",
      "claude.ai",
      ".ai",
  };
  for (const char* c : cases) {
    EXPECT_EQ(label_of(ai_site_for_local_storage_file(c)), label_of(local_storage_site_by_lowered_text(c))) << c;
  }
  EXPECT_EQ(label_of(ai_site_for_local_storage_file("claude.a\xC4\xB0 poe.com")), "Poe (web)");
  EXPECT_EQ(label_of(ai_site_for_local_storage_file("character.a\xC4\xB0 claude.ai")), "Character.ai");
  EXPECT_EQ(label_of(ai_site_for_local_storage_file("CLAUDE.AI Claude.Ai poe.com")), "Claude (web)");
}

// Random texts built from pieces of the domains in both cases, dots, the
// characters whose lower case is ASCII, other cased characters, the lone
// bytes of those sequences and arbitrary bytes.
TEST(AiSitesTest, LocalStorageSiteFromRawBytesMatchesOnRandomTexts) {
  std::vector<std::string> pieces = {".",  "a",  "i",  "I",  "k",  "K",  "c",  "o",  "m",  "com", "COM",
                                     "ai", "AI", " ", "\xC4\xB0", "\xE2\x84\xAA", "\xE1\xBA\x9E",
                                     "\xCE\xA3", "\xC4", "\xB0", "\xE2", "\x84", "\xAA", "\xFF", "\x80",
                                     "\xCC\x87", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
  for (const AiSite& s : AI_SITES) {
    const std::string d(s.domain);
    pieces.push_back(d);
    std::string mixed = d;
    for (size_t k = 0; k < mixed.size(); k += 2) mixed[k] = static_cast<char>(mixed[k] >= 'a' ? mixed[k] - 32 : mixed[k]);
    pieces.push_back(mixed);
    std::string upper = d;
    for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    pieces.push_back(upper);
    pieces.push_back(d.substr(0, d.size() - 1));   // all but the last letter
    pieces.push_back(d.substr(0, d.find('.')));    // the part before the dot
    pieces.push_back(d.substr(d.find('.')));       // the dot and what follows
    for (size_t at = d.find('i'); at != std::string::npos; at = d.find('i', at + 1)) {
      pieces.push_back(d.substr(0, at) + "\xC4\xB0" + d.substr(at + 1));  // one "i" written as U+0130
    }
  }
  std::mt19937 rng(1234);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const int n = static_cast<int>(rng() % 40);
    for (int k = 0; k < n; ++k) {
      if (rng() % 8 == 0) text += static_cast<char>(rng() & 0xFF);
      else text += pieces[rng() % pieces.size()];
    }
    ASSERT_EQ(label_of(ai_site_for_local_storage_file(text)), label_of(local_storage_site_by_lowered_text(text)))
        << ::testing::PrintToString(text);
  }
}

// Fed while the file is read, in pieces of any size, the count gives the
// site that the whole file gives; domains cut across pieces count.
TEST(AiSitesTest, LocalStorageSiteCountFedInPiecesMatchesTheWholeFile) {
  const std::vector<std::string> pieces = {"claude.ai", "CLAUDE.AI", "claude.a\xC4\xB0", "poe.com", "Poe.Com",
                                           "chat.openai.com", "chatgpt.com", "copilot.microsoft.com", ".", "x",
                                           "\xE2\x84\xAA", "\xC4", "\xFF", std::string(70, 'z')};
  std::mt19937 rng(77);
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int k = static_cast<int>(rng() % 120); k > 0; --k) text += pieces[rng() % pieces.size()];
    LocalStorageSiteCount count;
    // The file's end comes with its last piece, or as an empty piece after it.
    const bool end_with_last_piece = rng() % 2;
    for (size_t at = 0; at < text.size();) {
      const size_t next = std::min(text.size(), at + 1 + rng() % (rng() % 2 ? 16 : 300));
      count.feed(std::string_view(text).substr(at, next - at), end_with_last_piece && next == text.size());
      at = next;
    }
    if (!end_with_last_piece || text.empty()) count.feed({}, true);
    ASSERT_EQ(label_of(count.site()), label_of(local_storage_site_by_lowered_text(text)))
        << ::testing::PrintToString(text);
  }
}

TEST(AiSitesTest, SimpleCacheHeadNeedsMagicAnd32Bytes) {
  const std::string entry = prompt_test::simple_cache_entry("https://claude.ai/api", {});
  EXPECT_TRUE(is_simple_cache_head(entry));
  EXPECT_TRUE(is_simple_cache_head(entry.substr(0, 32)));
  EXPECT_FALSE(is_simple_cache_head(entry.substr(0, 31)));
  EXPECT_FALSE(is_simple_cache_head(prompt_test::simple_cache_entry("https://claude.ai/api", {}, 0x1234)));
  std::string big_endian = entry;
  std::reverse(big_endian.begin(), big_endian.begin() + 8);
  EXPECT_FALSE(is_simple_cache_head(big_endian));
}

}  // namespace
}  // namespace corvane
