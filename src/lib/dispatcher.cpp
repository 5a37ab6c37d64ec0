/*
 * Routes one page invocation by name to its body. The three scanning commands go to the serial_
 * runner. The two window requests run on the calling thread. The other four commands are spawned
 * on the task runtime and read their own arguments there. Arguments come from a JSON object
 * payload; a bytes payload or a malformed value rejects the call with a text that names the key
 * and the command. Every handled call ends in one resolve or one reject on its Responder, even
 * when the body throws.
 */
#include "lib/dispatcher.h"

#include <exception>
#include <optional>

#include "lib/json_text.h"

namespace corvane {

namespace {

// Outcome of reading one optional argument: the value, no value, or the
// rejection reason.
template <class T>
using ArgRead = Result<std::optional<T>>;

// Example: key topN, command classify_history and reason "invalid type: ..." give "invalid args
// `topN` for command `classify_history`: invalid type: ...".
std::string arg_error_text(const std::string& key, const std::string& command, const std::string& reason) {
  return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

std::string bytes_reason(const std::string& command, const std::string& key) {
  return "command " + command + " expected a value for key " + key + " but the IPC call used a bytes payload";
}

// The value under `key`, or null when the payload is not an object or lacks it.
const nlohmann::json* lookup(const nlohmann::json& payload, const std::string& key) {
  if (!payload.is_object()) return nullptr;
  auto it = payload.find(key);
  return it == payload.end() ? nullptr : &*it;
}

ArgRead<uint32_t> read_top_n(const Payload& payload, const std::string& command) {
  if (std::holds_alternative<BytesPayload>(payload)) return fail(bytes_reason(command, "topN"));
  const nlohmann::json* v = lookup(std::get<nlohmann::json>(payload), "topN");
  // A missing key and an explicit null both mean no value; classify_ai_prompts then falls back to
  // 8.
  if (!v || v->is_null()) return std::optional<uint32_t>{};
  if (v->is_number_integer()) {  // signed or unsigned
    // An unsigned number is compared directly, while a signed one must also be non-negative, so -1
    // and 4294967296 are rejected and 4294967295 passes.
    bool fits = v->is_number_unsigned() ? v->get<uint64_t>() <= 0xFFFFFFFFull
                                        : v->get<int64_t>() >= 0 && v->get<int64_t>() <= 0xFFFFFFFFll;
    // Reading as uint64_t serves both kinds, since the value has just been shown to lie between 0
    // and 2^32-1.
    if (fits) return std::optional<uint32_t>{static_cast<uint32_t>(v->get<uint64_t>())};
    return fail("invalid value: " + describe_unexpected(*v) + ", expected u32");
  }
  // Floats, strings and the other types end here, so 3.0 is a type error, not a value error.
  return fail("invalid type: " + describe_unexpected(*v) + ", expected u32");
}

ArgRead<bool> read_use_fm(const Payload& payload, const std::string& command) {
  if (std::holds_alternative<BytesPayload>(payload)) return fail(bytes_reason(command, "useFm"));
  const nlohmann::json* v = lookup(std::get<nlohmann::json>(payload), "useFm");
  if (!v || v->is_null()) return std::optional<bool>{};
  // Only JSON booleans are accepted; 0, 1 or "true" are type errors.
  if (v->is_boolean()) return std::optional<bool>{v->get<bool>()};
  return fail("invalid type: " + describe_unexpected(*v) + ", expected a boolean");
}

// Resolves with the success JSON text or rejects with the error text unchanged; exactly one of the
// two is called.
void answer(Responder& r, Answer a) {
  if (a.ok())
    r.resolve(std::move(a.value()));
  else
    r.reject(std::move(a.error()));
}

// Runs a direct body and answers; an exception escaping it rejects the call
// instead of taking the thread down.
template <class F>
void run_direct(Responder& r, const std::string& name, F&& body) {
  try {
    answer(r, body());
  } catch (const std::exception& e) {
    r.reject("command " + name + " failed: " + e.what());
  } catch (...) {
    r.reject("command " + name + " failed");
  }
}

// Starts a background command: the job reads the arguments, runs the body and
// answers. A body that throws is reported with the command's prefix and the
// task number.
template <class F>
void run_background(TaskRuntime& runtime, std::shared_ptr<Responder> r, std::string prefix, F body) {
  // The shared responder keeps the call answerable after invoke_handler returns. The runtime's
  // task id appears only in failure texts.
  runtime.spawn([r = std::move(r), prefix = std::move(prefix), body = std::move(body)](uint64_t task_id) mutable {
    std::optional<Answer> result;
    try {
      // Only the body runs inside the try; answer runs after it, so an exception thrown while
      // resolving does not become a second rejection.
      result.emplace(body());
    } catch (const std::exception& e) {
      // Example: prefix "scan task failed: ", task 7 and message hi give "scan task failed: task 7
      // panicked with message "hi"".
      r->reject(prefix + "task " + std::to_string(task_id) + " panicked with message " + json_quote(e.what()));
      return;
    } catch (...) {
      r->reject(prefix + "task " + std::to_string(task_id) + " panicked");
      return;
    }
    answer(*r, std::move(*result));
  });
}

}  // namespace

std::string not_found_text(const std::string& name) { return "Command " + name + " not found"; }

template <class F>
void Dispatcher::run_serial(Invocation call, F body) {
  // The call is moved into the job, so its responder, app and payload live until the body runs;
  // the task id is unused.
  serial_.spawn([call = std::move(call), body = std::move(body)](uint64_t) mutable {
    run_direct(*call.responder, call.name, [&] { return body(call); });
  });
}

bool Dispatcher::invoke_handler(Invocation call) {
  // name and r refer into call. Each branch uses them before run_serial moves call, or in a branch
  // that never moves it.
  const std::string& name = call.name;
  Responder& r = *call.responder;

  // Each table-backed branch also requires a non-empty row; an empty row falls through to the
  // final false, which makes the command unknown.
  if (name == "scan_browsers" && table_.scan_browsers) {
    run_serial(std::move(call), [body = table_.scan_browsers](Invocation& c) { return body(*c.app); });
    return true;
  }
  if (name == "privacy_score" && table_.privacy_score) {
    run_serial(std::move(call), [body = table_.privacy_score](Invocation& c) -> Answer {
      const std::string& name = c.name;
      // Unlike topN and useFm, scan is required: a bytes payload, a missing key or a reader
      // failure each rejects with arg_error_text for scan.
      if (std::holds_alternative<BytesPayload>(c.payload))
        return fail(arg_error_text("scan", name, bytes_reason(name, "scan")));
      const nlohmann::json* scan = lookup(std::get<nlohmann::json>(c.payload), "scan");
      if (!scan) return fail(arg_error_text("scan", name, "command " + name + " missing required key scan"));
      auto out = body(*c.app, *scan);
      if (!out.ok()) return fail(arg_error_text("scan", name, out.error().reason));
      return std::move(out.value());
    });
    return true;
  }
  if (name == "scan_ai_history" && table_.scan_ai_history) {
    run_serial(std::move(call), [body = table_.scan_ai_history](Invocation& c) { return body(*c.app); });
    return true;
  }
  // The two window commands have no table row, so they are always handled, synchronously on the
  // invoking thread.
  if (name == "tray_hide_window") {
    run_direct(r, name, [&]() -> Answer {
      std::shared_ptr<Window> w = call.app ? call.app->get_main_window() : nullptr;
      // A missing app handle or main window is not an error; the call resolves with null.
      if (!w) return std::string("null");
      if (auto err = w->hide()) return fail(*err);
      return std::string("null");
    });
    return true;
  }
  if (name == "start_window_drag") {
    run_direct(r, name, [&]() -> Answer {
      // Dragging acts on the calling page's own window rather than on the main one, and it rejects
      // when there is none.
      if (!call.window) return fail("start_window_drag: the calling page has no window to move");
      if (auto err = call.window->start_drag()) return fail(*err);
      return std::string("null");
    });
    return true;
  }

  if (name == "classify_history" && table_.classify_history) {
    run_background(runtime_, call.responder, "classify_history task failed: ",
                   [body = table_.classify_history, app = call.app, payload = std::move(call.payload),
                    name]() -> Answer {
                     // Arguments are read inside the job, so a bad topN rejects from the runtime's
                     // pool and not from invoke_handler.
                     auto top_n = read_top_n(payload, name);
                     if (!top_n.ok()) return fail(arg_error_text("topN", name, top_n.error()));
                     return body(app, *top_n);
                   });
    return true;
  }
  if (name == "classify_ai_prompts" && table_.classify_ai_prompts) {
    run_background(runtime_, call.responder, "scan task failed: ",
                   [body = table_.classify_ai_prompts, app = call.app, payload = std::move(call.payload),
                    name]() -> Answer {
                     auto top_n = read_top_n(payload, name);
                     if (!top_n.ok()) return fail(arg_error_text("topN", name, top_n.error()));
                     auto use_fm = read_use_fm(payload, name);
                     if (!use_fm.ok()) return fail(arg_error_text("useFm", name, use_fm.error()));
                     // useFm travels with the task but does not reach the body.
                     return body(app, top_n->value_or(8));
                   });
    return true;
  }
  if (name == "estimate_ai_cache_size" && table_.estimate_ai_cache_size) {
    run_background(runtime_, call.responder, "estimate task failed: ",
                   [body = table_.estimate_ai_cache_size] { return body(); });
    return true;
  }
  if (name == "clear_ai_caches" && table_.clear_ai_caches) {
    run_background(runtime_, call.responder, "clear task failed: ", [body = table_.clear_ai_caches] { return body(); });
    return true;
  }
  // Reached for unknown names and for table commands whose row is empty; the call is left
  // unanswered here.
  return false;
}

}  // namespace corvane
