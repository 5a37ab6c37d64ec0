#include "lib/shell/main_loop.h"

#include <unistd.h>

#include <glib.h>

namespace corvane {

namespace {

gboolean run_once(gpointer data) {
  (*static_cast<std::function<void()>*>(data))();
  return G_SOURCE_REMOVE;
}

void destroy(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

// The process's first thread runs GTK; its thread id equals the process id.
bool on_main_thread() { return gettid() == getpid(); }

void run_on_main(std::function<void()> fn) {
  if (on_main_thread()) {
    fn();
    return;
  }
  // Never acquire the context from another thread (g_main_context_invoke
  // would when the loop is not running): always queue.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_once, new std::function<void()>(std::move(fn)), destroy);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

}  // namespace corvane
