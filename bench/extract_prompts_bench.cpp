// Throughput of `extract_prompts` on a 50 MiB buffer of mixed binary and
// text, next to GNU `strings -n 60` on the same bytes written to a file.
//
// The buffer mixes random binary blocks (about 55%), long printable runs
// without spaces such as base64 payloads (about 40%), short keys and labels,
// and one sentence of 60+ bytes every 16 KiB (prompts, plain text, JSON, log
// lines): about 3200 candidates, below the extractor's 4000 per buffer, so
// the whole buffer is scanned. Both sides read the same bytes; `strings`
// also pays for reading the file and writing its output (to /dev/null).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai_prompts/extract_prompts.h"
#include "mixed_bytes.h"
#include "platform/env.h"
#include "platform/fs.h"

namespace {

using corvane::PromptScanResult;
using corvane::PromptSource;
using corvane::ScanDeadline;

constexpr size_t kBufferBytes = 50u << 20;

std::vector<std::string> all_sentences() {
  std::vector<std::string> s = corvane::bench::kSensitiveSentences;
  s.insert(s.end(), corvane::bench::kPlainSentences.begin(), corvane::bench::kPlainSentences.end());
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string buffer = corvane::bench::mixed_bytes(kBufferBytes, all_sentences());
  const std::string file =
      corvane::join_path(corvane::temp_dir(), "cv_extract_bench_" + std::to_string(corvane::process_id()) + ".bin");
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
  } else {
    std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return 1;
  }

  benchmark::RegisterBenchmark("extract_prompts/50MiB", [&](benchmark::State& state) {
    const PromptSource from{"bench", "", "bench"};
    const ScanDeadline far{INT64_MAX / 2};
    size_t flagged = 0;
    for (auto _ : state) {
      PromptScanResult r;
      corvane::extract_prompts(buffer, from, r, far);
      flagged = r.flagged.size();
      benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
    state.counters["flagged"] = static_cast<double>(flagged);
  })->Unit(benchmark::kMillisecond);

  benchmark::RegisterBenchmark(
      "gnu_strings_n60/50MiB",
      [&](benchmark::State& state) {
        const std::string cmd = "strings -n 60 '" + file + "' > /dev/null";
        for (auto _ : state) {
          const auto start = std::chrono::steady_clock::now();
          if (std::system(cmd.c_str()) != 0) state.SkipWithError("strings failed");
          state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * buffer.size()));
      })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ::unlink(file.c_str());
  return 0;
}
