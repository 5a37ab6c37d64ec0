// (name, count) pairs and their one ordering: count descending, stable.
//
// `NameCount` lists are written to the page as arrays of two-element arrays
// (name, count). Top sites, trackers and the classifiers' per-name counts
// all use `sort_counts_desc`.
//
// `NameCounter` sums counts per name. It is called once per history row, so
// it is built for hundreds of thousands of names: a flat hash table whose
// keys hold short names in place (no second memory access per look-up), on
// memory backed by huge pages where the kernel allows (fewer TLB misses in a
// table of megabytes), and an arena that holds each name's bytes once, in the
// order the names were first met. `add_all` adds names a group at a time so
// that their table look-ups overlap. Its lists
// (`top`) order equal counts as the earlier node-based map (libstdc++'s
// std::unordered_map with std::hash, filled in first-met order) listed them,
// so every answer is unchanged; that order is worked out only when equal
// counts decide the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <nlohmann/json.hpp>

#include "platform/large_page_allocator.h"

namespace corvane {

struct NameCount {
  std::string name;
  uint64_t count = 0;
  friend bool operator==(const NameCount&, const NameCount&) = default;
};

// Sorts by count, largest first; equal counts keep their input order.
void sort_counts_desc(std::vector<NameCount>& pairs);

// The bytes of names, each stored once and never moved, in the order they
// were added; walked in that order by `for_each`.
class NameArena {
 public:
  std::string_view store(std::string_view name);
  size_t size() const { return count_; }
  template <class F>
  void for_each(F&& f) const;

 private:
  static constexpr size_t kChunk = 64 * 1024;
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    size_t used = 0, capacity = 0;
  };
  std::vector<Chunk> chunks_;
  size_t count_ = 0;
};

// A name as a hash-table key: up to 22 bytes kept in the key itself, so that
// comparing it touches no other memory; a longer one refers to its bytes in
// the arena. Unused bytes are zero, so two short keys are equal exactly when
// their 24 bytes are.
class NameKey {
 public:
  explicit NameKey(std::string_view stored) {
    std::memset(bytes_, 0, sizeof bytes_);
    if (stored.size() < kFar) {
      if (!stored.empty()) std::memcpy(bytes_, stored.data(), stored.size());
      bytes_[kFar] = static_cast<char>(stored.size());
    } else {
      const char* p = stored.data();
      size_t n = stored.size();
      std::memcpy(bytes_, &p, sizeof p);
      std::memcpy(bytes_ + sizeof p, &n, sizeof n);
      bytes_[kFar] = static_cast<char>(kFar);
    }
  }
  operator absl::string_view() const {
    const size_t tag = static_cast<unsigned char>(bytes_[kFar]);
    if (tag < kFar) return absl::string_view(bytes_, tag);
    const char* p;
    size_t n;
    std::memcpy(&p, bytes_, sizeof p);
    std::memcpy(&n, bytes_ + sizeof p, sizeof n);
    return absl::string_view(p, n);
  }
  bool is_inline() const { return static_cast<unsigned char>(bytes_[kFar]) < kFar; }
  // Equal bytes: for two short keys, equal names.
  bool same_bytes(const NameKey& o) const { return std::memcmp(bytes_, o.bytes_, sizeof bytes_) == 0; }

 private:
  static constexpr size_t kFar = 23;  // the tag byte; a tag below it is the inline length
  char bytes_[kFar + 1];
};

// A name being looked up, with its hash and (when short) its key form worked
// out once for all the table's probes and compares.
struct NameProbe {
  NameProbe() : hash(0), key(std::string_view()) {}  // a placeholder, cheap to make
  explicit NameProbe(std::string_view s)
      : name(s.data(), s.size()), hash(absl::Hash<absl::string_view>{}(name)), key(s) {}
  absl::string_view name;
  size_t hash;
  NameKey key;  // for a long name, only its tag is used
};

class NameCounter {
 public:
  static constexpr size_t kGroup = 16;  // names whose table memory is fetched together

  // `expected`: how many names the caller expects (a hint; it also fixes the
  // order of equal counts, as the earlier map's reserve did).
  explicit NameCounter(size_t expected = 0);

  // Creates `name` with 0 when missing, then adds `n` (saturating).
  void add(std::string_view name, uint64_t n) { add_probe(NameProbe(name), n); }
  size_t size() const { return counts_.size(); }

  // Adds names[i] with counts[i] for every i < k, in order: the same as
  // calling `add` for each, but the table memory of each group of names is
  // fetched together before any of them is counted.
  void add_all(const std::string_view* names, const uint64_t* counts, size_t k);

  // Calls f(name, count) for every entry, in no particular order.
  template <class F>
  void for_each(F&& f) const {
    for (const auto& [name, count] : counts_) f(view(name), count);
  }

  // The pairs whose name passes `keep`, ordered with `sort_counts_desc` over
  // the earlier map's order and cut to the first `limit`.
  template <class Keep>
  std::vector<NameCount> top(size_t limit, Keep&& keep) const {
    std::vector<Candidate> all;
    for (const auto& [name, count] : counts_)
      if (keep(view(name))) all.push_back(Candidate{view(name), count});
    return top_of(std::move(all), limit);
  }
  std::vector<NameCount> top(size_t limit) const {
    return top(limit, [](std::string_view) { return true; });
  }

 private:
  struct Candidate {
    std::string_view name;
    uint64_t count;
  };
  std::vector<NameCount> top_of(std::vector<Candidate> all, size_t limit) const;
  // Each name's place in the earlier map's iteration order.
  absl::flat_hash_map<std::string_view, size_t> legacy_positions() const;

  // Keys are hashed as absl's own string view of the name. A probe brings
  // its hash; a short probe is compared with a short key by their bytes.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const NameKey& k) const { return absl::Hash<absl::string_view>{}(k); }
    size_t operator()(const NameProbe& p) const { return p.hash; }
  };
  struct KeyEq {
    using is_transparent = void;
    bool operator()(const NameKey& a, const NameKey& b) const {
      return absl::string_view(a) == absl::string_view(b);
    }
    bool operator()(const NameKey& a, const NameProbe& b) const {
      if (b.key.is_inline()) return a.same_bytes(b.key);
      return !a.is_inline() && absl::string_view(a) == b.name;
    }
    bool operator()(const NameProbe& a, const NameKey& b) const { return (*this)(b, a); }
  };
  void add_probe(const NameProbe& p, uint64_t n) {
    auto it = counts_.find(p);
    if (it == counts_.end())
      it = counts_.emplace(NameKey(names_.store(std::string_view(p.name.data(), p.name.size()))), 0).first;
    it->second = n > UINT64_MAX - it->second ? UINT64_MAX : it->second + n;
  }
  static std::string_view view(const NameKey& k) {
    absl::string_view s = k;
    return std::string_view(s.data(), s.size());
  }

  size_t expected_;
  NameArena names_;  // every name once, in first-met order
  absl::flat_hash_map<NameKey, uint64_t, KeyHash, KeyEq, LargePageAllocator<std::pair<const NameKey, uint64_t>>>
      counts_;
};

// [["name",count],...]
nlohmann::ordered_json name_counts_json(const std::vector<NameCount>& pairs);

template <class F>
void NameArena::for_each(F&& f) const {
  for (const Chunk& c : chunks_) {
    for (size_t at = 0; at < c.used;) {
      uint32_t n;
      std::memcpy(&n, c.bytes.get() + at, sizeof n);
      f(std::string_view(c.bytes.get() + at + sizeof n, n));
      at += sizeof n + n;
    }
  }
}

}  // namespace corvane
