// The desktop shell: the window "main", its web view, the tray and the
// native half of the page's bridge, on GTK 3 and WebKitGTK.
//
// `Shell` is assembled on the main thread before anything else (commands,
// options); `create_main_window` then takes the application context, after
// GTK is initialised. It lives until the process ends. It serves the embedded front end under
// app://localhost/, refuses every navigation and new window elsewhere,
// injects the bridge script (with the launch token) into the app's own top
// frame, and answers the page's calls: the program's commands through the
// dispatcher, the shell's own "plugin:" calls (events, window, opener, app
// information) through the permission grant. Answers and events reach the
// page on the main thread whichever thread produced them. Closing the window
// hides it; the tray icon and its menu bring it back or end the program.
// The web view composites on the GPU only where the display offers a
// hardware OpenGL renderer (render_policy.h, gl_probe.h); its context keeps
// website data in memory only (web_view_setup.h). With `automation` on,
// WebKitWebDriver may drive the web view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lib/app_handle.h"
#include "lib/dispatcher.h"
#include "lib/shell/app_context.h"
#include "lib/shell/gl_probe.h"
#include "lib/shell/tray_events.h"
#include "lib/task_runtime.h"
#include "platform/result.h"

namespace corvane {

struct ShellOptions {
  bool automation = false;
};

// The name the app reports to WebKitWebDriver (its browserName).
inline constexpr char kAutomationName[] = "corvane";

class Shell {
 public:
  Shell(CommandTable commands, ShellOptions options);
  ~Shell();
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Creates the window "main" from the configuration of `ctx` (kept for the
  // shell's life), shown, with the page "index.html" loading, rendered as
  // the answer of `gl_probe` calls for.
  Result<Unit> create_main_window(const AppContext& ctx, GlProbe& gl_probe);

  // Builds the tray icon and its menu.
  Result<Unit> setup_tray();

  // Show, unminimize, focus; does nothing without a main window.
  void show_main_window();
  void handle_tray_menu_event(std::string_view id);
  void handle_tray_icon_event(const TrayIconEvent& event);

  // Ends the event loop; `exit_code()` then tells the code to exit with.
  void request_exit(int code);
  int exit_code() const { return exit_code_; }

  // The application handle given to command bodies (any thread).
  std::shared_ptr<AppHandle> app() const { return app_; }

  // Main thread only: the window requests. Each gives an error text or nothing.
  std::optional<std::string> hide_window();
  std::optional<std::string> show_window();
  std::optional<std::string> focus_window();
  std::optional<std::string> unminimize_window();
  std::optional<std::string> start_window_drag();
  std::optional<std::string> toggle_maximize();
  bool has_main_window() const { return window_ != nullptr; }

  // Main thread only: sends one event to the page's listeners.
  void deliver_event(const std::string& event, const std::string& payload_json);

  // Main thread only: destroys the tray icon and the window (before exit).
  void tear_down();

 private:
  struct LastPress {
    guint button = 0;
    double x_root = 0, y_root = 0;
    guint32 time = 0;
  };

  void on_script_message(JSCValue* value, WebKitScriptMessageReply* reply);
  void handle_plugin_call(const std::string& cmd, const nlohmann::json& args, std::shared_ptr<Responder> responder);
  void on_automation_started(WebKitAutomationSession* session);

  static void on_app_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean on_script_message_signal(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*,
                                           gpointer self);
  static gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self);
  static void on_automation_started_signal(WebKitWebContext*, WebKitAutomationSession*, gpointer self);
  static WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer self);
  static void on_tray_popup_menu(GtkStatusIcon*, guint button, guint activate_time, gpointer self);
  static gboolean on_tray_button(GtkStatusIcon*, GdkEventButton*, gpointer self);
  static void on_menu_item_activate(GtkMenuItem*, gpointer self);

  const AppContext* ctx_ = nullptr;  // set by create_main_window
  ShellOptions options_;
  TaskRuntime runtime_;
  Dispatcher dispatcher_;
  std::string launch_token_;
  std::shared_ptr<AppHandle> app_;
  std::shared_ptr<Window> main_window_handle_;

  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitWebContext* web_context_ = nullptr;
  WebKitUserContentManager* content_manager_ = nullptr;
  GdkPixbuf* icon_ = nullptr;
  GtkStatusIcon* tray_ = nullptr;
  GtkWidget* tray_menu_ = nullptr;
  LastPress last_press_;
  // Listener ids of the current page, per event name (main thread only).
  std::map<std::string, std::set<uint32_t>> listeners_;
  int exit_code_ = 0;
  bool loop_running_ = false;

  friend int run_shell_loop(Shell& shell);
};

// Runs the GTK main loop until `request_exit`; returns the exit code.
int run_shell_loop(Shell& shell);

}  // namespace corvane
