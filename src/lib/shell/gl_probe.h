// Reads which OpenGL renderer the machine's display offers.
//
// `GlProbe` forks a child that connects to the display on its own (Wayland
// first unless GDK_BACKEND asks for X11, as GDK chooses; then X11), makes a
// surfaceless OpenGL ES context there through EGL and sends GL_RENDERER back
// through a pipe, then exits. Nothing of the driver (its threads, its
// caches, its connection) stays in the app, and start-up goes on meanwhile.
// Construct it while the process still has only its main thread (a child of
// a threaded process may not call into EGL); the child's output is silenced.
//
// `result` waits for the answer at most `timeout` and gives the renderer
// string, or nothing when there is no display, no EGL, no context, or no
// answer in time (a driver that hangs): the caller then treats the machine as
// having no OpenGL. Call it once; a child still running is killed and reaped.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace corvane {

class GlProbe {
 public:
  GlProbe();
  ~GlProbe();
  GlProbe(const GlProbe&) = delete;
  GlProbe& operator=(const GlProbe&) = delete;

  std::optional<std::string> result(std::chrono::milliseconds timeout);

 private:
  void reap();

  pid_t child_ = -1;
  int fd_ = -1;
};

}  // namespace corvane
