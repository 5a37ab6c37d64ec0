// Pulls prompt-like texts out of a file's raw bytes.
//
// `extract_prompts` splits the buffer into runs of printable ASCII
// (0x20..0x7E). A run of at least 60 bytes that holds a space, and that a
// non-printable byte ends, is a candidate; a run that reaches the buffer's
// last byte is dropped unexamined. At most 4000 candidates are examined per
// buffer, and the stop rule is tested at every 256th, before it is examined.
// A candidate that `looks_like_prompt` accepts and whose lower-cased text
// matches a sensitivity category adds 1 to `total_prompts_scanned` and one
// `PromptHit` (without project, session or timestamp; the prompt cut at 280
// bytes) to `flagged`. Never fails.
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "ai_prompts/prompt_records.h"
#include "ai_prompts/scan_deadline.h"
#include "sensitivity/categories.h"

namespace corvane {

inline constexpr size_t kMinCandidateBytes = 60;
inline constexpr uint32_t kMaxCandidatesPerBuffer = 4000;
inline constexpr uint32_t kCandidatesPerStopTest = 256;

// The three texts every finding of one source carries.
struct PromptSource {
  std::string_view label;   // becomes `source_label`
  std::string_view emoji;   // becomes `source_emoji`
  std::string_view source;  // becomes `source`
};

void extract_prompts(std::string_view bytes, const PromptSource& from, PromptScanResult& result,
                     const ScanDeadline& deadline);

// `extract_prompts` fed while the buffer is being read, one piece after
// another, so that each piece is scanned while it is still in the
// processor's cache and its memory can be reused for the next one. `feed`
// takes the next piece (the bytes right after those fed before; a run cut by
// a piece's end is carried over to the next) and returns false once the
// extraction is over: the candidate limit was passed, the stop rule held, or
// the `last` piece was fed. Findings are held back until `commit`, which
// gives them the source's texts and adds them to the result; the stop rule
// counts the held findings with those in `flagged`. Fed in any pieces and
// then committed, it adds exactly what `extract_prompts` adds for the whole
// buffer; never committed (the read failed, or the buffer turned out to
// belong to no source), it adds nothing.
//
// A large file can be scanned as two halves at once, each on its own
// thread: the front extraction (the ordinary one) gets the bytes from the
// file's start, and after the split only those that end the run the split
// cut (`carrying`); a back extraction gets the bytes from a little before
// the split to the end and leaves out that run. Which candidate of the file
// each of its candidates is, and so where the stop rule is tested, is known
// only once the front is over: until then the back records, for each
// candidate, how many findings it held before it, and it tests those points
// in order once the front has told it (`FrontOutcome`), on its own thread or
// in `settle`. The clock is thus read at the same points, in the same order,
// as when the file is scanned whole. `take_back` then adds the back's
// findings after the front's.
class PromptExtraction {
 public:
  // What the back extraction learns of the front once the front is over.
  struct FrontOutcome {
    enum : int { running = 0, go_on = 1, not_needed = 2 };
    std::atomic<int> state{running};
    uint32_t candidates = 0;  // the front's candidates, written before `state`
    size_t findings = 0;      // findings in `flagged` and held by the front, the same
  };

  PromptExtraction(PromptScanResult& result, const ScanDeadline& deadline);
  // A back extraction: its first `skip` bytes come before the split; the run
  // that holds the byte just before the split is the front's.
  PromptExtraction(PromptScanResult& result, const ScanDeadline& deadline, const FrontOutcome& front, size_t skip);

  bool feed(std::string_view piece, bool last);
  // Whether the last byte fed is part of a run that a later byte may end.
  bool carrying() const { return carrying_ && !finished_; }
  bool finished() const { return finished_; }
  // Whether findings wait for `commit`.
  bool holds_findings() const { return !held_.empty(); }

  // On the front, once its reading is over: tells the back whether it is
  // needed (the front's scan did not end early) and where it starts.
  void tell_back(FrontOutcome& outcome) const;
  // After the split the front reads on only while the run that the split
  // cut goes on: feeds `piece` up to the byte that ends that run (all of it
  // when none does, nothing when no run was cut) and says whether more is
  // needed. An empty piece is the file's end.
  bool end_cut_run(std::string_view piece);

  // On the front, once the back's thread is done with `back`: tests the
  // back's recorded points that it did not test itself, then holds the
  // back's remaining findings after its own.
  void take_back(PromptExtraction& back);
  void commit(const PromptSource& from);

 private:
  struct Held {
    std::string prompt;  // already cut
    const SensitivityCategory* category;
  };
  // Examines one whole run; false when the extraction ends before it.
  bool examine(std::string_view run, bool space);
  // Holds the candidate's finding when it reads like a prompt and matches a category.
  void classify(std::string_view run);
  bool stop_test_holds(size_t held) const;
  // Back only: tests the recorded points once the front's outcome is known;
  // false when the extraction ends at one of them (or is not needed).
  bool settle();
  void carry(std::string_view bytes, bool space);

  PromptScanResult& result_;
  const ScanDeadline& deadline_;
  std::vector<Held> held_;
  std::string lowered_;  // the lower-cased form of an accepted run
  std::string carry_;    // the start of a run that the previous piece's end cut
  uint32_t candidates_ = 0;
  bool carrying_ = false;
  bool carry_space_ = false;  // whether `carry_` holds a space
  bool finished_ = false;

  // Back only.
  const FrontOutcome* front_ = nullptr;
  size_t skip_ = 0;           // bytes still to leave out before the split
  bool skipping_ = false;     // leaving out the run that the split cut
  bool settled_ = false;      // the front's outcome is applied
  uint32_t first_index_ = 0;  // the front's candidates, once settled
  size_t findings_base_ = 0;  // findings before the back's, once settled
  std::vector<uint32_t> marks_;  // held findings before each recorded candidate, until settled
};

// Appends the finding of an accepted text that matched a category: the
// category's name, emoji, weight and description, the prompt cut with
// `truncate_prompt`, and no project, session or timestamp.
void add_prompt_hit(PromptScanResult& result, const PromptSource& from, std::string_view text,
                    const SensitivityCategory& category);

}  // namespace corvane
