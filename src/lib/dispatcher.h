// The command dispatcher: one entry for every command call from the page.
//
// `invoke_handler` compares the call's name with the command table, reads
// the arguments the command names (`topN`, `useFm`, `scan`), runs the body
// and answers through the call's responder, exactly once. It returns false,
// without answering, for a name it does not handle; the caller then rejects
// with `not_found_text`. How a body runs:
//   - the window commands (tray_hide_window, start_window_drag) on the
//     calling thread, before `invoke_handler` returns;
//   - the direct scans (scan_browsers, privacy_score, scan_ai_history) on the
//     dispatcher's own worker thread, one at a time in call order, so that
//     the caller (the shell's main loop) goes on drawing and delivering their
//     events while they run; their answers and rejection texts are those of
//     a body run in place;
//   - the background commands (classify_history, classify_ai_prompts,
//     estimate_ai_cache_size, clear_ai_caches) as tasks of the runtime.
// The dispatcher keeps nothing between calls. Its destructor waits for the
// direct scans already called.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/app_handle.h"
#include "lib/command_table.h"
#include "lib/task_runtime.h"

namespace corvane {

// Answers one call, from whichever thread finishes its work.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(std::string json_text) = 0;
  // The rejection value is the text as a JSON string.
  virtual void reject(std::string text) = 0;
};

// Raw bytes sent instead of a JSON argument object.
struct BytesPayload {
  std::vector<uint8_t> bytes;
};

using Payload = std::variant<nlohmann::json, BytesPayload>;

struct Invocation {
  std::string name;
  Payload payload = nlohmann::json::object();
  std::shared_ptr<AppHandle> app;
  std::shared_ptr<Window> window;  // the calling page's window; null when it has none
  std::shared_ptr<Responder> responder;
};

class Dispatcher {
 public:
  Dispatcher(CommandTable table, TaskRuntime& runtime) : table_(std::move(table)), runtime_(runtime) {}

  bool invoke_handler(Invocation call);

 private:
  // Queues `body(call)` on the serial worker, which answers the call.
  template <class F>
  void run_serial(Invocation call, F body);

  CommandTable table_;
  TaskRuntime& runtime_;
  // The direct scans' one thread: jobs run one at a time in the order queued.
  TaskRuntime serial_{1};
};

// "Command {name} not found".
std::string not_found_text(const std::string& name);

}  // namespace corvane
