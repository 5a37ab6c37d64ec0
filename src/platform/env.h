// Process environment: variables, the user's home folder, the temporary
// folder and the process id.
//
// A variable counts as set only when its value is valid UTF-8 (a value that
// is not valid text is treated like an unset one). Nothing here is cached.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/utf8.h"

namespace corvane {

// The value of `name`, or none when unset or not valid UTF-8. An empty value
// is returned as an empty text.
std::optional<std::string> env_var(const char* name);

// The user's home folder: HOME when set and non-empty, else the password
// database entry of the real user; none when neither resolves.
std::optional<std::string> home_dir();

// The system temporary folder: TMPDIR when set and non-empty, else "/tmp".
std::string temp_dir();

uint32_t process_id();

}  // namespace corvane
