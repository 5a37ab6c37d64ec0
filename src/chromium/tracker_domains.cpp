/*
 * Scans the list in order and stops at the first entry contained in the host.
 */
#include "chromium/tracker_domains.h"

namespace corvane {

bool is_tracker_host(std::string_view host) {
  for (std::string_view entry : TRACKER_DOMAINS)
    if (host.find(entry) != std::string_view::npos) return true;
  return false;
}

}  // namespace corvane
