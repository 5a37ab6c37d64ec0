// Runs work on the main thread, where every window, web-view and tray call
// must happen.
//
// `run_on_main` runs `fn` at once when called on the main thread (the
// process's first thread), else queues it to the default main context as an
// idle source that the loop runs. Safe from any thread.
#pragma once

#include <functional>

namespace corvane {

void run_on_main(std::function<void()> fn);

bool on_main_thread();

}  // namespace corvane
