// The bodies behind the page's nine commands.
//
// A row that is empty (no body registered) makes its command unknown: the
// dispatcher does not handle that name. Bodies answer with the JSON text of
// their result or with an error text that rejects the call unchanged.
// `builtin_commands()` returns the table of the program's real bodies.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/app_handle.h"
#include "platform/result.h"

namespace corvane {

// JSON text of a success value, or the rejection text.
using Answer = Result<std::string>;

// A `scan` argument that could not be read: the reader's description.
struct ArgError {
  std::string reason;
};

struct CommandTable {
  // Direct commands.
  std::function<Answer(AppHandle& app)> scan_browsers;
  // Reads `scan` as a MultiScan (a reader error is an argument error) and
  // answers the score.
  std::function<Result<std::string, ArgError>(AppHandle& app, const nlohmann::json& scan)> privacy_score;
  std::function<Answer(AppHandle& app)> scan_ai_history;
  // Background commands: run on the task runtime's pool.
  std::function<Answer(std::shared_ptr<AppHandle> app, std::optional<uint32_t> top_n)> classify_history;
  std::function<Answer(std::shared_ptr<AppHandle> app, uint32_t top_n)> classify_ai_prompts;
  std::function<Answer()> estimate_ai_cache_size;
  std::function<Answer()> clear_ai_caches;
};

CommandTable builtin_commands();

}  // namespace corvane
