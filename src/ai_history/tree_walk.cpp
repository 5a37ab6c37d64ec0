#include "ai_history/tree_walk.h"

#include <errno.h>

#include <algorithm>
#include <vector>

namespace corvane {

namespace {

// A subfolder listed but not entered yet.
struct Pending {
  uint32_t name_at = 0;  // in `Frame::names`
  uint32_t name_len = 0;
  FolderId id;
};

// One folder of the current branch, the root first.
struct Frame {
  int fd = -1;  // -1 while closed to keep descriptors bounded
  FolderId id;
  std::string name;   // inside its parent; empty for the root
  std::string names;  // names of `pending`, each followed by a NUL
  std::vector<Pending> pending;
};

bool out_of_descriptors() { return errno == EMFILE || errno == ENFILE; }

class Walker {
 public:
  Walker(const std::string& root, TreeVisitor& visitor, const TreeWalkOptions& options)
      : root_(root), visitor_(visitor), options_(options), max_open_(std::max<size_t>(2, options.max_open_folders)) {}

  ~Walker() {
    for (Frame& f : frames_) close_fd(f.fd);
  }

  bool run() {
    Frame root;
    root.fd = open_folder(root_);
    if (root.fd < 0) return false;
    if (!folder_id(root.fd, root.id)) {
      close_fd(root.fd);
      return false;
    }
    home_ = root.id;
    frames_.push_back(std::move(root));
    open_count_ = 1;
    list_top();
    while (true) {
      if (frames_.back().pending.empty()) {
        if (frames_.size() == 1) break;
        climb();
        continue;
      }
      descend();
    }
    return true;
  }

 private:
  // Enters the top's last pending subfolder, when it is still the folder
  // that was listed.
  void descend() {
    Frame& top = frames_.back();
    const Pending p = top.pending.back();
    top.pending.pop_back();
    Frame child;
    child.name.assign(top.names, p.name_at, p.name_len);
    top.names.resize(p.name_at);  // pending names go last in, first out
    child.id = p.id;
    child.fd = open_checked(top.fd, child.name.c_str(), p.id);
    if (child.fd < 0) return;  // gone, swapped, or not a folder any more
    frames_.push_back(std::move(child));
    ++open_count_;
    keep_bound();
    list_top();
  }

  // Leaves the top folder for its parent, opening the parent again first
  // when it was closed.
  void climb() {
    const size_t parent = frames_.size() - 2;
    if (frames_[parent].fd < 0 && !reopen_parent()) return;
    close_fd(frames_.back().fd);
    --open_count_;
    frames_.pop_back();
  }

  // Opens the closed parent of the top. False when the top's branch had to
  // be cut short instead (the frames that cannot be found again are gone and
  // the new top is open).
  bool reopen_parent() {
    const size_t parent = frames_.size() - 2;
    int fd = open_with_retry([&] { return open_parent_folder(frames_.back().fd); });
    FolderId id;
    if (fd >= 0 && folder_id(fd, id) && same_folder(id, frames_[parent].id)) {
      set_open(parent, fd);
      return true;
    }
    close_fd(fd);
    // The top no longer sits in its parent: find the parent again from the
    // root, one checked name at a time. The frames between the root and the
    // parent are all closed (the open ones are the root and a run ending at
    // the top), so each is opened here and only the last one kept.
    size_t reached = 0;  // the deepest frame found again, open in `fd`
    fd = frames_[0].fd;
    for (size_t i = 1; i <= parent; ++i) {
      const int next = open_checked(fd, frames_[i].name.c_str(), frames_[i].id);
      if (next < 0) break;
      if (reached > 0) close_fd(fd);
      fd = next;
      reached = i;
    }
    if (reached == parent) {
      set_open(parent, fd);
      return true;
    }
    // The frames below `reached` cannot be found any more: drop them with
    // what they still had to visit.
    for (size_t i = reached + 1; i < frames_.size(); ++i) {
      if (frames_[i].fd < 0) continue;
      close_fd(frames_[i].fd);
      --open_count_;
    }
    frames_.resize(reached + 1);
    if (reached > 0) set_open(reached, fd);
    return false;
  }

  void set_open(size_t i, int fd) {
    frames_[i].fd = fd;
    ++open_count_;
  }

  // Opens `name` inside `dir_fd` and keeps it only when it is the folder
  // `expected`, on the root's mount.
  int open_checked(int dir_fd, const char* name, const FolderId& expected) {
    const int fd = open_with_retry([&] { return open_subfolder(dir_fd, name); });
    if (fd < 0) return -1;
    FolderId got;
    if (!folder_id(fd, got) || !same_folder(got, expected) || !same_mount(got, home_)) {
      close_fd(fd);
      return -1;
    }
    return fd;
  }

  // Runs `open`; when the process is out of descriptors, closes every folder
  // it can spare, keeps fewer open from then on and tries once more.
  template <typename Open>
  int open_with_retry(Open open) {
    int fd = open();
    if (fd >= 0 || !out_of_descriptors()) return fd;
    if (!shed()) return -1;
    max_open_ = 2;
    return open();
  }

  // Closes every open frame but the root and the top; false when none was.
  bool shed() {
    bool any = false;
    for (size_t i = 1; i + 1 < frames_.size(); ++i) {
      if (frames_[i].fd < 0) continue;
      close_fd(frames_[i].fd);
      frames_[i].fd = -1;
      --open_count_;
      any = true;
    }
    return any;
  }

  // Closes the branch's open folders nearest the root (never the root or the
  // top) until no more than `max_open_` stay open.
  void keep_bound() {
    for (size_t i = 1; open_count_ > max_open_ && i + 1 < frames_.size(); ++i) {
      if (frames_[i].fd < 0) continue;
      close_fd(frames_[i].fd);
      frames_[i].fd = -1;
      --open_count_;
    }
  }

  std::string top_path() const {
    std::string path = root_;
    for (size_t i = 1; i < frames_.size(); ++i) path += "/" + frames_[i].name;
    return path;
  }

  // Lists the top folder, visits its entries (deleting files when asked) and
  // notes its subfolders.
  void list_top() {
    Frame& top = frames_.back();
    list_folder(top.fd, home_, listing_);
    if (options_.after_listing) options_.after_listing(top_path());
    const uint32_t depth = static_cast<uint32_t>(frames_.size() - 1);
    const std::string_view top_name = frames_.size() > 1 ? std::string_view(frames_[1].name) : std::string_view();
    for (const ListedEntry& e : listing_.entries) {
      TreeEntry t;
      t.name = listing_.name(e);
      t.kind = e.kind;
      t.size = e.size;
      t.last_write = e.last_write;
      t.depth = depth;
      t.top = depth == 0 ? t.name : top_name;
      if (e.kind == EntryKind::file && options_.remove_files) t.removed = remove_file_at(top.fd, listing_.c_name(e));
      visitor_.visit(t);
      if (e.kind != EntryKind::folder) continue;
      Pending p;
      p.name_at = static_cast<uint32_t>(top.names.size());
      p.name_len = e.name_len;
      p.id = e.id;
      top.names.append(listing_.c_name(e), e.name_len + 1);
      top.pending.push_back(p);
    }
  }

  const std::string& root_;
  TreeVisitor& visitor_;
  const TreeWalkOptions& options_;
  size_t max_open_;
  size_t open_count_ = 0;
  FolderId home_;
  std::vector<Frame> frames_;
  FolderListing listing_;
};

}  // namespace

bool walk_tree(const std::string& root, TreeVisitor& visitor, const TreeWalkOptions& options) {
  return Walker(root, visitor, options).run();
}

}  // namespace corvane
