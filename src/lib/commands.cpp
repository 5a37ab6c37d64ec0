// The program's command table: each row is filled with its real body.
#include "lib/command_table.h"

#include "ai_history/ai_cache.h"
#include "ai_history/ai_tool_traces.h"
#include "chromium/privacy_score.h"

namespace corvane {

CommandTable builtin_commands() {
  CommandTable t;
  t.privacy_score = privacy_score_command;
  t.scan_ai_history = scan_ai_history_answer;
  t.estimate_ai_cache_size = estimate_ai_cache_size_answer;
  t.clear_ai_caches = clear_ai_caches_answer;
  return t;
}

}  // namespace corvane
