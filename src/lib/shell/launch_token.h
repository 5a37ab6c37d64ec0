// The per-launch secret that marks the page's own calls.
//
// 32 hexadecimal digits from the system's random source, made once at
// start-up and given only to the app's own top frame. Throws when no random
// bytes can be had (start-up then fails).
#pragma once

#include <string>

namespace corvane {

std::string make_launch_token();

}  // namespace corvane
