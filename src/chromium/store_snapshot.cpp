#include "chromium/store_snapshot.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/env.h"
#include "platform/fs.h"

namespace corvane {

namespace {

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

SnapshotDir::SnapshotDir() {
  std::string tmpl = join_path(temp_dir(), "cv_snapshots_XXXXXX");
  if (!mkdtemp(tmpl.data())) {  // mkdtemp creates the folder with mode 0700
    error_ = OsError::from_errno(errno);
    return;
  }
  path_ = tmpl;
}

SnapshotDir::~SnapshotDir() {
  if (path_.empty()) return;
  // Copies are deleted as soon as they are read; this clears anything a
  // failed delete left behind. The folder holds only plain files.
  if (auto entries = list_dir(path_); entries.ok()) {
    for (const DirEntry& e : entries.value()) (void)remove_file(join_path(path_, e.name));
  }
  ::rmdir(path_.c_str());
}

Result<StoreSnapshot, OsError> StoreSnapshot::make(const SnapshotDir& dir, const std::string& source,
                                                   const std::string& copy_name) {
  if (!dir.ok()) return fail(*dir.error());
  std::string dest = join_path(dir.path(), copy_name);
  // A companion from an earlier copy of the same name must not be paired with this one.
  remove_snapshot_files(dest);
  if (auto r = copy_file(source, dest); !r.ok()) {
    remove_snapshot_files(dest);
    return fail(r.error());
  }
  StoreSnapshot snap(dest);
  std::string wal = source + "-wal";
  // Without its log the copy is only older, not broken; a failed log copy is dropped.
  if (exists(wal) && !copy_file(wal, dest + "-wal").ok()) (void)remove_file(dest + "-wal");
  return snap;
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
  return db;
}

}  // namespace corvane
