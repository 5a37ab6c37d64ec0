// corvane-invoke: runs one command through the dispatcher without a window.
//
//   corvane-invoke COMMAND [JSON_ARGS | --bytes] [--events FILE]
//
// Prints the answer's JSON text on standard output and exits 0, or prints the
// rejection text on standard error and exits 1. Usage errors exit 2. With
// --events, every "scan-progress" payload is written to FILE, one per line.
#include <cstdio>
#include <cstring>
#include <future>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless_app.h"
#include "lib/command_table.h"
#include "lib/dispatcher.h"
#include "lib/task_runtime.h"
#include "platform/exit_cleanup.h"

namespace {

struct Outcome {
  bool ok;
  std::string text;
};

class PromiseResponder : public corvane::Responder {
 public:
  std::future<Outcome> future() { return promise_.get_future(); }
  void resolve(std::string json_text) override { promise_.set_value(Outcome{true, std::move(json_text)}); }
  void reject(std::string text) override { promise_.set_value(Outcome{false, std::move(text)}); }

 private:
  std::promise<Outcome> promise_;
};

int usage() {
  std::cerr << "usage: corvane-invoke COMMAND [JSON_ARGS | --bytes] [--events FILE]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts: a scan ended by SIGTERM, SIGINT or SIGHUP
  // removes its snapshot folders first.
  corvane::install_exit_cleanup();
  if (argc < 2) return usage();
  std::string command = argv[1];
  std::string args_text = "{}";
  bool bytes = false;
  bool have_args = false;
  const char* events_path = nullptr;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--events") == 0) {
      if (++i >= argc) return usage();
      events_path = argv[i];
    } else if (!have_args) {
      have_args = true;
      if (std::strcmp(argv[i], "--bytes") == 0)
        bytes = true;
      else
        args_text = argv[i];
    } else {
      return usage();
    }
  }

  nlohmann::json parsed = nlohmann::json::object();
  if (!bytes) {
    parsed = nlohmann::json::parse(args_text, nullptr, false);
    if (parsed.is_discarded()) {
      std::cerr << "corvane-invoke: JSON_ARGS is not valid JSON\n";
      return 2;
    }
  }
  corvane::Payload payload =
      bytes ? corvane::Payload(std::in_place_type<corvane::BytesPayload>) : corvane::Payload(std::move(parsed));

  std::FILE* events = nullptr;
  if (events_path) {
    events = std::fopen(events_path, "w");
    if (!events) {
      std::cerr << "corvane-invoke: cannot open " << events_path << ": " << std::strerror(errno) << "\n";
      return 2;
    }
  }

  Outcome outcome;
  {
    auto app = std::make_shared<corvane::HeadlessApp>(events);
    corvane::TaskRuntime runtime;
    corvane::Dispatcher dispatcher(corvane::builtin_commands(), runtime);
    auto responder = std::make_shared<PromiseResponder>();
    auto answer = responder->future();
    corvane::Invocation call{command, std::move(payload), app, nullptr, responder};
    if (!dispatcher.invoke_handler(std::move(call)))
      outcome = Outcome{false, corvane::not_found_text(command)};
    else
      outcome = answer.get();
  }
  if (events) std::fclose(events);

  if (outcome.ok) {
    std::cout << outcome.text << "\n";
    return 0;
  }
  std::cerr << outcome.text << "\n";
  return 1;
}
