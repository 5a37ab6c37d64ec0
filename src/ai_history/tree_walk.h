// One walk of a folder tree through open folder descriptors.
//
// `walk_tree` opens the root (following a link there) and then visits every
// entry below it exactly once: each folder is listed whole, its entries are
// handed to the visitor (and, when asked, its files deleted) before any of
// its subfolders is entered. Everything is done relative to open folders
// (see dir_handle.h), so the walk reaches any depth, whatever the path
// length. It never follows a link and never enters a folder on another mount
// than the root's own, including a bind mount of the same file system; such
// an entry is visited as `EntryKind::mount` and neither counted nor deleted
// by the callers. An unlistable folder counts as empty.
//
// Open descriptors stay bounded at any depth: the root and the last few
// folders of the current branch stay open; a closed ancestor is opened again
// through ".." when the walk climbs back, and taken only when its identity
// (device, inode, mount) is the one it had when it was listed. When a folder
// was moved away meanwhile, the ancestor is found again from the root by its
// names, each checked the same way; what cannot be found so is left out.
// When the process runs out of descriptors the walk closes all it can spare
// and goes on with fewer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ai_history/dir_handle.h"

namespace corvane {

struct TreeEntry {
  std::string_view name;
  EntryKind kind = EntryKind::file;
  uint64_t size = 0;
  int64_t last_write = 0;  // file time
  uint32_t depth = 0;      // 0 for the root's own entries
  std::string_view top;    // the root's entry that this one lies in (itself at depth 0)
  bool removed = false;    // a file the walk deleted (only when asked to delete)
};

class TreeVisitor {
 public:
  virtual void visit(const TreeEntry& entry) = 0;

 protected:
  ~TreeVisitor() = default;
};

struct TreeWalkOptions {
  // Delete every entry of kind file; folders, links and mounts stay.
  bool remove_files = false;
  // Folders kept open at once, the root included (at least 2).
  size_t max_open_folders = 16;
  // Test point: runs after a folder was listed and before any of its entries
  // is visited, deleted or entered; gets the folder's path.
  std::function<void(const std::string& folder)> after_listing;
};

// Walks `root`; false when it cannot be opened as a folder.
bool walk_tree(const std::string& root, TreeVisitor& visitor, const TreeWalkOptions& options = {});

}  // namespace corvane
