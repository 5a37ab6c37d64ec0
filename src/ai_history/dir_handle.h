// Open folder descriptors and the operations done relative to them.
//
// A folder is opened once and everything else happens inside it: a
// subfolder is opened from its parent's descriptor without following a link,
// a listing reads the open folder itself and looks at each entry relative to
// it, and a deletion removes one name inside it and never a folder. No path
// is built, so no path length limit applies and a name swapped for a link
// after it was listed is never followed.
//
// A `FolderId` tells a folder apart from every other one (device, inode and,
// where the kernel reports it, the mount id, which also tells apart two bind
// mounts of one file system). A listing marks an entry that lies on another
// mount than a given folder's own as `EntryKind::mount`.
//
// Descriptors are plain ints owned by the caller (close with `close_fd`);
// every function reports failure through its result and keeps errno.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct FolderId {
  uint64_t dev = 0;
  uint64_t ino = 0;
  uint64_t mount = 0;      // the mount id, when `has_mount`
  bool has_mount = false;  // the kernel reported the mount id
};

// The same folder: same device and inode (and mount, when both are known).
bool same_folder(const FolderId& a, const FolderId& b);
// On the same mount: same mount id when both are known, else same device.
bool same_mount(const FolderId& a, const FolderId& b);

// Kinds of listed entries: a link is never followed and an entry on another
// mount is never entered; "file" is anything else (sockets, pipes included).
enum class EntryKind : uint8_t { file, folder, link, mount };

struct ListedEntry {
  uint32_t name_at = 0;  // offset of the name in `FolderListing::names`
  uint32_t name_len = 0;
  EntryKind kind = EntryKind::file;
  uint64_t size = 0;
  int64_t last_write = 0;  // file time
  FolderId id;
};

// The entries of one folder; reused from folder to folder.
struct FolderListing {
  std::string names;  // each name followed by a NUL
  std::vector<ListedEntry> entries;

  std::string_view name(const ListedEntry& e) const { return {names.data() + e.name_at, e.name_len}; }
  const char* c_name(const ListedEntry& e) const { return names.data() + e.name_at; }
};

// Opens the folder at `path`, following links; -1 on failure.
int open_folder(const std::string& path);
// Opens the folder `name` inside `dir_fd` without following a link there;
// -1 when it is a link, not a folder, or cannot be opened.
int open_subfolder(int dir_fd, const char* name);
// Opens the folder that holds `dir_fd` ("..").
int open_parent_folder(int dir_fd);
void close_fd(int fd);

// The identity of the open folder; false when it cannot be read.
bool folder_id(int dir_fd, FolderId& out);

// Lists `dir_fd` into `out` (without "." and ".."), with each entry's kind,
// size and time as the folder reports them, links not followed; an entry on
// another mount than `home` is marked as such. An entry whose metadata cannot
// be read is left out; a read error part-way keeps the entries read before.
void list_folder(int dir_fd, const FolderId& home, FolderListing& out);

// Deletes the entry `name` of `dir_fd`; never a folder (the call then fails).
// A link is removed itself, never its target.
bool remove_file_at(int dir_fd, const char* name);

}  // namespace corvane
