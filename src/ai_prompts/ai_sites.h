// AI chat sites and the browsers whose traces of them the prompt scan reads.
//
// `AI_SITES` lists eleven AI web apps by host; the table order decides every
// first-match test. `AI_TRACE_BROWSERS` lists the three Chromium-family
// browsers searched, with their default profile and HTTP cache folders
// relative to the home folder. The functions assign a store, folder or
// cache entry to a site; all are pure.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

struct AiSite {
  std::string_view domain;  // lower-case host of the web app
  std::string_view label;
  std::string_view emoji;
};

inline constexpr std::array<AiSite, 11> AI_SITES = {{
    {"claude.ai", "Claude (web)", "\U0001F4AC"},
    {"chat.openai.com", "ChatGPT (web)", "\U0001F4AD"},
    {"chatgpt.com", "ChatGPT (web)", "\U0001F4AD"},
    {"gemini.google.com", "Gemini (web)", "\u2728"},
    {"bard.google.com", "Bard (web)", "\u2728"},
    {"perplexity.ai", "Perplexity (web)", "\U0001F50D"},
    {"you.com", "You.com (web)", "\U0001F50D"},
    {"phind.com", "Phind (web)", "\U0001F50D"},
    {"poe.com", "Poe (web)", "\U0001F4AC"},
    {"character.ai", "Character.ai", "\U0001F3AD"},
    {"copilot.microsoft.com", "Copilot (web)", "\U0001F916"},
}};

struct AiTraceBrowser {
  std::string_view name;
  std::string_view profile_dir;  // relative to the home folder
  std::string_view cache_dir;    // relative to the home folder
};

inline constexpr std::array<AiTraceBrowser, 3> AI_TRACE_BROWSERS = {{
    {"Chrome", "AppData/Local/Google/Chrome/User Data/Default",
     "AppData/Local/Google/Chrome/User Data/Default/Cache/Cache_Data"},
    {"Brave", "AppData/Local/BraveSoftware/Brave-Browser/User Data/Default",
     "AppData/Local/BraveSoftware/Brave-Browser/User Data/Default/Cache/Cache_Data"},
    {"Edge", "AppData/Local/Microsoft/Edge/User Data/Default",
     "AppData/Local/Microsoft/Edge/User Data/Default/Cache/Cache_Data"},
}};

// The first site in table order whose domain occurs anywhere in `text`
// (case-sensitive substring test).
const AiSite* first_ai_site_in(std::string_view text);

// The site an IndexedDB folder belongs to, from its lower-cased name.
// Chromium names these folders after the origin: "https_", host, "_", port,
// then ".indexeddb.leveldb" or ".indexeddb.blob". A folder belongs to a site
// when its origin host (`indexeddb_origin_host`) is the site's domain or a
// subdomain of it, or when the name holds the domain with its dots written
// as "_".
const AiSite* ai_site_for_indexeddb_folder(std::string_view lowered_name);

// The site a Local Storage file belongs to, from its lower-cased text: the
// site whose domain occurs most often (non-overlapping), the later row on a
// tie; none when no domain occurs.
const AiSite* ai_site_for_local_storage(std::string_view lowered_text);

// The same answer as `ai_site_for_local_storage` of the file's text form
// lower-cased (invalid UTF-8 replaced by U+FFFD, then full lower-casing),
// read straight from the file's raw bytes, without building that text.
const AiSite* ai_site_for_local_storage_file(std::string_view bytes);

// `ai_site_for_local_storage_file` fed while the file is being read, one
// piece after another: `feed` takes the next piece (the bytes right after
// those fed before; a domain may be cut across pieces) and `last` says the
// file ends with it; `site` gives the answer once the last piece is fed.
// A file read in two parts at once gets one count per part: each counts the
// domains whose first dot lies in its part, the front reading on a little
// past its end (`needs_more`), the back starting a little before its start
// (at least `kSiteLookBack` bytes); `site_of_parts` joins them.
inline constexpr size_t kSiteLookBack = 64;

class LocalStorageSiteCount {
 public:
  LocalStorageSiteCount() = default;
  // Fed from byte `fed_from` of the file on; counts dots from `count_from` up to, not including, `count_to`.
  LocalStorageSiteCount(uint64_t fed_from, uint64_t count_from, uint64_t count_to);
  void feed(std::string_view piece, bool last);
  // Whether bytes still to come can change the count.
  bool needs_more() const;
  const AiSite* site() const;
  static const AiSite* site_of_parts(const LocalStorageSiteCount& front, const LocalStorageSiteCount& back);

 private:
  std::array<size_t, AI_SITES.size()> counts_{};
  uint64_t fed_ = 0;     // bytes fed so far, counted from the file's start
  uint64_t next_ = 0;    // the first byte not yet looked at for a dot
  uint64_t count_to_ = UINT64_MAX;
  bool ended_ = false;
  std::string tail_;     // the last bytes fed, enough to look back from a dot near a piece's start
  std::string seam_;     // `tail_` and the next piece's first bytes, reused from piece to piece
};

// The initial magic number of an entry file of Chromium's simple HTTP cache.
inline constexpr uint64_t kSimpleCacheMagic = 0xfcfb6d1ba7725c30ULL;
inline constexpr size_t kCacheHeadBytes = 4096;
inline constexpr size_t kMinCacheHeadBytes = 32;

// Whether `head` (the first bytes of a file) is the head of a simple-cache
// entry: at least 32 bytes, starting with the magic number in little-endian order.
bool is_simple_cache_head(std::string_view head);

}  // namespace corvane
