/*
 * tally_folder hands a Tallying visitor to walk_tree, which calls visit once per entry below the
 * folder; finish then turns the newest time seen into Unix seconds. Each single-value function
 * below runs its own full walk and keeps just one field.
 */
#include "ai_history/folder_walks.h"

#include <limits>

#include "platform/fs.h"

namespace corvane {

namespace {

class Tallying final : public TreeVisitor {
 public:
  explicit Tallying(std::string_view part) : part_(part) {}

  void visit(const TreeEntry& e) override {
    if (e.last_write > newest_) newest_ = e.last_write;
    // An empty part matches nothing; depth 0 is an entry of the root itself, so only files below a
    // part folder count toward part_jsonl_files.
    const bool in_part = !part_.empty() && e.top == part_;
    if (e.depth == 0 && in_part) tally_.part_is_folder = e.kind == EntryKind::folder;
    if (e.kind != EntryKind::file) return;
    tally_.bytes += e.size;
    if (!is_jsonl_name(e.name)) return;
    ++tally_.jsonl_files;
    if (in_part && e.depth > 0) ++tally_.part_jsonl_files;
  }

  FolderTally finish() {
    // Whole seconds only grow with the file time, so the newest time gives
    // the newest second.
    if (newest_ != std::numeric_limits<int64_t>::min()) tally_.newest_unix = filetime_to_unix(newest_);
    return tally_;
  }

 private:
  std::string_view part_;
  FolderTally tally_;
  // The minimum marks that no entry was visited, which leaves newest_unix empty.
  int64_t newest_ = std::numeric_limits<int64_t>::min();
};

}  // namespace

bool is_jsonl_name(std::string_view name) { return extension_of(name) == std::optional<std::string_view>("jsonl"); }

FolderTally tally_folder(const std::string& dir, std::string_view part) {
  Tallying t(part);
  walk_tree(dir, t);
  return t.finish();
}

uint64_t dir_size_bytes(const std::string& dir) { return tally_folder(dir).bytes; }

uint64_t count_jsonl_files(const std::string& dir) { return tally_folder(dir).jsonl_files; }

std::optional<int64_t> newest_mtime_unix(const std::string& dir) { return tally_folder(dir).newest_unix; }

}  // namespace corvane
