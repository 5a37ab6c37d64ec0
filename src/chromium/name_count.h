// (name, count) pairs and their one ordering: count descending, stable.
//
// `NameCount` lists are written to the page as arrays of two-element arrays
// (name, count). Top sites, trackers and the classifiers' per-name counts
// all use `sort_counts_desc`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane {

struct NameCount {
  std::string name;
  uint64_t count = 0;
  friend bool operator==(const NameCount&, const NameCount&) = default;
};

// Sorts by count, largest first; equal counts keep their input order.
void sort_counts_desc(std::vector<NameCount>& pairs);

// Sums counts per name in a hash map (iteration order not defined). Looking a
// name up does not copy it; a name is copied once, when first met.
class NameCounter {
 public:
  void reserve(size_t n) { counts_.reserve(n); }
  // Creates `name` with 0 when missing, then adds `n` (saturating).
  void add(std::string_view name, uint64_t n);
  size_t size() const { return counts_.size(); }

  // Calls f(name, count) for every entry, in the map's order.
  template <class F>
  void for_each(F&& f) const {
    for (const auto& [name, count] : counts_) f(name, count);
  }

  // Every pair taken out in the map's order, ordered with `sort_counts_desc`
  // and cut to the first `limit`.
  std::vector<NameCount> top(size_t limit) const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, uint64_t, Hash, std::equal_to<>> counts_;
};

// [["name",count],...]
nlohmann::ordered_json name_counts_json(const std::vector<NameCount>& pairs);

}  // namespace corvane
