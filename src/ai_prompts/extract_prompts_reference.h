// The extractor written the plain way, one byte at a time with a run
// buffer and the plain form of the filter, for tests and fuzzing to compare
// the fast `extract_prompts` against; and a scan of a buffer in two halves
// as the file reader does it, in one thread with a chosen interleaving.
// Header-only; not used by the program.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ai_prompts/extract_prompts.h"
#include "ai_prompts/prompt_file_reader.h"
#include "ai_prompts/prompt_filter.h"
#include "ai_prompts/prompt_filter_reference.h"
#include "ai_prompts/split_extraction.h"
#include "sensitivity/categories.h"
#include "sensitivity/unicode_text.h"

namespace corvane {

inline void reference_extract_prompts(std::string_view bytes, const PromptSource& from, PromptScanResult& result,
                                      const ScanDeadline& deadline) {
  std::string run;
  uint32_t candidates = 0;
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b <= 0x7E) {
      run.push_back(ch);
      continue;
    }
    if (run.size() >= kMinCandidateBytes && run.find(' ') != std::string::npos) {
      if (++candidates > kMaxCandidatesPerBuffer) return;
      if (candidates % kCandidatesPerStopTest == 0 && prompt_scan_should_stop(deadline, result)) return;
      if (reference_looks_like_prompt(run)) {
        if (const SensitivityCategory* c = match_category(lower_case_full(run))) {
          result.total_prompts_scanned += 1;
          add_prompt_hit(result, from, run, *c);
        }
      }
    }
    run.clear();
  }
}

// Scans `bytes` as the file reader scans a file that it splits at `split`
// (at least `PromptFileReader::kBackOverlap`), in pieces of `piece` bytes,
// and adds the findings to `result`: the front up to the split and then on
// to the end of the run that the split cuts; the back from a little before
// the split to the end. The front's end reaches the back after `back_first`
// of the back's pieces: before the back starts, while it runs, or after it
// is done. Once the front's scan has ended early, the back must read no
// further piece: the scan aborts when it does.
inline void scan_as_two_halves(std::string_view bytes, size_t split, size_t piece, size_t back_first,
                               const PromptSource& from, PromptScanResult& result, const ScanDeadline& deadline) {
  SplitExtraction extraction(result, deadline);
  extraction.split_at(split);
  std::vector<std::string_view> back_pieces;
  for (size_t at = split - PromptFileReader::kBackOverlap; at < bytes.size(); at += piece) {
    back_pieces.push_back(bytes.substr(at, piece));
  }
  back_pieces.push_back({});  // the end of the file
  size_t fed = 0;
  bool back_going = true;
  const auto feed_back = [&](size_t upto) {
    for (; back_going && fed < std::min(upto, back_pieces.size()); ++fed) {
      back_going = extraction.back(back_pieces[fed]);
    }
  };
  feed_back(back_first);
  bool going = true;
  for (size_t at = 0; going && at < split; at += piece) {
    going = extraction.front(bytes.substr(at, std::min(piece, split - at)), false);
  }
  for (size_t at = split; going && extraction.front_reads_past_split(); at += piece) {
    going = extraction.front(at < bytes.size() ? bytes.substr(at, piece) : std::string_view(), true);
  }
  extraction.front_over();
  if (extraction.front_ended_early() && back_going && fed < back_pieces.size() && extraction.back(back_pieces[fed])) {
    std::abort();
  }
  feed_back(SIZE_MAX);
  extraction.commit(from);
}

}  // namespace corvane
