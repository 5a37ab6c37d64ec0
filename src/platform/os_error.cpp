#include "platform/os_error.h"

#include <string.h>

namespace corvane {

OsError OsError::from_errno(int err) {
  char buf[256];
  // GNU strerror_r returns a pointer that may or may not be buf.
  const char* msg = strerror_r(err, buf, sizeof buf);
  return OsError{err, msg ? std::string(msg) : std::string("Unknown error")};
}

}  // namespace corvane
