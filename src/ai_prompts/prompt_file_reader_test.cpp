#include "ai_prompts/prompt_file_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/temp_tree.h"

namespace corvane {
namespace {

using corvane::testing::TempTree;
using Reader = PromptFileReader;

std::string patterned(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 % 251);
  return s;
}

// Records what each half is handed; the front reads past the split for as
// many bytes as `past_split_wanted` says.
class Recorder : public Reader::Halves {
 public:
  void split_at(uint64_t split) override { this->split = split; }
  bool front(std::string_view piece, bool past_split) override {
    EXPECT_LE(piece.size(), past_split ? Reader::kPastSplitPieceBytes : Reader::kPieceBytes);
    if (piece.empty()) front_ended = true;
    front_bytes += piece;
    if (past_split) past_split_read += piece.size();
    return true;
  }
  bool front_reads_past_split() override { return past_split_read < past_split_wanted; }
  void front_over() override { front_over_calls += 1; }
  bool back(std::string_view piece) override {
    EXPECT_LE(piece.size(), Reader::kPieceBytes);
    if (piece.empty()) back_ended = true;
    back_bytes += piece;
    return true;
  }

  uint64_t split = 0;
  size_t past_split_wanted = 0, past_split_read = 0;
  std::string front_bytes, back_bytes;
  bool front_ended = false, back_ended = false;
  int front_over_calls = 0;
};

// Small files are read whole as the front; larger ones in two halves: the
// front to the split (a multiple of the piece size near the middle) and on
// as far as it asks, the back from a little before the split to the end.
TEST(PromptFileReaderTest, ReadsSmallFilesWholeAndLargeOnesInTwoHalves) {
  TempTree t;
  Reader reader;  // one reader for every file: its buffers and thread are reused
  const size_t sizes[] = {0, 3, 100000, Reader::kSplitFileBytes, Reader::kSplitFileBytes + 1, 3u << 20,
                          (3u << 20) + 12345};
  for (const size_t size : sizes) {
    for (const size_t past : {size_t{0}, size_t{1}, size_t{5000}}) {
      const std::string bytes = patterned(size);
      t.write("f", bytes);
      Recorder r;
      r.past_split_wanted = past;
      ASSERT_TRUE(reader.read(t.path("f"), r)) << size;
      EXPECT_EQ(r.front_over_calls, 1);
      if (size <= Reader::kSplitFileBytes) {
        EXPECT_EQ(r.split, 0u);
        EXPECT_EQ(r.front_bytes, bytes);
        EXPECT_TRUE(r.front_ended);
        EXPECT_TRUE(r.back_bytes.empty() && !r.back_ended);
        continue;
      }
      ASSERT_EQ(r.split % Reader::kPieceBytes, 0u);
      EXPECT_LE(r.split, size / 2);
      EXPECT_GT(r.split + Reader::kPieceBytes, size / 2);
      // Past the split the front reads whole small pieces until it has enough.
      const size_t past_read = past == 0 ? 0 : Reader::kPastSplitPieceBytes * ((past - 1) / Reader::kPastSplitPieceBytes + 1);
      EXPECT_EQ(r.front_bytes, bytes.substr(0, r.split + past_read)) << size;
      EXPECT_FALSE(r.front_ended);
      EXPECT_EQ(r.back_bytes, bytes.substr(r.split - Reader::kBackOverlap)) << size;
      EXPECT_TRUE(r.back_ended);
    }
  }
}

TEST(PromptFileReaderTest, ReadsRegularFilesOnly) {
  TempTree t;
  t.mkdir("dir");
  ASSERT_EQ(::mkfifo(t.path("pipe.ldb").c_str(), 0600), 0);
  Reader reader;
  for (const char* name : {"missing", "dir", "pipe.ldb"}) {  // a pipe is refused at once instead of blocking
    Recorder r;
    EXPECT_FALSE(reader.read(t.path(name), r)) << name;
    EXPECT_TRUE(r.front_bytes.empty() && !r.front_ended && r.front_over_calls == 0) << name;
  }
  // A file whose size the system reports as 0 is read to its real end.
  Recorder proc;
  EXPECT_TRUE(reader.read("/proc/self/status", proc));
  EXPECT_GT(proc.front_bytes.size(), 0u);
  EXPECT_TRUE(proc.front_ended);
}

// Each half ends its reading as soon as it says so: the front after its
// first piece, the back (held until the front is over, as when the front's
// scan stops) after its first.
TEST(PromptFileReaderTest, EachHalfEndsItsReadingWhenAsked) {
  class EndAtOnce : public Reader::Halves {
   public:
    void split_at(uint64_t) override {}
    bool front(std::string_view, bool) override { return false; }
    bool front_reads_past_split() override { return true; }
    void front_over() override {
      std::lock_guard<std::mutex> lock(mu);
      over = true;
      cv.notify_all();
    }
    bool back(std::string_view piece) override {
      back_pieces += 1;
      std::unique_lock<std::mutex> lock(mu);
      cv.wait(lock, [this] { return over; });
      return piece.empty();
    }
    std::mutex mu;
    std::condition_variable cv;
    bool over = false;
    int back_pieces = 0;
  };
  TempTree t;
  t.write("big", patterned(40u << 20));
  Reader reader;
  EndAtOnce halves;
  EXPECT_TRUE(reader.read(t.path("big"), halves));
  EXPECT_EQ(halves.back_pieces, 1);
  EXPECT_EQ(reader.bytes_read(), 2 * Reader::kPieceBytes);
}

// What the back's consumer throws reaches the caller once both halves are
// over, and the reader goes on reading the next file.
TEST(PromptFileReaderTest, AnErrorInTheBackReachesTheCaller) {
  class Throwing : public Recorder {
   public:
    bool back(std::string_view) override { throw std::runtime_error("no memory"); }
  };
  TempTree t;
  const std::string bytes = patterned(2u << 20);
  t.write("f", bytes);
  Reader reader;
  Throwing throwing;
  EXPECT_THROW(reader.read(t.path("f"), throwing), std::runtime_error);
  EXPECT_EQ(throwing.front_over_calls, 1);
  Recorder r;
  EXPECT_TRUE(reader.read(t.path("f"), r));
  EXPECT_EQ(r.back_bytes, bytes.substr(r.split - Reader::kBackOverlap));
}

}  // namespace
}  // namespace corvane
