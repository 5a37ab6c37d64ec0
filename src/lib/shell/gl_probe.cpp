/*
 * Asks a forked child for the display's GL_RENDERER string and reads it back through a pipe, with
 * a deadline. The constructor forks. The child silences its output, probes Wayland or X11 through
 * EGL, writes "R" followed by the renderer and exits, so a hanging or crashing driver affects only
 * the child. result polls the pipe until end of file or the deadline, then reap closes the pipe
 * and kills and waits for the child. A failed pipe or fork leaves fd_ at -1, so result gives
 * nothing.
 */
#include "lib/shell/gl_probe.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace corvane {

namespace {

// The renderer string of a surfaceless GLES context on `egl`.
std::optional<std::string> renderer_on(EGLDisplay egl) {
  // Any failing EGL step gives nothing, as distinct from an empty renderer name.
  if (egl == EGL_NO_DISPLAY) return std::nullopt;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(egl, &major, &minor)) return std::nullopt;
  const char* extensions = eglQueryString(egl, EGL_EXTENSIONS);
  if (!extensions || !std::strstr(extensions, "EGL_KHR_surfaceless_context") || !eglBindAPI(EGL_OPENGL_ES_API))
    return std::nullopt;
  const EGLint config_attrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
  const EGLint context_attrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(egl, config_attrs, &config, 1, &count) || count < 1) return std::nullopt;
  EGLContext context = eglCreateContext(egl, config, EGL_NO_CONTEXT, context_attrs);
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, context))
    return std::nullopt;
  const GLubyte* name = glGetString(GL_RENDERER);
  // A context that reports no renderer name gives an empty string, which result still tells apart
  // from failure by the leading "R".
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Wayland first unless GDK_BACKEND asks for X11 first or only, as GDK does.
std::optional<std::string> probe_display() {
  const char* backend = std::getenv("GDK_BACKEND");
  // A GDK_BACKEND starting with "x11", such as "x11,wayland", skips Wayland entirely. Otherwise
  // Wayland is tried when the variable is unset or empty, names wayland, or contains a "*"
  // wildcard.
  bool x11_first = backend && std::strncmp(backend, "x11", 3) == 0;
  bool wayland_allowed = !backend || !*backend || std::strstr(backend, "wayland") || std::strchr(backend, '*');
  if (!x11_first && wayland_allowed) {
    if (wl_display* wl = wl_display_connect(nullptr))
      return renderer_on(eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, wl, nullptr));
  }
  // Reached when Wayland is skipped or when no Wayland compositor accepts the connection.
  if (Display* x = XOpenDisplay(nullptr)) return renderer_on(eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, x, nullptr));
  return std::nullopt;
}

void write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write error or a zero-byte write stops quietly, and the parent then reads only what was
    // written.
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

GlProbe::GlProbe() {
  int fds[2];
  // O_CLOEXEC keeps the pipe out of any program the process later executes.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  if (pid == 0) {
    // The child: quiet, answers "R" and the renderer, or nothing.
    int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    close(fds[0]);
    if (auto renderer = probe_display()) write_all(fds[1], "R" + *renderer);
    _exit(0);
  }
  // The parent closes its write end so that read sees end of file once the child exits.
  close(fds[1]);
  child_ = pid;
  fd_ = fds[0];
}

GlProbe::~GlProbe() { reap(); }

void GlProbe::reap() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (child_ > 0) {
    // Sends SIGKILL and then waits. A child still inside the driver is stopped, and one that has
    // already exited is reaped, so no zombie remains.
    kill(child_, SIGKILL);
    while (waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  child_ = -1;
}

std::optional<std::string> GlProbe::result(std::chrono::milliseconds timeout) {
  std::string answer;
  bool complete = false;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (fd_ >= 0 && !complete) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    // Waits only for the time left, so the whole loop stays within timeout. For example, with 500
    // ms given and 200 ms spent, poll gets 300 ms.
    int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[256];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) complete = true;  // the child closed its end: all is said
    else answer.append(buffer, static_cast<size_t>(n));
  }
  reap();
  // A timeout, a poll error, an empty answer or one without the leading "R" all give nothing; an
  // answer of "Rabc" gives "abc".
  if (!complete || answer.empty() || answer[0] != 'R') return std::nullopt;
  return answer.substr(1);
}

}  // namespace corvane
