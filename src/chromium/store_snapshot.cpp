#include "chromium/store_snapshot.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "chromium/snapshot_folders.h"
#include "platform/env.h"
#include "platform/fs.h"

namespace corvane {

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

SnapshotDir::SnapshotDir() {
  std::string tmpl = join_path(temp_dir(), snapshot_folder_template(process_id()));
  if (!mkdtemp(tmpl.data())) {  // mkdtemp creates the folder with mode 0700
    error_ = OsError::from_errno(errno);
    return;
  }
  path_ = tmpl;
  on_signal_.emplace(path_.c_str());
}

SnapshotDir::~SnapshotDir() {
  if (path_.empty()) return;
  // Copies are deleted as soon as they are read; this clears anything a
  // failed delete left behind. The folder holds only plain files.
  (void)remove_flat_folder(AT_FDCWD, path_.c_str());
}

Result<StoreSnapshot, OsError> StoreSnapshot::make(const SnapshotDir& dir, const std::string& source,
                                                   const std::string& copy_name, const BetweenCopies& between) {
  if (!dir.ok()) return fail(*dir.error());
  const std::string dest = join_path(dir.path(), copy_name);
  const std::string wal = source + "-wal";
  for (int attempt = 0;; ++attempt) {
    // A companion from an earlier copy of the same name must not be paired with this one.
    remove_snapshot_files(dest);
    auto main = copy_file(source, dest);
    if (!main.ok()) {
      remove_snapshot_files(dest);
      return fail(main.error());
    }
    if (between) between(attempt);
    std::optional<FileIdentity> log;
    if (exists(wal)) {
      // Without its log the copy is only older, not broken; a failed log copy
      // is dropped (and a log that cannot be read is no reason to copy again).
      if (auto copied = copy_file(wal, dest + "-wal"); copied.ok()) {
        log = *copied;
      } else {
        (void)remove_file(dest + "-wal");
        log = file_identity(wal);
      }
    }
    // The browser may have written (or checkpointed its log into the main
    // file) while the two were copied; such a pair need not fit together.
    // Copy again until neither changed, a few times at most: after that the
    // last pair is kept.
    const bool unchanged = file_identity(source) == *main && file_identity(wal) == log;
    if (unchanged || attempt + 1 >= kSnapshotCopyAttempts) return StoreSnapshot(dest);
  }
}

StoreSnapshot::~StoreSnapshot() {
  if (!path_.empty()) remove_snapshot_files(path_);
}

void remove_snapshot_files(const std::string& copy_path) {
  (void)remove_file(copy_path);
  for (const char* suffix : kCompanions) (void)remove_file(copy_path + suffix);
}

std::string browser_snapshot_name(const std::string& source) {
  std::optional<std::string> name = file_name_of(source);
  std::string stem = name && is_valid_utf8(*name) ? *name : "cv-db";
  return "cv_" + stem + "_" + std::to_string(process_id()) + ".sqlite";
}

std::string fitted_copy_name(std::string_view head, std::string_view part, std::string_view tail) {
  std::string name(head);
  const size_t room = kCopyNameMax - std::min(kCopyNameMax, head.size() + tail.size());
  if (part.size() <= room) {
    name += part;
  } else {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : part) hash = (hash ^ c) * 1099511628211ull;
    char mark[18];
    std::snprintf(mark, sizeof mark, "~%016llx", static_cast<unsigned long long>(hash));
    size_t keep = room > 17 ? room - 17 : 0;
    while (keep > 0 && (static_cast<unsigned char>(part[keep]) & 0xC0) == 0x80) --keep;
    name.append(part.substr(0, keep));
    name += mark;
  }
  name += tail;
  return name;
}

Result<StoreSnapshot, OsError> snapshot_store(const SnapshotDir& dir, const std::string& source) {
  return StoreSnapshot::make(dir, source, browser_snapshot_name(source));
}

Result<SqliteDb> open_readonly(const std::string& path, int flags) {
  if (!is_valid_utf8(path) || path.find('\0') != std::string::npos)
    return fail("unable to open database file: path is not valid text");
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  SqliteDb db(raw);
  if (rc != SQLITE_OK) {
    std::string msg = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
    return fail(msg);
  }
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, 5000);
  // Sorts and temporary tables stay in memory: SQLite would otherwise put
  // them in files of its own in the temporary folder, outside the scan's
  // private folder, and a full disk there would end a query early.
  (void)sqlite3_exec(raw, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
  return db;
}

}  // namespace corvane
