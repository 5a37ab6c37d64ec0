// The program's command table: each row is filled with its real body.
#include "lib/command_table.h"

#include "ai_history/ai_cache.h"
#include "ai_history/ai_tool_traces.h"
#include "ai_prompts/prompt_scan_run.h"
#include "chromium/browser_scan.h"
#include "chromium/privacy_score.h"
#include "chromium/scan_records_json.h"
#include "chromium/snapshot_folders.h"
#include "sensitivity/history_run.h"

namespace corvane {

// All seven rows are filled here. Because the dispatcher treats an empty row as an unknown
// command, every table command is known.
CommandTable builtin_commands() {
  // Every scanning command first removes the snapshot folders of dead runs.
  CommandTable t;
  t.scan_browsers = [](AppHandle& app) -> Answer {
    remove_stale_snapshot_folders();
    return write_multi_scan(scan_browsers(&app));
  };
  // privacy_score and the two cache bodies are assigned directly, without the stale-folder cleanup
  // that the scanning bodies run first.
  t.privacy_score = privacy_score_command;
  t.scan_ai_history = [](AppHandle& app) -> Answer {
    remove_stale_snapshot_folders();
    return scan_ai_history_answer(app);
  };
  t.classify_ai_prompts = [](std::shared_ptr<AppHandle> app, uint32_t top_n) -> Answer {
    remove_stale_snapshot_folders();
    return classify_ai_prompts(std::move(app), top_n);
  };
  t.estimate_ai_cache_size = estimate_ai_cache_size_answer;
  t.clear_ai_caches = clear_ai_caches_answer;
  t.classify_history = [](std::shared_ptr<AppHandle> app, std::optional<uint32_t> top_n) -> Answer {
    remove_stale_snapshot_folders();
    // The body takes a raw pointer; the shared handle held by this lambda keeps the app alive for
    // the whole blocking call.
    return write_classify_result(classify_history_blocking(app.get(), top_n));
  };
  return t;
}

}  // namespace corvane
