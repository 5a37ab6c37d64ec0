// File-system services: path joining, metadata, directory listings, whole
// file reads, copies and deletes.
//
// Paths are byte strings (UTF-8 where valid). Times are file times: signed
// 100-ns ticks since 1601-01-01 UTC. A symbolic link is reported as a link and
// never as a directory; listings take each entry's kind, size and time from
// lstat-style metadata without opening the entry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os_error.h"
#include "platform/result.h"

namespace corvane {

inline constexpr char kPathSeparator = '/';

// `base` + separator + `rel`; no separator is added when `base` is empty or
// already ends in one. `rel` is appended as written.
std::string join_path(std::string_view base, std::string_view rel);

// The last component of `path` (after the last separator), or none when the
// path ends in a separator, is empty, or its last component is "." or "..".
std::optional<std::string> file_name_of(std::string_view path);

// The text after the last "." of a file name, or none when it has no dot.
std::optional<std::string_view> extension_of(std::string_view name);

struct FileMeta {
  bool is_dir = false;
  bool is_file = false;
  bool is_link = false;  // only ever true for link_metadata
  uint64_t size = 0;
  int64_t last_write = 0;  // file time
};

// Metadata following links.
Result<FileMeta, OsError> metadata(const std::string& path);
// Metadata of the path itself (a link is reported as a link).
Result<FileMeta, OsError> link_metadata(const std::string& path);
bool exists(const std::string& path);  // metadata(path) succeeds

struct DirEntry {
  std::string name;
  bool is_dir = false;   // a real directory, never a link to one
  bool is_link = false;  // a symbolic link, whatever it points at
  uint64_t size = 0;
  int64_t last_write = 0;  // file time
};

// Lists `path` (without "." and ".."). An entry whose metadata cannot be read
// (it vanished during the listing) is left out; a read error part-way through
// keeps the entries read before it. Only a folder that cannot be opened fails.
Result<std::vector<DirEntry>, OsError> list_dir(const std::string& path);

// The same listing of a folder already open as `dir_fd` (left open, its read
// position untouched); entries are examined relative to that handle.
Result<std::vector<DirEntry>, OsError> list_open_dir(int dir_fd);

// Reads the whole file.
Result<std::string, OsError> read_file(const std::string& path);

// What tells one state of a file from another: which file it is, its size
// and its last modification.
struct FileIdentity {
  uint64_t device = 0, inode = 0, size = 0;
  int64_t mtime_sec = 0, mtime_nsec = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of `path` (links followed), or none when it cannot be read.
std::optional<FileIdentity> file_identity(const std::string& path);

// Copies `from` over `to`, replacing an existing file there. A link at `to`
// is replaced, never followed. The copy gets mode 0600. `from` (links
// followed) must be a regular file: a folder fails with EISDIR, anything
// else (a pipe, a device, a socket) with EINVAL, without being read.
// Like `cp --reflink=auto --sparse=auto`: the file system's clone is used
// where it offers one; otherwise only the source's data ranges are copied
// (copy_file_range, else read and write) and its holes stay holes. Returns
// the source's identity as it was opened, before any byte was read.
Result<FileIdentity, OsError> copy_file(const std::string& from, const std::string& to);

Result<Unit, OsError> remove_file(const std::string& path);

// Converts a POSIX time (seconds + nanoseconds since 1970) to a file time;
// a time beyond the file-time range gives the nearest end of that range.
int64_t to_file_time(int64_t sec, int64_t nsec);

// Whole seconds since 1970 of a file time; none before 1970-01-01.
std::optional<int64_t> filetime_to_unix(int64_t t);

// Monotonic clock in nanoseconds (arbitrary epoch).
int64_t monotonic_ns();

}  // namespace corvane
