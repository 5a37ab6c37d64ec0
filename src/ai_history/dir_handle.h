// Folder handles: work inside one open folder, immune to path swaps.
//
// A `DirHandle` is an open folder. Everything else is done relative to it:
// a subfolder is opened from its parent's handle without following a link
// (so a subfolder swapped for a link after it was listed is not entered),
// a listing reads the open folder itself, and a deletion removes one name
// inside it and never a folder. Names are single path components as the
// listing gives them. Handles are move-only and close on destruction.
#pragma once

#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/os_error.h"
#include "platform/result.h"

namespace corvane {

class DirHandle {
 public:
  // Opens the folder at `path`; a link at `path` (or above it) is followed.
  static Result<DirHandle, OsError> open(const std::string& path);

  // Opens the folder `name` inside this one. Fails when `name` is a link,
  // is not a folder, or is not a single path component.
  Result<DirHandle, OsError> open_child(const std::string& name) const;

  // The entries of this folder without "." and "..", each with its kind,
  // size and time as the folder reports them (links not followed). An entry
  // whose metadata cannot be read is left out.
  Result<std::vector<DirEntry>, OsError> list() const;

  // Deletes the entry `name` of this folder; a folder is never removed (the
  // call then fails). A link is removed itself, never its target.
  Result<Unit, OsError> remove_file(const std::string& name) const;

  DirHandle(DirHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  DirHandle& operator=(DirHandle&& other) noexcept;
  DirHandle(const DirHandle&) = delete;
  DirHandle& operator=(const DirHandle&) = delete;
  ~DirHandle();

 private:
  explicit DirHandle(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace corvane
