// Bundle identifiers of the AI desktop apps on macOS.
//
// Each names the app's folders under ~/Library/Caches, ~/Library/WebKit,
// ~/Library/Application Support and the per-user temporary area. The prompt
// scan and the cache list use these same values.
#pragma once

namespace corvane {

inline constexpr char kChatGptBundleId[] = "com.openai.chat";
inline constexpr char kClaudeBundleId[] = "com.anthropic.claudefordesktop";
inline constexpr char kCursorBundleId[] = "com.todesktop.230313mzl4w4u92";
inline constexpr char kPerplexityBundleId[] = "ai.perplexity.mac";

}  // namespace corvane
