// Reading a browser's SQLite store without touching it: copy, open the copy
// read-only, query, close, delete.
//
// Copies live in a private folder of this scan (`SnapshotDir`, mode 0700,
// inside the temporary folder, named with the process id) so that other
// users can neither read them nor plant links at their names; each copy is
// created with mode 0600. The folder is registered for removal should the
// process be ended by SIGTERM, SIGINT or SIGHUP, and a later run removes it
// when this process died without a chance to (see snapshot_folders.h). A
// store's write-ahead log ("-wal") is copied beside the copy under the
// matching name, since the newest rows live there until the browser
// checkpoints; when either source changed while the pair was copied, the
// pair is copied again. A `StoreSnapshot` deletes its copy and every
// companion file when it goes out of scope; the `SnapshotDir` removes
// anything left and itself when it goes. Declare the `SqliteDb` after the
// `StoreSnapshot` so that the connection closes before the copy is deleted.
// Connections opened by `open_readonly` keep SQLite's temporary storage in
// memory, so nothing of a store reaches a file outside the private folder.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/exit_cleanup.h"
#include "platform/os_error.h"
#include "platform/result.h"

namespace corvane {

class SnapshotDir {
 public:
  // Creates the folder; on failure every copy into it fails with that error.
  SnapshotDir();
  ~SnapshotDir();
  SnapshotDir(const SnapshotDir&) = delete;
  SnapshotDir& operator=(const SnapshotDir&) = delete;

  bool ok() const { return !error_; }
  const std::string& path() const { return path_; }
  const std::optional<OsError>& error() const { return error_; }

 private:
  std::string path_;
  std::optional<OsError> error_;
  std::optional<ExitCleanupEntry> on_signal_;  // dropped after the folder is removed
};

// How often a store and its log are copied before a changing pair is kept.
inline constexpr int kSnapshotCopyAttempts = 4;

class StoreSnapshot {
 public:
  // Called with the attempt number (from 0) after the store is copied and
  // before its log is; tests change the source there.
  using BetweenCopies = std::function<void(int attempt)>;

  // Copies `source` (and its "-wal" file when present) into `dir` as
  // `copy_name`. Only a regular file (or a link to one) is copied: a pipe or
  // device in a store's place would block the scan or fill the disk. When
  // the store or its log changed (identity, size or modification time) while
  // they were copied, both are copied again, `kSnapshotCopyAttempts` times
  // in all.
  static Result<StoreSnapshot, OsError> make(const SnapshotDir& dir, const std::string& source,
                                             const std::string& copy_name, const BetweenCopies& between = {});
  ~StoreSnapshot();
  StoreSnapshot(StoreSnapshot&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  StoreSnapshot& operator=(StoreSnapshot&&) = delete;
  StoreSnapshot(const StoreSnapshot&) = delete;

  const std::string& path() const { return path_; }

 private:
  explicit StoreSnapshot(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

// Deletes a copy and its "-wal", "-shm" and "-journal" companions; failures
// are ignored.
void remove_snapshot_files(const std::string& copy_path);

// The browser scan's copy name: "cv_" + the store's file name (or "cv-db"
// when it has none or it is not valid UTF-8) + "_" + process id + ".sqlite".
std::string browser_snapshot_name(const std::string& source);

// The longest copy name: its companions ("-journal" the longest suffix)
// must still fit the file system's 255-byte name limit.
inline constexpr size_t kCopyNameMax = 255 - 8;

// `head` + `part` + `tail`, with `part` (a name taken from the disk, valid
// UTF-8) shortened when the whole would pass `kCopyNameMax`: cut at a
// character boundary and followed by "~" and 16 hex digits of a hash of the
// whole `part`, so that different long names still give different copies.
std::string fitted_copy_name(std::string_view head, std::string_view part, std::string_view tail);

// The browser scan's copy function.
Result<StoreSnapshot, OsError> snapshot_store(const SnapshotDir& dir, const std::string& source);

// An open SQLite connection, closed on destruction.
class SqliteDb {
 public:
  explicit SqliteDb(sqlite3* db) : db_(db) {}
  ~SqliteDb() {
    if (db_) sqlite3_close_v2(db_);
  }
  SqliteDb(SqliteDb&& o) noexcept : db_(o.db_) { o.db_ = nullptr; }
  SqliteDb& operator=(SqliteDb&&) = delete;
  SqliteDb(const SqliteDb&) = delete;
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_;
};

inline constexpr int kReadOnlyNoMutex = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;

// Opens `path` with `flags` (read-only + no-mutex by default), extended result
// codes on and a 5000 ms busy timeout. The error is SQLite's message.
Result<SqliteDb> open_readonly(const std::string& path, int flags = kReadOnlyNoMutex);

// Why a store could not be read: its copy or the copy's open failed.
struct StoreReadFailure {
  enum class Step { copy, open } step;
  std::string text;  // the file-system error's display text, or SQLite's message
};

// The browser scan's snapshot rule in one call: copies `source` into `dir`
// with `snapshot_store`, opens the copy with `open_readonly`, runs
// `read(sqlite3*)`, closes the connection and deletes the copy (also when
// the open failed). The caller has already tested that `source` exists.
template <class F>
std::optional<StoreReadFailure> read_store_copy(const SnapshotDir& dir, const std::string& source, F&& read) {
  auto snap = snapshot_store(dir, source);
  if (!snap.ok()) return StoreReadFailure{StoreReadFailure::Step::copy, snap.error().display()};
  auto db = open_readonly(snap->path());  // declared after the copy: closes first
  if (!db.ok()) return StoreReadFailure{StoreReadFailure::Step::open, db.error()};
  read(db->get());
  return std::nullopt;
}

}  // namespace corvane
