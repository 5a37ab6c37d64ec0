#include "chromium/name_count.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace corvane {

void sort_counts_desc(std::vector<NameCount>& pairs) {
  std::stable_sort(pairs.begin(), pairs.end(), [](const NameCount& a, const NameCount& b) { return a.count > b.count; });
}

std::string_view NameArena::store(std::string_view name) {
  const size_t need = sizeof(uint32_t) + name.size();
  if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < need) {
    const size_t capacity = std::max(kChunk, need);
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<char[]>(capacity), 0, capacity});
  }
  Chunk& c = chunks_.back();
  char* at = c.bytes.get() + c.used;
  // Names come from SQLite texts (at most 1e9 bytes by its limit), so a
  // 32-bit length holds them.
  const uint32_t n = static_cast<uint32_t>(name.size());
  std::memcpy(at, &n, sizeof n);
  if (n) std::memcpy(at + sizeof n, name.data(), n);
  c.used += need;
  ++count_;
  return std::string_view(at + sizeof n, n);
}

void NameCounter::add_all(const std::string_view* names, const uint64_t* counts, size_t k) {
  // Hash a group of names and start fetching their slots first, then count
  // them in order: the fetches overlap instead of each add waiting for its own.
  NameProbe probes[kGroup];
  for (size_t start = 0; start < k; start += kGroup) {
    const size_t g = std::min(kGroup, k - start);
    for (size_t i = 0; i < g; ++i) {
      probes[i] = NameProbe(names[start + i]);
      counts_.prefetch(probes[i]);
    }
    for (size_t i = 0; i < g; ++i) add_probe(probes[i], counts[start + i]);
  }
}

NameCounter::NameCounter(size_t expected) : expected_(expected) { counts_.reserve(expected); }

absl::flat_hash_map<std::string_view, size_t> NameCounter::legacy_positions() const {
  // The earlier map: std::unordered_map with std::hash of the name, reserved
  // for `expected_` names and filled in first-met order. Its iteration order
  // depends only on that sequence, so building it again gives the same order.
  struct StdHash {
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string_view, char, StdHash> earlier;
  if (expected_) earlier.reserve(expected_);
  names_.for_each([&](std::string_view name) { earlier.emplace(name, 0); });
  absl::flat_hash_map<std::string_view, size_t> positions;
  positions.reserve(earlier.size());
  size_t i = 0;
  for (const auto& entry : earlier) positions.emplace(entry.first, i++);
  return positions;
}

std::vector<NameCount> NameCounter::top_of(std::vector<Candidate> all, size_t limit) const {
  const size_t k = std::min(limit, all.size());
  if (k == 0) return {};
  auto larger = [](const Candidate& a, const Candidate& b) { return a.count > b.count; };
  // Keep the k largest counts and every count equal to the smallest of them:
  // which of those equal ones make the cut is decided by order.
  std::nth_element(all.begin(), all.begin() + static_cast<ptrdiff_t>(k - 1), all.end(), larger);
  const uint64_t cut = all[k - 1].count;
  all.erase(std::partition(all.begin() + static_cast<ptrdiff_t>(k), all.end(),
                           [cut](const Candidate& c) { return c.count == cut; }),
            all.end());
  std::sort(all.begin(), all.end(), larger);
  auto same_count = [](const Candidate& a, const Candidate& b) { return a.count == b.count; };
  if (std::adjacent_find(all.begin(), all.end(), same_count) != all.end()) {
    const absl::flat_hash_map<std::string_view, size_t> pos = legacy_positions();
    std::sort(all.begin(), all.end(), [&](const Candidate& a, const Candidate& b) {
      if (a.count != b.count) return a.count > b.count;
      return pos.at(a.name) < pos.at(b.name);
    });
  }
  std::vector<NameCount> out;
  out.reserve(k);
  for (size_t i = 0; i < k; ++i) out.push_back(NameCount{std::string(all[i].name), all[i].count});
  return out;
}

nlohmann::ordered_json name_counts_json(const std::vector<NameCount>& pairs) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const NameCount& p : pairs) out.push_back(nlohmann::ordered_json::array({p.name, p.count}));
  return out;
}

}  // namespace corvane
