#include "ai_prompts/ai_sites.h"

#include <gtest/gtest.h>

#include "ai_prompts/prompt_test_fixtures.h"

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
