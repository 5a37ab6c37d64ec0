// (name, count) pairs and their one ordering: count descending, stable.
//
// `NameCount` lists are written to the page as arrays of two-element arrays
// (name, count). Top sites, trackers and the classifiers' per-name counts
// all use `sort_counts_desc`.
#pragma once

#include <cstdint>
#include <string>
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

// [["name",count],...]
nlohmann::ordered_json name_counts_json(const std::vector<NameCount>& pairs);

}  // namespace corvane
