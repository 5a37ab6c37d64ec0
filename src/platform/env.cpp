/*
 * Reads the environment and the password database afresh on every call. env_var and home_dir drop
 * values that are not valid UTF-8, while temp_dir returns TMPDIR unchecked.
 */
#include "platform/env.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

namespace corvane {

std::optional<std::string> env_var(const char* name) {
  const char* v = getenv(name);
  if (!v) return std::nullopt;
  std::string s(v);
  if (!is_valid_utf8(s)) return std::nullopt;
  return s;
}

std::optional<std::string> home_dir() {
  if (auto h = env_var("HOME"); h && !h->empty()) return h;
  long bufsize = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it sets no limit, hence the 16384-byte fallback.
  std::vector<char> buf(bufsize > 0 ? static_cast<size_t>(bufsize) : 16384);
  struct passwd pw;
  struct passwd* out = nullptr;
  // A missing entry or an empty folder also gives none.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &out) != 0 || !out || !out->pw_dir || !*out->pw_dir)
    return std::nullopt;
  std::string dir(out->pw_dir);
  if (!is_valid_utf8(dir)) return std::nullopt;
  return dir;
}

std::string temp_dir() {
  const char* t = getenv("TMPDIR");
  if (t && *t) return t;
  return "/tmp";
}

uint32_t process_id() { return static_cast<uint32_t>(getpid()); }

}  // namespace corvane
