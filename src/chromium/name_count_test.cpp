// The flat name counter against the straightforward node-based counter it
// replaced: same sums, same lists, equal counts in the same order.
#include "chromium/name_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace corvane {
namespace {

// The earlier counter: a std::unordered_map keyed by the name, reserved for
// `expected` names when given; lists are the map's pairs in its own order,
// stably sorted by count and cut.
class ReferenceCounter {
 public:
  explicit ReferenceCounter(size_t expected) {
    if (expected) counts_.reserve(expected);
  }
  void add(std::string_view name, uint64_t n) {
    auto it = counts_.find(name);
    if (it == counts_.end()) it = counts_.emplace(std::string(name), 0).first;
    it->second = n > UINT64_MAX - it->second ? UINT64_MAX : it->second + n;
  }
  size_t size() const { return counts_.size(); }
  template <class Keep>
  std::vector<NameCount> top(size_t limit, Keep keep) const {
    std::vector<NameCount> pairs;
    for (const auto& [name, count] : counts_)
      if (keep(name)) pairs.push_back(NameCount{name, count});
    sort_counts_desc(pairs);
    if (pairs.size() > limit) pairs.resize(limit);
    return pairs;
  }
  std::vector<NameCount> all_sorted_by_name() const {
    std::vector<NameCount> v;
    for (const auto& [name, count] : counts_) v.push_back(NameCount{name, count});
    std::sort(v.begin(), v.end(), [](const NameCount& a, const NameCount& b) { return a.name < b.name; });
    return v;
  }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, uint64_t, Hash, std::equal_to<>> counts_;
};

std::vector<NameCount> all_sorted_by_name(const NameCounter& c) {
  std::vector<NameCount> v;
  c.for_each([&](std::string_view name, uint64_t count) { v.push_back(NameCount{std::string(name), count}); });
  std::sort(v.begin(), v.end(), [](const NameCount& a, const NameCount& b) { return a.name < b.name; });
  return v;
}

bool has_seven(std::string_view s) { return s.find('7') != std::string_view::npos; }

struct Shape {
  size_t distinct;     // names drawn from this many
  size_t rows;         // adds
  uint64_t max_count;  // each add adds 0..max_count
  size_t expected;     // the counter's size hint
};

// Host-like names: some share prefixes, some are long, one is empty.
std::string name_of(size_t i, std::mt19937_64& rng) {
  if (i == 0) return "";
  std::string s = (i % 3 ? "www." : "") + std::string("site") + std::to_string(i) + ".example";
  if (i % 97 == 0) s.append(rng() % 300, 'x');
  if (i % 41 == 0) s += "\xC3\xA4";
  return s;
}

TEST(NameCounter, MatchesTheNodeMapCounterOnRandomInput) {
  const Shape shapes[] = {
      {1, 10, 3, 0},         {5, 40, 2, 0},          {19, 60, 1, 0},       {50, 500, 3, 1024},
      {1500, 6000, 4, 1024}, {1500, 6000, 1000, 0},  {3000, 9000, 1, 1024}, {20000, 60000, 2, 1024},
      {20000, 40000, 50, 0}, {70000, 100000, 9, 1024},
  };
  const size_t limits[] = {0, 1, 8, 10, 100, SIZE_MAX};
  std::mt19937_64 rng(12345);
  for (const Shape& shape : shapes) {
    std::vector<std::string> names;
    for (size_t i = 0; i < shape.distinct; ++i) names.push_back(name_of(i, rng));
    NameCounter fast(shape.expected), batched(shape.expected);
    ReferenceCounter ref(shape.expected);
    std::vector<std::string_view> rows;
    std::vector<uint64_t> counts;
    for (size_t r = 0; r < shape.rows; ++r) {
      // Skewed: low numbers come up more often, as popular hosts do.
      size_t i = std::min(shape.distinct - 1, static_cast<size_t>(rng() % shape.distinct * (rng() % 100) / 100));
      uint64_t n = rng() % (shape.max_count + 1);
      fast.add(names[i], n);
      ref.add(names[i], n);
      rows.push_back(names[i]);
      counts.push_back(n);
    }
    batched.add_all(rows.data(), counts.data(), rows.size());
    SCOPED_TRACE(testing::Message() << shape.distinct << " names, " << shape.rows << " adds");
    ASSERT_EQ(fast.size(), ref.size());
    ASSERT_EQ(batched.size(), ref.size());
    EXPECT_EQ(all_sorted_by_name(fast), ref.all_sorted_by_name());
    EXPECT_EQ(all_sorted_by_name(batched), ref.all_sorted_by_name());
    for (size_t limit : limits) {
      SCOPED_TRACE(testing::Message() << "limit " << limit);
      EXPECT_EQ(fast.top(limit), ref.top(limit, [](std::string_view) { return true; }));
      EXPECT_EQ(fast.top(limit, has_seven), ref.top(limit, has_seven));
      EXPECT_EQ(batched.top(limit), fast.top(limit));
      EXPECT_EQ(batched.top(limit, has_seven), fast.top(limit, has_seven));
    }
  }
}

TEST(NameCounter, EqualCountsComeInTheNodeMapsOrder) {
  // All counts equal: the order is the earlier map's alone, across its rehashes.
  for (size_t distinct : {2u, 13u, 14u, 30u, 500u, 5000u}) {
    for (size_t expected : {0u, 1024u}) {
      NameCounter fast(expected);
      ReferenceCounter ref(expected);
      for (size_t i = 0; i < distinct; ++i) {
        std::string name = "host" + std::to_string(i * 7919 % distinct) + ".test";
        fast.add(name, 1);
        ref.add(name, 1);
      }
      EXPECT_EQ(fast.top(SIZE_MAX), ref.top(SIZE_MAX, [](std::string_view) { return true; }))
          << distinct << " names, expected " << expected;
      EXPECT_EQ(fast.top(10), ref.top(10, [](std::string_view) { return true; }));
    }
  }
}

TEST(NameCounter, KeepsNamesOfEveryLengthAndByte) {
  NameCounter fast;
  ReferenceCounter ref(0);
  // Around 22 bytes a name moves from the key itself to the arena.
  const std::string names[] = {"", std::string(200000, 'a'), std::string("nul\0inside", 10), "\xFF\xFE", "b",
                               std::string(70000, 'b'), "", std::string(21, 'k'), std::string(22, 'k'),
                               std::string(23, 'k'), std::string(24, 'k'), std::string(22, 'k')};
  uint64_t n = 1;
  for (const std::string& name : names) {
    fast.add(name, n);
    ref.add(name, n);
    n *= 3;
  }
  fast.add("b", UINT64_MAX);  // saturates instead of wrapping
  ref.add("b", UINT64_MAX);
  NameCounter batched;
  std::vector<std::string_view> rows(std::begin(names), std::end(names));
  std::vector<uint64_t> counts;
  for (n = 1; counts.size() < rows.size(); n *= 3) counts.push_back(n);
  // Two calls: a group cut short by the end of the first call, then one name.
  batched.add_all(rows.data(), counts.data(), rows.size());
  const std::string_view b = "b";
  const uint64_t most = UINT64_MAX;
  batched.add_all(&b, &most, 1);
  EXPECT_EQ(all_sorted_by_name(batched), all_sorted_by_name(fast));
  EXPECT_EQ(batched.top(SIZE_MAX), fast.top(SIZE_MAX));
  EXPECT_EQ(fast.size(), 10u);
  EXPECT_EQ(all_sorted_by_name(fast), ref.all_sorted_by_name());
  EXPECT_EQ(fast.top(SIZE_MAX), ref.top(SIZE_MAX, [](std::string_view) { return true; }));
}

}  // namespace
}  // namespace corvane
