// open_gate: holds a program at the moment it opens one file, for the
// end-to-end tests that act on the app in the middle of a scan.
//
//   open_gate FOLDER NAME
//
// Marks FOLDER (testing/open_gate.h) and prints "ready". Every open of a file
// in it goes on at once, except the first open of a file called NAME: that
// one is held, and "held" is printed. A line on stdin, or stdin closing, lets
// it go on; the gate then ends, and with it the mark. Needs root.
// Exit code 0 once the held open went on, 1 when stdin closed before any open
// was held, 2 on a usage or fanotify error.
#include <poll.h>
#include <unistd.h>

#include <cstdio>

#include "testing/open_gate.h"

namespace {

// Whether stdin has a line or has closed: the test's word to let go.
bool told_to_let_go() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: open_gate FOLDER NAME\n");
    return 2;
  }
  corvane::testing::OpenGate gate(argv[1], argv[2]);
  if (!gate.ready()) {
    std::perror("open_gate: fanotify");
    return 2;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  const auto waiting = [] { return !told_to_let_go(); };
  if (!gate.wait_for_open(waiting)) return 1;
  std::printf("held\n");
  std::fflush(stdout);
  gate.pass_others_while(waiting);
  gate.release();
  return 0;
}
