// One file's prompt extraction as `PromptFileReader` hands the file over:
// whole, or in two halves at once.
//
// The front extraction gets the pieces from the file's start and, past the
// split, only those that end the run the split cut. The back extraction,
// made at `split_at`, gets the pieces from `kBackOverlap` bytes before the
// split on the reader's thread and leaves out that run. Once the reading is
// over, `join` adds the back's findings after the front's (when the front's
// scan did not end early), so the findings are exactly those of the file
// scanned whole; `commit` then adds them to the result. Never committed (the
// read failed), it adds nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ai_prompts/extract_prompts.h"
#include "ai_prompts/prompt_file_reader.h"
#include "ai_prompts/prompt_records.h"
#include "ai_prompts/scan_deadline.h"

namespace corvane {

class SplitExtraction final : public PromptFileReader::Halves {
 public:
  SplitExtraction(PromptScanResult& result, const ScanDeadline& deadline);

  void split_at(uint64_t split) override;
  // False once the front's extraction is over; past the split, once the cut
  // run has ended.
  bool front(std::string_view piece, bool past_split) override;
  // Whether the run that the split cut goes on.
  bool front_reads_past_split() override;
  void front_over() override;
  // False once the back's extraction is over.
  bool back(std::string_view piece) override;

  // Whether the front's extraction is over (the file's end, the candidate
  // limit or the stop rule).
  bool finished() const { return front_.finished(); }
  // Any thread: whether the front has told the back how it ended, and
  // whether that was early, so that the back is not needed.
  bool front_is_over() const;
  bool front_ended_early() const;

  // Once both halves are done: adds the back's findings after the front's.
  void join();
  // Whether findings wait for `commit` (the back's only after `join`).
  bool holds_findings() const { return front_.holds_findings(); }
  // Joins, then adds the findings to the result with the source's texts.
  void commit(const PromptSource& from);

 private:
  PromptScanResult& result_;
  const ScanDeadline& deadline_;
  PromptExtraction front_;
  PromptExtraction::FrontOutcome outcome_;
  std::optional<PromptExtraction> back_;
};

}  // namespace corvane
