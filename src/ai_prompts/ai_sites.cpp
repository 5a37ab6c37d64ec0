#include "ai_prompts/ai_sites.h"

#include <optional>
#include <string>

#include "ai_history/ai_tool_traces.h"

namespace corvane {

namespace {

size_t count_occurrences(std::string_view text, std::string_view pattern) {
  size_t count = 0;
  for (size_t pos = text.find(pattern); pos != std::string_view::npos; pos = text.find(pattern, pos + pattern.size()))
    ++count;
  return count;
}

bool host_within(std::string_view host, std::string_view domain) {
  if (host == domain) return true;
  return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

const AiSite* first_ai_site_in(std::string_view text) {
  for (const AiSite& site : AI_SITES) {
    if (text.find(site.domain) != std::string_view::npos) return &site;
  }
  return nullptr;
}

const AiSite* ai_site_for_indexeddb_folder(std::string_view lowered_name) {
  const std::optional<std::string> host = indexeddb_origin_host(lowered_name);
  for (const AiSite& site : AI_SITES) {
    if (host && host_within(*host, site.domain)) return &site;
    std::string underscored(site.domain);
    for (char& c : underscored) {
      if (c == '.') c = '_';
    }
    if (lowered_name.find(underscored) != std::string_view::npos) return &site;
  }
  return nullptr;
}

const AiSite* ai_site_for_local_storage(std::string_view lowered_text) {
  const AiSite* best = nullptr;
  size_t best_count = 0;
  for (const AiSite& site : AI_SITES) {
    const size_t n = count_occurrences(lowered_text, site.domain);
    if (n > 0 && n >= best_count) {
      best = &site;
      best_count = n;
    }
  }
  return best;
}

bool is_simple_cache_head(std::string_view head) {
  if (head.size() < kMinCacheHeadBytes) return false;
  uint64_t magic = 0;
  for (int i = 7; i >= 0; --i) magic = (magic << 8) | static_cast<uint8_t>(head[static_cast<size_t>(i)]);
  return magic == kSimpleCacheMagic;
}

}  // namespace corvane
