// An operating-system error: the errno value and its message.
//
// `display()` gives the text shown in warnings: the system's message, then
// " (os error N)".
#pragma once

#include <string>

namespace corvane {

struct OsError {
  int code = 0;
  std::string message;

  std::string display() const { return message + " (os error " + std::to_string(code) + ")"; }

  static OsError from_errno(int err);
};

}  // namespace corvane
