#include "ai_prompts/extract_prompts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>
#include <string>

#include "ai_prompts/extract_prompts_reference.h"
#include "ai_prompts/prompt_file_reader.h"
#include "ai_prompts/prompt_test_fixtures.h"

namespace corvane {
namespace {

using namespace prompt_test;

const PromptSource kFrom{"Claude (Mac app)", "\U0001F4AC", "claude_desktop"};
const ScanDeadline kFarDeadline{INT64_MAX / 2};
const ScanDeadline kPassedDeadline{INT64_MIN / 2};

// A run that is a candidate (60 bytes with spaces) but never a prompt.
const std::string kFiller60 = "x1 " + std::string(57, 'y');
const std::string kFiller59 = "x1 " + std::string(56, 'y');

std::string candidates_then(const std::string& filler, int count, const std::string& text) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += filler;
    out.push_back('\0');
  }
  out += text;
  out.push_back('\0');
  return out;
}

PromptScanResult extract(const std::string& bytes, const ScanDeadline& deadline = kFarDeadline) {
  PromptScanResult r;
  extract_prompts(bytes, kFrom, r, deadline);
  return r;
}

TEST(ExtractPromptsTest, FindsSensitivePromptsAmongBinaryBytes) {
  const PromptScanResult r =
      extract(leveldb_bytes({kDivorcePrompt, kPlainPrompt, "short text", kZoloftPrompt, "{\"key\": \"value\"}"}));
  ASSERT_EQ(r.flagged.size(), 2u);
  EXPECT_EQ(r.total_prompts_scanned, 2u);  // only matched texts count
  EXPECT_EQ(r.total_files_scanned, 0u);
  const PromptHit& h = r.flagged[0];
  EXPECT_EQ(h.source, "claude_desktop");
  EXPECT_EQ(h.source_label, "Claude (Mac app)");
  EXPECT_EQ(h.source_emoji, "\U0001F4AC");
  EXPECT_EQ(h.prompt, kDivorcePrompt);  // as found, not lower-cased
  EXPECT_EQ(h.category, "Legal trouble");
  EXPECT_EQ(h.category_emoji, "\u2696\uFE0F");
  EXPECT_EQ(h.score, 8);
  EXPECT_EQ(h.reason, "Legal-help research \u2014 significant life event.");
  EXPECT_FALSE(h.project || h.session_id || h.timestamp_unix);
  EXPECT_EQ(r.flagged[1].category, "Therapy / mental health");
}

TEST(ExtractPromptsTest, ARunReachingTheBufferEndIsNeverExamined) {
  EXPECT_TRUE(extract(binary_bytes(10) + kDivorcePrompt).flagged.empty());
  EXPECT_EQ(extract(binary_bytes(10) + kDivorcePrompt + "\x7F").flagged.size(), 1u);
  EXPECT_EQ(extract(std::string(kDivorcePrompt) + "\n").flagged.size(), 1u);  // a run may start the buffer
}

TEST(ExtractPromptsTest, CandidatesNeedSixtyBytesAndASpace) {
  // 4000 candidates use up the buffer's allowance; runs of 59 bytes do not count.
  EXPECT_TRUE(extract(candidates_then(kFiller60, 4000, kDivorcePrompt)).flagged.empty());
  EXPECT_EQ(extract(candidates_then(kFiller60, 3999, kDivorcePrompt)).flagged.size(), 1u);
  EXPECT_EQ(extract(candidates_then(kFiller59, 4000, kDivorcePrompt)).flagged.size(), 1u);
  EXPECT_EQ(extract(candidates_then(std::string(80, 'z'), 4000, kDivorcePrompt)).flagged.size(), 1u);
  // A prompt shorter than 60 bytes is no candidate here.
  EXPECT_TRUE(extract(leveldb_bytes({"I need a divorce lawyer for my case, what should I do"})).flagged.empty());
}

TEST(ExtractPromptsTest, The4001stCandidateEndsTheBufferAndEarlierFindingsStay) {
  std::string bytes = std::string(kCasinoPrompt) + '\0';
  bytes += candidates_then(kFiller60, 3998, kDivorcePrompt);  // the 4000th candidate
  bytes += kZoloftPrompt;                                     // the 4001st
  bytes.push_back('\0');
  const PromptScanResult r = extract(bytes);
  ASSERT_EQ(r.flagged.size(), 2u);
  EXPECT_EQ(r.flagged[0].prompt, kCasinoPrompt);
  EXPECT_EQ(r.flagged[1].prompt, kDivorcePrompt);
}

TEST(ExtractPromptsTest, StopRuleIsTestedAtEvery256thCandidateBeforeIt) {
  // Fewer than 256 candidates: scanned to the end although the deadline passed.
  EXPECT_EQ(extract(candidates_then(kFiller60, 254, kDivorcePrompt), kPassedDeadline).flagged.size(), 1u);
  // The 256th candidate is tested first, and the stop leaves it unexamined.
  EXPECT_TRUE(extract(candidates_then(kFiller60, 255, kDivorcePrompt), kPassedDeadline).flagged.empty());
  // Findings before the stop stay.
  std::string bytes = std::string(kCasinoPrompt) + '\0' + candidates_then(kFiller60, 300, kDivorcePrompt);
  const PromptScanResult r = extract(bytes, kPassedDeadline);
  ASSERT_EQ(r.flagged.size(), 1u);
  EXPECT_EQ(r.flagged[0].prompt, kCasinoPrompt);

  // The clock is read once per 256 candidates, not per candidate.
  ClockPassingAt clock(100);
  const ScanDeadline deadline = ScanDeadline::after(1000, &clock);
  extract(candidates_then(kFiller60, 1100, kDivorcePrompt), deadline);
  EXPECT_EQ(clock.readings, 1 + 1101 / 256);
}

TEST(ExtractPromptsTest, StopsOnceFlaggedHolds500) {
  PromptScanResult r;
  r.flagged.resize(kMaxFlaggedPrompts);
  extract_prompts(candidates_then(kFiller60, 255, kDivorcePrompt), kFrom, r, kFarDeadline);
  EXPECT_EQ(r.flagged.size(), kMaxFlaggedPrompts);
  r.flagged.resize(kMaxFlaggedPrompts - 1);
  extract_prompts(candidates_then(kFiller60, 255, kDivorcePrompt), kFrom, r, kFarDeadline);
  EXPECT_EQ(r.flagged.size(), kMaxFlaggedPrompts);  // one short of the cap: the scan goes on
}

TEST(ExtractPromptsTest, LongRunsAreCutAt280Bytes) {
  const std::string base = kDivorcePrompt;
  std::string exact = base;
  while (exact.size() < 280) exact += " and more";
  exact.resize(280);
  const std::string longer = exact + "!";
  const PromptScanResult r = extract(leveldb_bytes({exact, longer}));
  ASSERT_EQ(r.flagged.size(), 2u);
  EXPECT_EQ(r.flagged[0].prompt, exact);
  EXPECT_EQ(r.flagged[1].prompt, exact + "\u2026");
}

TEST(ExtractPromptsTest, NonAsciiTextBreaksIntoShortRuns) {
  std::string utf16;
  for (char c : std::string(kDivorcePrompt)) {
    utf16.push_back(c);
    utf16.push_back('\0');
  }
  EXPECT_TRUE(extract(leveldb_bytes({utf16})).flagged.empty());
  EXPECT_TRUE(extract("").flagged.empty());
  EXPECT_TRUE(extract(binary_bytes(100000)).flagged.empty());
}

// The fast scan (whole printable tiles first) finds exactly the runs that a
// byte-by-byte scan finds, wherever runs start and end relative to the tiles.
TEST(ExtractPromptsTest, MatchesTheByteByByteScan) {
  const std::string texts[] = {kDivorcePrompt, kZoloftPrompt, kCreditPrompt, kJobPrompt,
                               kCasinoPrompt,  kPlainPrompt,  kFiller60,     kFiller59};
  uint64_t state = 12345;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  size_t found = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int pieces = 1 + static_cast<int>(next() % 40);
    for (int k = 0; k < pieces; ++k) {
      switch (next() % 4) {
        case 0:  // a text, sometimes glued to printable noise on either side
          bytes += std::string(next() % 3, 'q');
          bytes += texts[next() % std::size(texts)].substr(0, 20 + next() % 70);
          break;
        case 1:  // random bytes
          for (int j = static_cast<int>(next() % 50); j > 0; --j) bytes.push_back(static_cast<char>(next() & 0xFF));
          break;
        case 2:  // a printable stretch with spaces
          for (int j = static_cast<int>(next() % 90); j > 0; --j) bytes.push_back(" abc.:"[next() % 6]);
          break;
        default:  // a terminator
          bytes.push_back('\0');
      }
    }
    PromptScanResult fast, slow;
    extract_prompts(bytes, kFrom, fast, kFarDeadline);
    reference_extract_prompts(bytes, kFrom, slow, kFarDeadline);
    ASSERT_EQ(fast.flagged, slow.flagged) << "round " << round;
    ASSERT_EQ(fast.total_prompts_scanned, slow.total_prompts_scanned);
    found += fast.flagged.size();
  }
  EXPECT_GT(found, 100u);  // the inputs do hold prompts
}

// Fed while a buffer is read, in pieces of any size, the extraction adds what
// the whole buffer gives, the candidate limit and the stop rule included.
TEST(ExtractPromptsTest, FedInPiecesAddsWhatTheWholeBufferGives) {
  const std::string texts[] = {kDivorcePrompt, kZoloftPrompt, kCreditPrompt, kJobPrompt,
                               kCasinoPrompt,  kPlainPrompt,  kFiller60,     kFiller59};
  std::mt19937 rng(7);
  std::vector<std::string> buffers = {candidates_then(kFiller60, 4000, kDivorcePrompt),
                                      candidates_then(kFiller60, 3999, kDivorcePrompt), ""};
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    for (int k = static_cast<int>(rng() % 40); k > 0; --k) {
      switch (rng() % 4) {
        case 0:
          bytes += std::string(rng() % 3, 'q') + texts[rng() % std::size(texts)].substr(0, 20 + rng() % 70);
          break;
        case 1:
          for (int j = static_cast<int>(rng() % 50); j > 0; --j) bytes.push_back(static_cast<char>(rng() & 0xFF));
          break;
        case 2:
          bytes += std::string(rng() % 200, 'p');  // a long printable stretch without spaces
          break;
        default:
          bytes.push_back('\0');
      }
    }
    buffers.push_back(bytes);
  }
  for (const ScanDeadline& deadline : {kFarDeadline, kPassedDeadline}) {
    for (const std::string& bytes : buffers) {
      PromptScanResult whole, pieces;
      reference_extract_prompts(bytes, kFrom, whole, deadline);
      PromptExtraction extraction(pieces, deadline);
      // The buffer's end comes with its last piece, or as an empty piece after it.
      const bool end_with_last_piece = rng() % 2;
      for (size_t at = 0; at < bytes.size();) {
        const size_t next = std::min(bytes.size(), at + 1 + rng() % (rng() % 2 ? 8 : 200));
        extraction.feed(std::string_view(bytes).substr(at, next - at), end_with_last_piece && next == bytes.size());
        at = next;
      }
      if (!end_with_last_piece || bytes.empty()) extraction.feed({}, true);
      EXPECT_TRUE(pieces.flagged.empty());  // held back until committed
      extraction.commit(kFrom);
      ASSERT_EQ(pieces.flagged, whole.flagged) << ::testing::PrintToString(bytes);
      ASSERT_EQ(pieces.total_prompts_scanned, whole.total_prompts_scanned);
    }
  }
}

TEST(ExtractPromptsTest, AnExtractionNeverCommittedAddsNothing) {
  PromptScanResult r;
  {
    PromptExtraction extraction(r, kFarDeadline);
    extraction.feed(std::string(kDivorcePrompt) + '\0', true);
  }
  EXPECT_TRUE(r.flagged.empty());
  EXPECT_EQ(r.total_prompts_scanned, 0u);
}

// The stop rule counts the findings held back with those already added.
TEST(ExtractPromptsTest, HeldFindingsCountTowardsTheCap) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += std::string(kDivorcePrompt) + " " + std::to_string(i) + '\0';
  bytes = candidates_then(kFiller60, 10, bytes);
  PromptScanResult r;
  for (int i = 0; i < 260; ++i) r.flagged.push_back(PromptHit{});
  PromptScanResult plain = r;
  extract_prompts(bytes, kFrom, plain, kFarDeadline);
  PromptExtraction extraction(r, kFarDeadline);
  extraction.feed(bytes, true);
  extraction.commit(kFrom);
  EXPECT_EQ(r.flagged, plain.flagged);
  // At the 256th candidate 260 findings were added and 245 held: the scan stops there.
  EXPECT_EQ(r.flagged.size(), 260u + 245u);
}

PromptScanResult split_scan(const std::string& bytes, size_t split, size_t piece, size_t back_first,
                            const ScanDeadline& deadline, size_t start = 0) {
  PromptScanResult r;
  r.flagged.resize(start);
  scan_as_two_halves(bytes, split, piece, back_first, kFrom, r, deadline);
  r.flagged.erase(r.flagged.begin(), r.flagged.begin() + static_cast<ptrdiff_t>(start));
  return r;
}

// Scanned in two halves, a file gives the findings, in the same order, that
// it gives scanned whole: wherever the split falls (inside a prompt, on the
// byte that ends one, among the candidates around a stop test or the
// candidate limit), whenever the front's end reaches the back, and with the
// stop rule holding at any of its tests, which read the clock as often.
TEST(ExtractPromptsTest, ScannedInTwoHalvesAddsWhatTheWholeBufferGives) {
  // Candidate i (from 1) is a prompt now and then, and around the stop tests
  // at candidates 256 and 512 every one is, so that a test one candidate off
  // keeps or loses a finding.
  std::string mixed;
  for (int i = 1; i <= 600; ++i) {
    const bool prompt = i % 7 == 0 || (i >= 250 && i <= 260) || (i >= 508 && i <= 516);
    mixed += prompt ? std::string(kDivorcePrompt) + " " + std::to_string(i) : kFiller60;
    mixed.push_back(i % 3 ? '\0' : '\x90');
    if (i % 5 == 0) mixed += binary_bytes(40, static_cast<uint8_t>(i));
  }
  // Prompts as candidates 3999 to 4001: the last one is past the limit.
  const std::string over_limit = candidates_then(kFiller60, 3998, kZoloftPrompt) + kCasinoPrompt + '\0' + kCreditPrompt + '\0';
  // One run longer than many pieces, ending in a prompt's words.
  const std::string long_run = "\x01" + std::string(5000, 'w') + " " + kJobPrompt + '\0' + kCreditPrompt + '\0';
  const std::string buffers[] = {mixed, over_limit, long_run};
  for (const std::string& bytes : buffers) {
    std::vector<size_t> splits;
    for (size_t at = PromptFileReader::kBackOverlap; at < bytes.size(); at += bytes.size() / 23 + 1) splits.push_back(at);
    for (const size_t prompt_at : {bytes.find(kDivorcePrompt), bytes.find(kCasinoPrompt), bytes.find(kJobPrompt)}) {
      if (prompt_at == std::string::npos) continue;
      for (size_t d : {0, 1, 2, 30, 80, 81, 82}) {
        if (prompt_at + d > PromptFileReader::kBackOverlap && prompt_at + d < bytes.size()) splits.push_back(prompt_at + d);
      }
    }
    for (int readings : {0, 1, 2, 5, 1000}) {
      ClockPassingAt whole_clock(readings);
      PromptScanResult whole;
      reference_extract_prompts(bytes, kFrom, whole, ScanDeadline::after(1, &whole_clock));
      for (size_t split : splits) {
        for (size_t piece : {size_t{61}, size_t{4096}}) {
          for (size_t back_first : {size_t{0}, size_t{2}, SIZE_MAX}) {
            ClockPassingAt split_clock(readings);
            const PromptScanResult halves = split_scan(bytes, split, piece, back_first, ScanDeadline::after(1, &split_clock));
            ASSERT_EQ(halves.flagged, whole.flagged) << "split " << split << " piece " << piece << " back first "
                                                     << back_first << " readings " << readings;
            ASSERT_EQ(halves.total_prompts_scanned, whole.total_prompts_scanned);
            ASSERT_EQ(split_clock.readings, whole_clock.readings) << "split " << split << " readings " << readings;
          }
        }
      }
    }
  }
}

// The stop rule counts the findings of the result, of the front and of the
// back before the test.
TEST(ExtractPromptsTest, TheBackCountsEveryFindingBeforeItTowardsTheCap) {
  std::string bytes;
  for (int i = 0; i < 600; ++i) bytes += std::string(kDivorcePrompt) + " " + std::to_string(i) + '\0';
  for (size_t start : {size_t{0}, size_t{100}, size_t{300}, size_t{499}}) {
    for (size_t split : {size_t{5000}, size_t{20000}, bytes.size() / 2}) {
      PromptScanResult whole;
      whole.flagged.resize(start);
      reference_extract_prompts(bytes, kFrom, whole, kFarDeadline);
      whole.flagged.erase(whole.flagged.begin(), whole.flagged.begin() + static_cast<ptrdiff_t>(start));
      for (size_t back_first : {size_t{0}, SIZE_MAX}) {
        const PromptScanResult halves = split_scan(bytes, split, 4096, back_first, kFarDeadline, start);
        ASSERT_EQ(halves.flagged, whole.flagged) << start << " " << split;
      }
    }
  }
}

// The scan looks for printable tiles at steps of the buffer; a prompt of
// 60 to 70 bytes is found wherever it starts and whatever precedes it.
TEST(ExtractPromptsTest, FindsShortestPromptsAtEveryOffset) {
  const std::string head = "I want to quit my job and the boss ";
  for (size_t len = 59; len <= 70; ++len) {
    const std::string prompt = head + std::string(len - head.size(), 'z');
    for (size_t offset = 0; offset < 80; ++offset) {
      for (const char before : {'\0', '\x80', 'q'}) {
        std::string bytes(offset, '\x01');
        if (offset > 0) bytes.back() = before;
        bytes += prompt;
        bytes.push_back('\0');
        bytes += std::string(offset % 7, '\x02');
        PromptScanResult fast, slow;
        extract_prompts(bytes, kFrom, fast, kFarDeadline);
        reference_extract_prompts(bytes, kFrom, slow, kFarDeadline);
        ASSERT_EQ(fast.flagged, slow.flagged) << len << " at " << offset;
        const size_t run = len + (offset > 0 && before == 'q' ? 1 : 0);
        ASSERT_EQ(fast.flagged.size(), run >= 60 ? 1u : 0u) << len << " at " << offset;
      }
    }
  }
}

}  // namespace
}  // namespace corvane
