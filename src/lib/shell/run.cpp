#include "lib/shell/run.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include <gtk/gtk.h>

#include "lib/command_table.h"
#include "lib/shell/asset_table.h"
#include "lib/shell/gl_probe.h"
#include "lib/shell/shell.h"
#include "platform/exit_cleanup.h"

namespace corvane {

namespace {

struct ContextJob {
  std::function<AppContext()> build;
  std::unique_ptr<AppContext> result;
  bool panicked = false;
};

void* context_thread_main(void* arg) {
  auto* job = static_cast<ContextJob*>(arg);
  try {
    job->result = std::make_unique<AppContext>(job->build());
  } catch (const std::exception& e) {
    std::cerr << "thread 'gen-app-context' panicked: " << e.what() << "\n";
    job->panicked = true;
  } catch (...) {
    std::cerr << "thread 'gen-app-context' panicked\n";
    job->panicked = true;
  }
  return nullptr;
}

[[noreturn]] void fail_startup(const std::string& message) {
  std::cerr << message << "\n";
  std::fflush(nullptr);
  _exit(kStartupFailureExit);
}

}  // namespace

Result<std::unique_ptr<AppContext>> build_context_on_thread(std::function<AppContext()> build) {
  ContextJob job{std::move(build), nullptr, false};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kContextThreadStack);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, context_thread_main, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return fail(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  // Its name tells what it is for (at most 15 characters on Linux).
  pthread_setname_np(thread, "gen-app-context");
  pthread_join(thread, nullptr);
  if (job.panicked || !job.result) return fail(std::string("creating the generated application context panicked"));
  return std::move(job.result);
}

void exit_on_uncaught_exception() {
  std::set_terminate([] {
    // An exception that escapes a toolkit callback cannot unwind through the
    // C frames of the loop and ends here: report it and leave with the
    // start-up failure code instead of aborting.
    std::string what = "unknown exception";
    if (std::exception_ptr current = std::current_exception()) {
      try {
        std::rethrow_exception(current);
      } catch (const std::exception& e) {
        what = e.what();
      } catch (...) {
      }
    }
    std::fprintf(stderr, "thread 'main' panicked: %s\n", what.c_str());
    std::fflush(nullptr);
    _exit(kStartupFailureExit);
  });
}

void run(int argc, char** argv) {
  exit_on_uncaught_exception();
  // Before the toolkit and any worker thread start: a scan ended by SIGTERM,
  // SIGINT or SIGHUP removes its snapshot folders first. GLib installs no
  // handler for these unless asked to (g_unix_signal_add), so a plain
  // handler is the one that runs.
  install_exit_cleanup();
  ShellOptions options;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;

  // The display's OpenGL renderer is asked for by a child process, forked
  // now while this process has no other thread; the answer is needed only
  // once the window's web view exists.
  GlProbe gl_probe;

  try {
    // The application: the opener, the tray set-up, close-to-hide and the
    // command dispatcher are parts of the shell.
    Shell shell(builtin_commands(), options);

    // The compiled-in context, built on its own thread and joined at once.
    auto context = build_context_on_thread([] { return build_app_context(embedded_assets()); });
    if (!context.ok()) fail_startup(context.error());
    const AppContext& ctx = **context;

    // Run: the event loop, the window "main" with its page, then the tray
    // once the loop is ready.
    if (!gtk_init_check(&argc, &argv))
      fail_startup("error while running the application: cannot open the display (is DISPLAY set?)");
    auto window = shell.create_main_window(ctx, gl_probe);
    if (!window.ok()) fail_startup("error while running the application: " + window.error());
    g_idle_add_full(
        G_PRIORITY_HIGH_IDLE,
        [](gpointer data) -> gboolean {
          auto* shell = static_cast<Shell*>(data);
          // A failure the set-up returns is the set-up's error; one it
          // throws (no default icon) is a panic of its own, reported as is.
          std::string cause;
          try {
            auto tray = shell->setup_tray();
            if (!tray.ok()) cause = tray.error();
          } catch (const std::exception& e) {
            fail_startup(e.what());
          }
          if (!cause.empty()) fail_startup("Failed to setup app: error encountered during setup hook: " + cause);
          return G_SOURCE_REMOVE;
        },
        &shell, nullptr);

    int code = run_shell_loop(shell);
    shell.tear_down();
    // Background commands and a direct scan may still run on their threads;
    // their calls are never answered, and the exit does not wait for them.
    // Their snapshot folders go first: nothing of the user's history may
    // outlive the program.
    remove_registered_folders();
    std::fflush(nullptr);
    _exit(code);
  } catch (const std::exception& e) {
    fail_startup(std::string("error while running the application: ") + e.what());
  }
}

}  // namespace corvane
