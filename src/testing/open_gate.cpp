/*
 * Holds one open inside a folder through a fanotify permission group. serve reads the pending open
 * events and answers each with FAN_ALLOW, except the first open of name_ while holding, whose
 * event descriptor it keeps in held_. wait_for_open calls serve until held_ is set,
 * pass_others_while answers only the other opens, and release or the destructor allows the held
 * one.
 */
#include "testing/open_gate.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

namespace corvane::testing {

namespace {

// The base name of the file that `event_fd` opens.
std::string opened_name(int event_fd) {
  char target[PATH_MAX];
  // readlink writes no terminating byte, so the string is built from the returned length.
  const ssize_t len = readlink(("/proc/self/fd/" + std::to_string(event_fd)).c_str(), target, sizeof target - 1);
  if (len <= 0) return {};
  const std::string path(target, static_cast<size_t>(len));
  // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is kept.
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

OpenGate::OpenGate(const std::string& folder, std::string name) : name_(std::move(name)) {
  group_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
  if (group_ >= 0 &&
      fanotify_mark(group_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, folder.c_str()) != 0) {
    close(group_);
    group_ = -1;
  }
}

// Closing the group lets every open still waiting on it through.
OpenGate::~OpenGate() {
  release();
  if (group_ >= 0) close(group_);
}

bool OpenGate::wait_for_open(const std::function<bool()>& go_on) {
  while (held_ < 0) {
    if (!go_on()) return false;
    serve(true);
  }
  return true;
}

void OpenGate::pass_others_while(const std::function<bool()>& go_on) {
  while (go_on()) serve(false);
}

void OpenGate::release() {
  if (held_ >= 0) allow(held_);
  held_ = -1;
}

void OpenGate::serve(bool hold) {
  pollfd p{group_, POLLIN, 0};
  // Waits at most 10 ms, so the callers can check go_on between calls.
  if (poll(&p, 1, 10) <= 0) return;
  alignas(fanotify_event_metadata) char buf[4096];
  const ssize_t n = read(group_, buf, sizeof buf);
  if (n <= 0) return;
  auto* ev = reinterpret_cast<const fanotify_event_metadata*>(buf);
  for (ssize_t left = n; FAN_EVENT_OK(ev, left); ev = FAN_EVENT_NEXT(ev, left)) {
    // An event without a descriptor has nothing to answer.
    if (ev->fd < 0) continue;
    if (hold && held_ < 0 && opened_name(ev->fd) == name_)
      held_ = ev->fd;
    else
      allow(ev->fd);
  }
}

void OpenGate::allow(int event_fd) const {
  const fanotify_response r{event_fd, FAN_ALLOW};
  (void)!write(group_, &r, sizeof r);
  close(event_fd);
}

}  // namespace corvane::testing
