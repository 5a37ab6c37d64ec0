// Folder and file names as display text.
//
// A name on disk is a byte string. `lossy_text` reads it as UTF-8 and puts
// U+FFFD in place of each maximal invalid subsequence; valid input comes back
// unchanged. `lower_text` is full Unicode lower-casing (locale-independent,
// final sigma handled) of valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

std::string lossy_text(std::string_view bytes);

std::string lower_text(std::string_view utf8);

}  // namespace corvane
