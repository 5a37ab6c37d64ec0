#include "chromium/name_count.h"

#include <algorithm>

namespace corvane {

void sort_counts_desc(std::vector<NameCount>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const NameCount& a, const NameCount& b) { return a.count > b.count; });
}

void NameCounter::add(std::string_view name, uint64_t n) {
  auto it = counts_.find(name);
  if (it == counts_.end()) it = counts_.emplace(std::string(name), 0).first;
  it->second = n > UINT64_MAX - it->second ? UINT64_MAX : it->second + n;
}

std::vector<NameCount> NameCounter::top(size_t limit) const {
  std::vector<NameCount> pairs;
  pairs.reserve(counts_.size());
  for (const auto& [name, count] : counts_) pairs.push_back(NameCount{name, count});
  sort_counts_desc(pairs);
  if (pairs.size() > limit) pairs.resize(limit);
  return pairs;
}

nlohmann::ordered_json name_counts_json(const std::vector<NameCount>& pairs) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const NameCount& p : pairs) out.push_back(nlohmann::ordered_json::array({p.name, p.count}));
  return out;
}

}  // namespace corvane
