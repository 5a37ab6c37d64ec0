// A test application handle that records every event payload in order and
// can be told to report a delivery failure for each. Included by tests alone.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "lib/app_handle.h"

namespace corvane::ai_test {

class RecordingApp : public AppHandle {
 public:
  explicit RecordingApp(bool fail_delivery = false) : fail_(fail_delivery) {}

  std::optional<std::string> emit(std::string_view event, const std::string& payload_json) override {
    std::lock_guard<std::mutex> lock(mu_);
    events.push_back(std::string(event) + " " + payload_json);
    if (fail_) return std::string("delivery failed");
    return std::nullopt;
  }
  std::shared_ptr<Window> get_main_window() override { return nullptr; }

  std::vector<std::string> events;  // "event-name payload"

 private:
  bool fail_;
  std::mutex mu_;
};

}  // namespace corvane::ai_test
