// The program's command table: each row is filled with its real body.
#include "lib/command_table.h"

#include "chromium/privacy_score.h"

namespace corvane {

CommandTable builtin_commands() {
  CommandTable t;
  t.privacy_score = privacy_score_command;
  return t;
}

}  // namespace corvane
