// Test helper: holds a program at the moment it opens one file of a folder.
//
// A fanotify permission mark on the folder makes every open of a file in it
// wait for the gate's answer. The gate lets each open through, except the
// first open of a file called `name`: that one stays held until `release()`,
// or until the gate goes away, which lets every waiting open through. Tests
// use it to act on a scan in its middle, however fast or loaded the machine.
// Needs root (CAP_SYS_ADMIN).
#pragma once

#include <functional>
#include <string>

namespace corvane::testing {

class OpenGate {
 public:
  OpenGate(const std::string& folder, std::string name);
  ~OpenGate();
  OpenGate(const OpenGate&) = delete;
  OpenGate& operator=(const OpenGate&) = delete;

  // False when the mark could not be set (errno says why).
  bool ready() const { return group_ >= 0; }

  // Answers the opens in the folder until the open of `name` comes (true: it
  // is held) or `go_on()`, asked every 10 ms, turns false (false).
  bool wait_for_open(const std::function<bool()>& go_on);

  // While an open is held, lets every other open through as long as
  // `go_on()` holds. Without it, they wait with the held one.
  void pass_others_while(const std::function<bool()>& go_on);

  // Lets the held open go on.
  void release();

 private:
  // Answers the opens that come within 10 ms; holds the open of `name` when
  // `hold` and none is held yet.
  void serve(bool hold);
  void allow(int event_fd) const;

  std::string name_;
  int group_ = -1;
  int held_ = -1;
};

}  // namespace corvane::testing
