// Counting on a second thread gives the sums and lists of counting in place,
// at every chunk boundary, with the caller's views dying after each add.
#include "chromium/background_counter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace corvane {
namespace {

std::vector<NameCount> all_of(const NameCounter& c) {
  return c.top(SIZE_MAX);
}

TEST(BackgroundCounter, SameCountsAndOrderAsCountingInPlace) {
  for (size_t rows : {0u, 1u, 4095u, 4096u, 4097u, 3u * 4096u + 5u, 150000u}) {
    std::mt19937_64 rng(rows);
    NameCounter in_place(1024), background(1024);
    {
      BackgroundCounter counting(background);
      std::string scratch;  // overwritten after each add, as a query's text is
      for (size_t i = 0; i < rows; ++i) {
        const size_t host = rng() % 3000 * (rng() % 100) / 100;
        scratch = "site" + std::to_string(host) + (host % 7 ? ".example" : ".a-rather-long-name.example");
        const uint64_t n = rng() % 4;  // zero counts too, and many equal sums
        in_place.add(scratch, n);
        counting.add(scratch, n);
        scratch.assign(scratch.size(), '#');
      }
      counting.finish();
      counting.finish();  // a second finish adds nothing
    }
    EXPECT_EQ(background.size(), in_place.size()) << rows;
    EXPECT_EQ(all_of(background), all_of(in_place)) << rows;
    EXPECT_EQ(background.top(10), in_place.top(10)) << rows;
  }
}

TEST(BackgroundCounter, TheDestructorFinishes) {
  NameCounter in_place, background;
  {
    BackgroundCounter counting(background);
    for (int i = 0; i < 20000; ++i) {
      counting.add("h" + std::to_string(i % 500), 1);
      in_place.add("h" + std::to_string(i % 500), 1);
    }
  }
  EXPECT_EQ(all_of(background), all_of(in_place));
}

}  // namespace
}  // namespace corvane
