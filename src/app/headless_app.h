// The application as seen by a command run without a window.
//
// Events are appended, one JSON object per line in sending order, to an
// optional events file; there is no main window. Safe to call from any
// thread.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "lib/app_handle.h"

namespace corvane {

class HeadlessApp : public AppHandle {
 public:
  // `events` may be null (events are then dropped). Not owned.
  explicit HeadlessApp(std::FILE* events) : events_(events) {}

  std::optional<std::string> emit(std::string_view event, const std::string& payload_json) override {
    if (event != "scan-progress" || !events_) return std::nullopt;
    std::lock_guard<std::mutex> lock(mu_);
    std::fwrite(payload_json.data(), 1, payload_json.size(), events_);
    std::fputc('\n', events_);
    std::fflush(events_);
    return std::nullopt;
  }

  std::shared_ptr<Window> get_main_window() override { return nullptr; }

 private:
  std::FILE* events_;
  std::mutex mu_;
};

}  // namespace corvane
