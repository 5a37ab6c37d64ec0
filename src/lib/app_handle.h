// What command bodies may ask of the running application.
//
// `AppHandle` delivers events to every page listener and finds the main
// window; `Window` carries out the two window requests the commands need.
// The desktop shell and the headless runner each implement both. Every
// method may be called from any thread; a failure comes back as a text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

class Window {
 public:
  virtual ~Window() = default;
  // Hides the window; an error text on failure.
  virtual std::optional<std::string> hide() = 0;
  // Starts the system move that follows the pointer; an error text on failure.
  virtual std::optional<std::string> start_drag() = 0;
};

class AppHandle {
 public:
  virtual ~AppHandle() = default;
  // Sends `payload_json` (one JSON value) as event `event` to every listener.
  virtual std::optional<std::string> emit(std::string_view event, const std::string& payload_json) = 0;
  // The window labelled "main", or null when there is none.
  virtual std::shared_ptr<Window> get_main_window() = 0;
};

}  // namespace corvane
