#include "ai_prompts/split_extraction.h"

#include <atomic>

namespace corvane {

SplitExtraction::SplitExtraction(PromptScanResult& result, const ScanDeadline& deadline)
    : result_(result), deadline_(deadline), front_(result, deadline) {}

void SplitExtraction::split_at(uint64_t) {
  // The back skips the bytes before the split but the last: the run that
  // holds that byte is the front's, and the back leaves it out.
  back_.emplace(result_, deadline_, outcome_, PromptFileReader::kBackOverlap - 1);
}

bool SplitExtraction::front(std::string_view piece, bool past_split) {
  return past_split ? front_.end_cut_run(piece) : front_.feed(piece, piece.empty());
}

bool SplitExtraction::front_reads_past_split() { return front_.carrying(); }

void SplitExtraction::front_over() { front_.tell_back(outcome_); }

bool SplitExtraction::back(std::string_view piece) { return back_->feed(piece, piece.empty()); }

bool SplitExtraction::front_is_over() const {
  return outcome_.state.load(std::memory_order_acquire) != PromptExtraction::FrontOutcome::running;
}

bool SplitExtraction::front_ended_early() const {
  return outcome_.state.load(std::memory_order_acquire) == PromptExtraction::FrontOutcome::not_needed;
}

void SplitExtraction::join() {
  if (!back_) return;
  if (outcome_.state.load(std::memory_order_relaxed) == PromptExtraction::FrontOutcome::go_on) front_.take_back(*back_);
  back_.reset();
}

void SplitExtraction::commit(const PromptSource& from) {
  join();
  front_.commit(from);
}

}  // namespace corvane
