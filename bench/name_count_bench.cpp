// The host counter alone, at the sizes of the browser-store benchmarks: 200k,
// 800k and 3.2M adds over about 15k, 68k and 268k host names (skewed, as in
// histories), one add at a time and in groups, against the node-based
// std::unordered_map it replaced.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "chromium/name_count.h"

namespace {

struct Stream {
  std::vector<std::string> names;  // one per add
};

const Stream& stream(int scale) {
  static std::unordered_map<int, Stream> made;
  Stream& s = made[scale];
  if (!s.names.empty()) return s;
  const size_t hosts = scale == 1 ? 15000 : scale == 4 ? 68000 : 268000;
  const size_t adds = 200000 * static_cast<size_t>(scale);
  std::mt19937_64 rng(1);
  const char* tlds[] = {"com", "org", "net", "de", "co.uk", "io"};
  for (size_t i = 0; i < adds; ++i) {
    double u = static_cast<double>(rng() >> 11) / 9007199254740992.0;
    size_t h = i < hosts ? i : static_cast<size_t>(std::pow(u, 2.2) * static_cast<double>(hosts));
    s.names.push_back((h % 3 ? "news-" : "shop.garden-") + std::to_string(h) + "." + tlds[h % 6]);
  }
  return s;
}

// One add at a time, or all of them through `add_all` (table memory fetched
// a group at a time).
template <bool kGrouped>
void FlatCounter(benchmark::State& state) {
  const Stream& s = stream(static_cast<int>(state.range(0)));
  std::vector<std::string_view> views(s.names.begin(), s.names.end());
  std::vector<uint64_t> threes(views.size(), 3);
  for (auto _ : state) {
    corvane::NameCounter c(1024);
    if constexpr (kGrouped) {
      c.add_all(views.data(), threes.data(), views.size());
    } else {
      for (std::string_view n : views) c.add(n, 3);
    }
    benchmark::DoNotOptimize(c.top(10));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.names.size()));
}

void NodeMap(benchmark::State& state) {
  const Stream& s = stream(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unordered_map<std::string, uint64_t> c;
    c.reserve(1024);
    for (const std::string& n : s.names) c[n] += 3;
    benchmark::DoNotOptimize(c.size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * s.names.size()));
}

}  // namespace

BENCHMARK(FlatCounter<false>)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(FlatCounter<true>)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeMap)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
