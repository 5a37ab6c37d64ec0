// The program's start-up and life: `run` never returns.
//
// In order: the shell's parts are assembled (opener, tray set-up, close-to-
// hide, the command dispatcher); the application context is built on a
// thread of its own with an 8 MiB stack and joined at once; GTK starts, the
// window "main" is created and shown with its page; once the loop runs, the
// tray is set up; the loop then runs until "Quit Corvane" (exit code 0).
// Any failure at start-up writes one message on standard error and ends the
// process with exit code 101. `--automation` lets WebKitWebDriver drive it.
#pragma once

#include <functional>
#include <memory>

#include "lib/shell/app_context.h"
#include "platform/result.h"

namespace corvane {

inline constexpr int kStartupFailureExit = 101;
inline constexpr size_t kContextThreadStack = 8u * 1024u * 1024u;

// Runs `build` on a new thread with an 8 MiB stack and waits for it. A
// thread that cannot start, or a `build` that throws, gives the failure
// message (the exception's own report has then already gone to stderr).
Result<std::unique_ptr<AppContext>> build_context_on_thread(std::function<AppContext()> build);

// Makes an exception that nothing catches (one thrown inside the event
// loop's callbacks included) end the process with exit code 101 after one
// report on standard error, not with an abort. `run` installs it first.
void exit_on_uncaught_exception();

[[noreturn]] void run(int argc, char** argv);

}  // namespace corvane
