// The program's command table: each row is filled with its real body.
#include "lib/command_table.h"

#include "ai_prompts/prompt_scan_run.h"

namespace corvane {

CommandTable builtin_commands() {
  CommandTable t;
  t.classify_ai_prompts = classify_ai_prompts;
  return t;
}

}  // namespace corvane
