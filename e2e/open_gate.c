/* open_gate: holds a program at the moment it opens one file, for the
 * end-to-end tests that act on the app in the middle of a scan.
 *
 *   open_gate FOLDER NAME
 *
 * Puts a fanotify permission mark on FOLDER, so that every open of a file in
 * it waits for this program's answer, and prints "ready". Every open goes on
 * at once, except the first open of a file called NAME: that one is held,
 * and "held" is printed. A line on stdin, or stdin closing, lets it go on;
 * the gate then ends, and with it the mark. Needs root (CAP_SYS_ADMIN).
 * Exit code 0 once the held open went on, 1 when stdin closed before any
 * open was held, 2 on a usage or fanotify error. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <sys/fanotify.h>
#include <unistd.h>

static int group = -1;

static void answer(int event_fd) {
  struct fanotify_response r = {.fd = event_fd, .response = FAN_ALLOW};
  (void)!write(group, &r, sizeof r);
  close(event_fd);
}

/* Whether the file that `event_fd` opens is called `name`. */
static int opens_name(int event_fd, const char *name) {
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", event_fd);
  ssize_t len = readlink(link, path, sizeof path - 1);
  if (len <= 0) return 0;
  path[len] = '\0';
  const char *base = strrchr(path, '/');
  return strcmp(base ? base + 1 : path, name) == 0;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: open_gate FOLDER NAME\n");
    return 2;
  }
  group = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
  if (group < 0 || fanotify_mark(group, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, argv[1]) != 0) {
    perror("open_gate: fanotify");
    return 2;
  }
  printf("ready\n");
  fflush(stdout);

  int held = -1;
  struct pollfd in[2] = {{.fd = group, .events = POLLIN}, {.fd = STDIN_FILENO, .events = POLLIN}};
  for (;;) {
    if (poll(in, 2, -1) < 0) continue;
    /* Told to let go (a line, or stdin closed): answering the held open and
     * closing the group lets everything through. */
    if (in[1].revents) break;
    if (!(in[0].revents & POLLIN)) continue;
    char buf[4096] __attribute__((aligned(__alignof__(struct fanotify_event_metadata))));
    ssize_t n = read(group, buf, sizeof buf);
    if (n <= 0) continue;
    struct fanotify_event_metadata *ev = (struct fanotify_event_metadata *)buf;
    for (; FAN_EVENT_OK(ev, n); ev = FAN_EVENT_NEXT(ev, n)) {
      if (ev->fd < 0) continue;
      if (held < 0 && opens_name(ev->fd, argv[2])) {
        held = ev->fd;
        printf("held\n");
        fflush(stdout);
      } else {
        answer(ev->fd);
      }
    }
  }
  if (held < 0) return 1;
  answer(held);
  close(group);
  return 0;
}
