#include "chromium/name_count.h"

#include <algorithm>

namespace corvane {

void sort_counts_desc(std::vector<NameCount>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const NameCount& a, const NameCount& b) { return a.count > b.count; });
}

nlohmann::ordered_json name_counts_json(const std::vector<NameCount>& pairs) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const NameCount& p : pairs) out.push_back(nlohmann::ordered_json::array({p.name, p.count}));
  return out;
}

}  // namespace corvane
