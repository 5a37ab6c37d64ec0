// Reading the files that prompt extraction looks into, one piece at a time.
//
// `PromptFileReader::read` hands a regular file's contents to `Halves` in
// pieces of at most `kPieceBytes`, each read into a buffer that the reader
// allocates once and reuses for every file, so the memory stays in the
// processor's cache and is never faulted in again. A file larger than
// `kSplitFileBytes` is read as two halves at once: the front on the caller's
// thread, the back on a thread of the reader's own, each into its own
// buffer. Each half is scanned on the thread that read it, while its bytes
// are in that processor's cache; handing bytes from one processor to
// another would cost more than the scan. Smaller files, and every file when
// no thread can be started, are read whole as the front. Only regular files
// are read: a pipe or device under a store's name would block the scan or
// never end. One reader serves one caller thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace corvane {

class PromptFileReader {
 public:
  static constexpr size_t kPieceBytes = 64 << 10;
  static constexpr uint64_t kSplitFileBytes = 8 * kPieceBytes;
  // The back starts this many bytes before the split, so that it can look
  // back across it.
  static constexpr uint64_t kBackOverlap = 128;
  static constexpr size_t kPastSplitPieceBytes = 4096;

  // What a file is read into. A piece is valid only during the call; an
  // empty piece says the file ended there. Returning false ends that half's
  // reading at once.
  class Halves {
   public:
    virtual ~Halves() = default;
    // Before any piece, when the file is read in two halves: the front ends
    // at `split`, the back starts at `split - kBackOverlap`.
    virtual void split_at(uint64_t split) = 0;
    // Caller's thread: the pieces from the file's start. After the split
    // (`past_split`) only while `front_reads_past_split` asks for more; those
    // pieces are small, since a few bytes past the split usually suffice.
    virtual bool front(std::string_view piece, bool past_split) = 0;
    virtual bool front_reads_past_split() = 0;
    // Caller's thread, once the front's reading is over; the back may still run.
    virtual void front_over() = 0;
    // Reader's thread: the back's pieces, to the file's end. It must not wait
    // for the front: a front that throws never reaches `front_over`, and the
    // reader waits for the back before the exception goes on.
    virtual bool back(std::string_view piece) = 0;
  };

  PromptFileReader();
  ~PromptFileReader();
  PromptFileReader(const PromptFileReader&) = delete;
  PromptFileReader& operator=(const PromptFileReader&) = delete;

  // False when the file cannot be opened, is not a regular file, or a read
  // that was not asked to end failed; `halves` may have had pieces before.
  // Returns once both halves are over.
  bool read(const std::string& path, Halves& halves);

  // Bytes read from files so far, by both threads.
  uint64_t bytes_read() const;

 private:
  struct Shared;
  bool start_thread();

  std::unique_ptr<Shared> shared_;
  std::thread thread_;
  bool thread_failed_ = false;
};

}  // namespace corvane
