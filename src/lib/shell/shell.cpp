#include "lib/shell/shell.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "chromium/scan_progress.h"
#include "lib/json_text.h"
#include "lib/shell/bridge_script.h"
#include "lib/shell/launch_token.h"
#include "lib/shell/main_loop.h"
#include "lib/shell/page_message.h"
#include "lib/shell/permissions.h"
#include "lib/shell/web_view_setup.h"

namespace corvane {

namespace {

// Every window request returns this while `window_` is null: before the window exists or after
// `tear_down`.
constexpr char kNoWindow[] = "the main window does not exist";
// A driver that has not answered by then counts as no OpenGL.
constexpr std::chrono::milliseconds kGlProbeTimeout{2000};

// The application handle of the command bodies: events go to the page
// through the main loop; the main window is the shell's.
class ShellApp : public AppHandle {
 public:
  explicit ShellApp(Shell* shell) : shell_(shell) {}

  // The payload is checked before it is posted because `event_script` pastes it into script text.
  // The event name is copied into a std::string because the view could dangle by the time the main
  // loop runs the task. A nullopt result means the event was queued; it is dropped later if
  // nothing listens.
  std::optional<std::string> emit(std::string_view event, const std::string& payload_json) override {
    if (!nlohmann::json::accept(payload_json)) return std::string("event payload is not one JSON value");
    Shell* shell = shell_;
    run_on_main([shell, event = std::string(event), payload_json] { shell->deliver_event(event, payload_json); });
    return std::nullopt;
  }

  // `has_window_` is atomic because command bodies may ask from worker threads. It turns true only
  // at the end of `create_main_window`, so earlier calls get null.
  std::shared_ptr<Window> get_main_window() override { return has_window_ ? window_ : nullptr; }

  void set_window(std::shared_ptr<Window> w) {
    window_ = std::move(w);
    has_window_ = true;
  }

 private:
  Shell* shell_;
  std::shared_ptr<Window> window_;
  std::atomic<bool> has_window_{false};
};

// The window "main" as command bodies see it. Requests made on the main
// thread are carried out at once and report failures; from any other thread
// they are posted to the main loop and report nothing.
class MainWindowHandle : public Window {
 public:
  explicit MainWindowHandle(Shell* shell) : shell_(shell) {}

  // On the main thread this returns `hide_window`'s error. From another thread it returns nullopt
  // at once, even if the window is missing.
  std::optional<std::string> hide() override { return on_main([](Shell* s) { return s->hide_window(); }); }
  std::optional<std::string> start_drag() override {
    return on_main([](Shell* s) { return s->start_window_drag(); });
  }

 private:
  template <class F>
  std::optional<std::string> on_main(F f) {
    // `f` is copied into the posted task, so it must be copyable and hold no references to the
    // caller's locals.
    if (on_main_thread()) return f(shell_);
    Shell* s = shell_;
    run_on_main([s, f] { f(s); });
    return std::nullopt;
  }
  Shell* shell_;
};

// Answers one page call through its script-message reply, on the main
// thread. A call is answered at most once; one never answered is let go
// when the responder is dropped (the page's promise then rejects).
class PageResponder : public Responder {
 public:
  // The responder holds its own references, so the reply and the context stay valid for as long as
  // it may answer, from any thread.
  PageResponder(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

  // The last copy of the responder may go on a worker thread, so the references are released on
  // the main thread instead.
  ~PageResponder() override {
    WebKitScriptMessageReply* reply = reply_;
    JSCContext* context = context_;
    run_on_main([reply, context] {
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  }

  // `json_text` must be one JSON value, because `ok_envelope` puts it into {"ok": ...} without
  // parsing it.
  void resolve(std::string json_text) override { send(ok_envelope(json_text)); }
  void reject(std::string text) override { send(err_envelope(text)); }

 private:
  void send(std::string envelope) {
    // `exchange` returns the earlier value, so only the first answer goes out, even when two
    // threads answer at once; later ones are dropped.
    if (answered_.exchange(true)) return;
    // The posted task takes its own references, which keeps the reply alive after the responder is
    // destroyed.
    WebKitScriptMessageReply* reply = webkit_script_message_reply_ref(reply_);
    JSCContext* context = JSC_CONTEXT(g_object_ref(context_));
    run_on_main([reply, context, envelope = std::move(envelope)] {
      // The page gets the envelope as a string and parses it itself.
      JSCValue* value = jsc_value_new_string(context, envelope.c_str());
      webkit_script_message_reply_return_value(reply, value);
      g_object_unref(value);
      webkit_script_message_reply_unref(reply);
      g_object_unref(context);
    });
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::atomic<bool> answered_{false};
};

// Letters, digits and "-/:_" only, at least one character: "scan-progress" passes, while "a b" and
// "" fail.
bool valid_event_name(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
              c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<uint32_t> read_u32(const nlohmann::json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_number_integer()) return std::nullopt;
  // Accepts integers from 0 to 4294967295. For example, 8 gives 8, while -1, 4294967296, 1.5 and
  // "8" give nullopt.
  if (it->is_number_unsigned() ? it->get<uint64_t>() > 0xFFFFFFFFull
                               : (it->get<int64_t>() < 0 || it->get<int64_t>() > 0xFFFFFFFFll))
    return std::nullopt;
  // Reading as uint64_t also works for a signed non-negative value, and the range check above
  // makes the narrowing exact.
  return static_cast<uint32_t>(it->get<uint64_t>());
}

std::optional<std::string> read_string(const nlohmann::json& args, const char* key) {
  auto it = args.find(key);
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Resolves with null when there is no error; otherwise rejects with the error text and returns
// that text.
std::string answer_or_null(const std::optional<std::string>& error, Responder& r) {
  if (error) {
    r.reject(*error);
    return *error;
  }
  r.resolve("null");
  return {};
}

}  // namespace

Shell::Shell(CommandTable commands, ShellOptions options)
    : options_(options), dispatcher_(std::move(commands), runtime_), launch_token_(make_launch_token()) {
  auto app = std::make_shared<ShellApp>(this);
  // The same handle is given to every command invocation. `ShellApp` exposes it only once the
  // window exists.
  main_window_handle_ = std::make_shared<MainWindowHandle>(this);
  app_ = app;
}

Shell::~Shell() = default;

void Shell::tear_down() {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  if (tray_) {
    gtk_status_icon_set_visible(tray_, FALSE);
    g_object_unref(tray_);
    tray_ = nullptr;
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (tray_menu_) {
    gtk_widget_destroy(tray_menu_);
    tray_menu_ = nullptr;
  }
  if (window_) {
    // Destroying the window also destroys the web view inside it. Clearing `view_` stops
    // `deliver_event` from reaching the page.
    gtk_widget_destroy(window_);
    window_ = nullptr;
    view_ = nullptr;
  }
}

// ---- the window "main" -------------------------------------------------

Result<Unit> Shell::create_main_window(const AppContext& ctx, GlProbe& gl_probe) {
  // The context is kept as a pointer, so it must stay alive for as long as the shell handles
  // requests. The asset server, the plugin calls and automation all read it.
  ctx_ = &ctx;
  const WindowConfig* cfg = find_window(ctx, "main");
  if (!cfg) return fail("the configuration has no window \"main\"");

  // Which OpenGL the display offers decides how the page is rendered,
  // settled before the web context exists (its processes inherit it).
  RenderPolicy render_policy = choose_render_policy(gl_probe.result(kGlProbeTimeout));
  prepare_render_environment(render_policy);
  web_context_ = new_web_context(kWebViewTuning);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, "app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
  webkit_web_context_register_uri_scheme(web_context_, "app", &Shell::on_app_request, this, nullptr);
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(web_context_, "automation-started", G_CALLBACK(&Shell::on_automation_started_signal), this);
  }

  content_manager_ = webkit_user_content_manager_new();
  std::string script = bridge_script(launch_token_);
  const gchar* allow[] = {"app://localhost/*", nullptr};
  WebKitUserScript* user_script = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(content_manager_, user_script);
  webkit_user_script_unref(user_script);
  // The detailed signal name limits the handler to messages sent to `kMessageHandlerName`.
  std::string signal = std::string("script-message-with-reply-received::") + kMessageHandlerName;
  g_signal_connect(content_manager_, signal.c_str(), G_CALLBACK(&Shell::on_script_message_signal), this);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_, kMessageHandlerName,
                                                                              nullptr))
    return fail("cannot register the page's message handler");

  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_, "user-content-manager",
                                       content_manager_, "settings", settings, "is-controlled-by-automation",
                                       options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(settings);
  // The configured channels run from 0 to 255 and are scaled to 0..1. For example, 255 gives 1.0
  // and 128 about 0.502.
  GdkRGBA bg{cfg->background_color.r / 255.0, cfg->background_color.g / 255.0, cfg->background_color.b / 255.0,
             cfg->background_color.a / 255.0};
  webkit_web_view_set_background_color(view_, &bg);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&Shell::on_decide_policy), this);
  g_signal_connect(view_, "create", G_CALLBACK(&Shell::on_create), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&Shell::on_load_changed), this);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(&Shell::on_button_press), this);
  if (options_.automation) {
    // A driver that ends its session closes the page: the app then ends too.
    g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                       static_cast<Shell*>(self)->request_exit(0);
                     }),
                     this);
  }

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* win = GTK_WINDOW(window_);
  gtk_window_set_title(win, cfg->title.c_str());
  gtk_window_set_default_size(win, cfg->width, cfg->height);
  GdkGeometry hints{};
  hints.min_width = cfg->min_width;
  hints.min_height = cfg->min_height;
  gtk_window_set_geometry_hints(win, nullptr, &hints, GDK_HINT_MIN_SIZE);
  if (cfg->center) gtk_window_set_position(win, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(win, cfg->resizable);
  gtk_window_set_decorated(win, cfg->decorations);
  gtk_window_set_skip_taskbar_hint(win, cfg->skip_taskbar);
  gtk_window_set_keep_above(win, cfg->always_on_top);
  // The pixbuf uses the context's RGBA bytes in place, with no free function and rows of size*4
  // bytes. `ctx_->default_icon` must therefore outlive `icon_`.
  icon_ = gdk_pixbuf_new_from_data(ctx_->default_icon->data(), GDK_COLORSPACE_RGB, TRUE, 8, kDefaultIconSize,
                                   kDefaultIconSize, kDefaultIconSize * 4, nullptr, nullptr);
  gtk_window_set_icon(win, icon_);
  gtk_window_set_default_icon(icon_);
  g_signal_connect(window_, "delete-event", G_CALLBACK(&Shell::on_delete_event), this);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  // The render policy goes onto the view's settings before the first page load.
  apply_render_policy(webkit_web_view_get_settings(view_), render_policy);
  std::string url = std::string(kAppOrigin) + "/" + cfg->url;
  webkit_web_view_load_uri(view_, url.c_str());
  if (cfg->visible) {
    gtk_widget_show_all(window_);
    if (cfg->focus) gtk_window_present(win);
  } else {
    // A hidden window still gets its view shown, so a later `show_main_window` shows the window
    // complete.
    gtk_widget_show(GTK_WIDGET(view_));
  }
  // Done last, so `get_main_window` stays null if any earlier step failed.
  std::static_pointer_cast<ShellApp>(app_)->set_window(main_window_handle_);
  return Unit{};
}

gboolean Shell::on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
  // A close request: refuse it and hide the window instead.
  static_cast<Shell*>(self)->hide_window();
  // TRUE stops GTK's default handling, so the window is not destroyed and the app keeps running in
  // the tray.
  return TRUE;
}

std::optional<std::string> Shell::hide_window() {
  if (!window_) return std::string(kNoWindow);
  gtk_widget_hide(window_);
  return std::nullopt;
}

std::optional<std::string> Shell::show_window() {
  if (!window_) return std::string(kNoWindow);
  gtk_widget_show(window_);
  return std::nullopt;
}

std::optional<std::string> Shell::unminimize_window() {
  if (!window_) return std::string(kNoWindow);
  gtk_window_deiconify(GTK_WINDOW(window_));
  return std::nullopt;
}

std::optional<std::string> Shell::focus_window() {
  if (!window_) return std::string(kNoWindow);
  // Uses the time of the event being handled, or the current time when no event is being handled.
  gtk_window_present_with_time(GTK_WINDOW(window_), gtk_get_current_event_time());
  return std::nullopt;
}

std::optional<std::string> Shell::toggle_maximize() {
  if (!window_) return std::string(kNoWindow);
  GtkWindow* win = GTK_WINDOW(window_);
  if (gtk_window_is_maximized(win))
    gtk_window_unmaximize(win);
  else
    gtk_window_maximize(win);
  return std::nullopt;
}

gboolean Shell::on_button_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  // Remembered for a window drag that the page asks for after this press.
  auto* s = static_cast<Shell*>(self);
  // Records every button, so `last_press_.button` is 1 only when the latest press was with the
  // primary button. FALSE lets the page get the click as well.
  s->last_press_ = LastPress{event->button, event->x_root, event->y_root, event->time};
  return FALSE;
}

std::optional<std::string> Shell::start_window_drag() {
  if (!window_) return std::string(kNoWindow);
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (!gtk_widget_get_visible(window_) || !gdk_window) return std::string("the window is not shown");
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  GdkModifierType buttons = static_cast<GdkModifierType>(0);
  gdk_window_get_device_position(gdk_window, pointer, nullptr, nullptr, &buttons);
  // The move follows the pointer while the primary button stays down. A
  // request that arrives after the button came up (a slow page) would start
  // a move that follows the pointer until the next click: there is nothing
  // to follow, so nothing starts.
  if (!(buttons & GDK_BUTTON1_MASK)) return std::nullopt;
  // The move starts from where the press was, so that the grabbed spot stays
  // under the pointer even when the page asked late; without a press seen,
  // from where the pointer is.
  gint x = 0, y = 0;
  guint32 time = GDK_CURRENT_TIME;
  if (last_press_.button == 1) {
    // Root coordinates are doubles and are truncated; 512.7 becomes 512.
    x = static_cast<gint>(last_press_.x_root);
    y = static_cast<gint>(last_press_.y_root);
    time = last_press_.time;
  } else {
    gdk_device_get_position(pointer, nullptr, &x, &y);
  }
  gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, x, y, time);
  return std::nullopt;
}

void Shell::show_main_window() {
  // Without a window nothing is done and nothing is reported.
  if (!window_) return;
  // Each request is sent even when an earlier one failed.
  show_window();
  unminimize_window();
  focus_window();
}

// ---- the embedded front end and the navigation rule -------------------

void Shell::on_app_request(WebKitURISchemeRequest* request, gpointer self) {
  auto* s = static_cast<Shell*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const char* path = webkit_uri_scheme_request_get_path(request);
  std::string prefix = std::string(kAppOrigin) + "/";
  std::optional<std::vector<uint8_t>> body;
  std::string key;
  if (uri && path && std::strncmp(uri, prefix.c_str(), prefix.size()) == 0) {
    char* unescaped = g_uri_unescape_string(path, nullptr);
    if (unescaped) {
      // The key is the request path with percent escapes decoded, so "%20" becomes a space.
      key = unescaped;
      g_free(unescaped);
      body = get_embedded_asset(*s->ctx_->assets, key);
    }
  }
  GBytes* bytes;
  int status;
  std::string type;
  if (body) {
    size_t size = body->size();
    // The asset is moved to the heap, and GBytes frees it when its last reference goes. This keeps
    // the data alive while WebKit reads the stream after this function returns.
    auto* owned = new std::vector<uint8_t>(std::move(*body));
    bytes = g_bytes_new_with_free_func(
        owned->data(), size, [](gpointer p) { delete static_cast<std::vector<uint8_t>*>(p); }, owned);
    status = 200;
    type = std::string(content_type_for(key));
  } else {
    static const char kNotFound[] = "not found";
    bytes = g_bytes_new_static(kNotFound, sizeof kNotFound - 1);
    status = 404;
    type = "text/plain";
  }
  // The length is read before `g_bytes_unref`; the stream keeps its own reference to the bytes.
  gsize length = g_bytes_get_size(bytes);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  g_object_unref(stream);
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), status == 200 ? "OK" : "Not Found");
  webkit_uri_scheme_response_set_content_type(response, type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  // "no-store" keeps responses out of the cache, so every load is served again from the embedded
  // assets.
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

gboolean Shell::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action =
          webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      // TRUE with `ignore` stops the navigation; FALSE lets WebKit go on with its default
      // handling.
      if (!uri || !navigation_allowed(uri)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // Every request for a new window is refused, whatever its URL.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      // Nothing is ever downloaded: what cannot be shown is dropped.
      auto* r = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      if (!webkit_response_policy_decision_is_mime_type_supported(r)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

// Returning null means no new web view is ever created.
GtkWidget* Shell::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

void Shell::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // A new document has no listeners yet.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<Shell*>(self)->listeners_.clear();
}

// ---- the page's calls ----------------------------------------------------

gboolean Shell::on_script_message_signal(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                         gpointer self) {
  static_cast<Shell*>(self)->on_script_message(value, reply);
  // TRUE tells WebKit that this handler answers the reply, either at once or later through the
  // responder.
  return TRUE;
}

void Shell::on_script_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  if (!jsc_value_is_string(value)) {
    // Refusals are returned as error messages before any command runs. A command's own rejection
    // instead goes back as an {"err": ...} value.
    webkit_script_message_reply_return_error_message(reply, (std::string(kRefusedPrefix) + "malformed message").c_str());
    return;
  }
  char* text = jsc_value_to_string(value);
  // A null conversion is treated as empty text, which `parse_page_call` refuses.
  auto parsed = parse_page_call(text ? text : "", launch_token_);
  g_free(text);
  if (!parsed.ok()) {
    webkit_script_message_reply_return_error_message(reply, parsed.error().reason.c_str());
    return;
  }
  PageCall call = std::move(parsed.value());
  // The responder is shared so that a command body or a worker thread can keep it and answer
  // later.
  auto responder = std::make_shared<PageResponder>(reply, jsc_value_get_context(value));
  // "plugin:" calls are handled only here and never reach the dispatcher, not even when the name
  // is not granted.
  if (is_plugin_call(call.cmd)) {
    handle_plugin_call(call.cmd, call.args, responder);
    return;
  }
  Invocation inv{call.cmd, std::move(call.args), app_, main_window_handle_, responder};
  // `invoke_handler` returning false means no command has that name.
  if (!dispatcher_.invoke_handler(std::move(inv))) responder->reject(not_found_text(call.cmd));
}

void Shell::handle_plugin_call(const std::string& cmd, const nlohmann::json& args,
                               std::shared_ptr<Responder> responder) {
  Responder& r = *responder;
  // This hook is checked before the grant and is absent from it, so it exists only when the shell
  // was started with `--automation`.
  if (options_.automation && cmd == "plugin:e2e|emit_progress") {
    // Test hook (automation only): events sent from a worker thread, then
    // the answer, all through the main loop in that order.
    uint32_t count = read_u32(args, "count").value_or(1);
    std::shared_ptr<AppHandle> app = app_;
    // Progress events go through `emit`, which posts each one to the main loop before the answer
    // is posted. The page therefore sees them in that order.
    runtime_.spawn([app, count, responder](uint64_t) {
      for (uint32_t i = 1; i <= count; ++i)
        send_progress(app.get(), progress_active(kStageBrowsers, "fixture " + std::to_string(i),
                                                 "/fixture/" + std::to_string(i)));
      responder->resolve("null");
    });
    return;
  }
  // The window label is fixed as "main" because the shell has only that window.
  if (!plugin_call_allowed(ctx_->grant, "main", cmd)) {
    r.reject(not_allowed_text(cmd));
    return;
  }
  // `json_quote` makes a JSON string value, as `resolve` requires.
  if (cmd == "plugin:app|name") return r.resolve(json_quote(ctx_->package.name));
  if (cmd == "plugin:app|version") return r.resolve(json_quote(ctx_->identity.version));
  if (cmd == "plugin:app|identifier") return r.resolve(json_quote(ctx_->identity.identifier));
  if (cmd == "plugin:event|listen") {
    auto event = read_string(args, "event");
    auto handler = read_u32(args, "handler");
    if (!event || !valid_event_name(*event)) return r.reject("invalid args `event` for command `listen`");
    if (!handler) return r.reject("invalid args `handler` for command `listen`");
    // Handler ids are kept per event name in a set, so listening twice with the same id has no
    // extra effect. The answer is the id as a JSON number, e.g. "7".
    listeners_[*event].insert(*handler);
    return r.resolve(std::to_string(*handler));
  }
  if (cmd == "plugin:event|unlisten") {
    auto event = read_string(args, "event");
    auto id = read_u32(args, "eventId");
    if (!event) return r.reject("invalid args `event` for command `unlisten`");
    if (!id) return r.reject("invalid args `eventId` for command `unlisten`");
    auto it = listeners_.find(*event);
    if (it != listeners_.end()) {
      it->second.erase(*id);
      // Empty sets are removed so that `deliver_event` finds no entry. Unlistening an id that is
      // not registered still resolves with null.
      if (it->second.empty()) listeners_.erase(it);
    }
    return r.resolve("null");
  }
  // Each window request resolves with null, or rejects with `kNoWindow` or the drag's "not shown"
  // text.
  if (cmd == "plugin:window|hide") return (void)answer_or_null(hide_window(), r);
  if (cmd == "plugin:window|show") return (void)answer_or_null(show_window(), r);
  if (cmd == "plugin:window|set_focus") return (void)answer_or_null(focus_window(), r);
  if (cmd == "plugin:window|unminimize") return (void)answer_or_null(unminimize_window(), r);
  if (cmd == "plugin:window|start_dragging") return (void)answer_or_null(start_window_drag(), r);
  if (cmd == "plugin:window|internal_toggle_maximize") return (void)answer_or_null(toggle_maximize(), r);
  if (cmd == "plugin:opener|open_url") {
    auto url = read_string(args, "url");
    if (!url) return r.reject("invalid args `url` for command `open_url`");
    // The check uses the grant's opener patterns, lower-casing only the scheme.
    if (!opener_url_allowed(ctx_->grant, *url)) return r.reject("Not allowed to open url " + *url);
    // The desktop's default handler, started without a shell.
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url->c_str(), nullptr, &error)) {
      std::string message = error ? error->message : "cannot open the address";
      g_clear_error(&error);
      return r.reject(message);
    }
    return r.resolve("null");
  }
  // Reached only by a name that is granted but has no branch above; it is refused like an
  // ungranted name.
  r.reject(not_allowed_text(cmd));
}

void Shell::deliver_event(const std::string& event, const std::string& payload_json) {
  auto it = listeners_.find(event);
  // Runs on the main thread. Nothing is sent without a view or without at least one listener for
  // this exact name.
  if (!view_ || it == listeners_.end() || it->second.empty()) return;
  std::string script = event_script(event, payload_json);
  // One script per event, however many handlers listen, without waiting for a result.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

// ---- automation ------------------------------------------------------------

void Shell::on_automation_started_signal(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
  static_cast<Shell*>(self)->on_automation_started(session);
}

void Shell::on_automation_started(WebKitAutomationSession* session) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kAutomationName);
  // The session is told the package's version as its three numbers.
  webkit_application_info_set_version(info, static_cast<guint64>(ctx_->package.version.major),
                                      static_cast<guint64>(ctx_->package.version.minor),
                                      static_cast<guint64>(ctx_->package.version.patch));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(&Shell::on_automation_create_web_view), this);
}

WebKitWebView* Shell::on_automation_create_web_view(WebKitAutomationSession*, gpointer self) {
  // The session drives the one window the app has.
  auto* s = static_cast<Shell*>(self);
  // The window is shown first, then the existing view is handed to the session; no second view is
  // made.
  s->show_main_window();
  return s->view_;
}

// ---- tray -------------------------------------------------------------------

Result<Unit> Shell::setup_tray() {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* menu = gtk_menu_new();
  // An entry with an empty id becomes a separator with no handler.
  for (const TrayMenuEntry& e : kTrayMenu) {
    GtkWidget* item;
    if (e.id.empty()) {
      item = gtk_separator_menu_item_new();
    } else {
      item = gtk_menu_item_new_with_label(std::string(e.text).c_str());
      gtk_widget_set_sensitive(item, TRUE);
      // Only the id's pointer is stored. `on_menu_item_activate` reads it back as a C string, so
      // each id's storage must stay alive and end in a zero byte.
      g_object_set_data(G_OBJECT(item), "cv-id", const_cast<char*>(e.id.data()));
      g_signal_connect(item, "activate", G_CALLBACK(&Shell::on_menu_item_activate), this);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  gtk_widget_show_all(menu);
  // `ref_sink` makes the shell the owner of the menu, and `tear_down` destroys it.
  tray_menu_ = GTK_WIDGET(g_object_ref_sink(menu));

  // The tray has no picture to show without the default window icon.
  if (!icon_) throw std::runtime_error("no default icon");
  // The tray gets its own copy of the icon, and the local reference is dropped once the status
  // icon holds it.
  GdkPixbuf* image = gdk_pixbuf_copy(icon_);
  tray_ = gtk_status_icon_new_from_pixbuf(image);
  g_object_unref(image);
  if (!tray_) return fail("cannot create the tray icon");
  gtk_status_icon_set_name(tray_, kTrayId);
  gtk_status_icon_set_tooltip_text(tray_, kTrayTooltip);
  // The menu opens on the context click only ("popup-menu"); a left click is
  // handled on release and never opens it.
  g_signal_connect(tray_, "popup-menu", G_CALLBACK(&Shell::on_tray_popup_menu), this);
  // Presses and releases go through one handler, and the event type tells them apart.
  g_signal_connect(tray_, "button-press-event", G_CALLBACK(&Shell::on_tray_button), this);
  g_signal_connect(tray_, "button-release-event", G_CALLBACK(&Shell::on_tray_button), this);
  gtk_status_icon_set_visible(tray_, TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  return Unit{};
}

void Shell::on_tray_popup_menu(GtkStatusIcon* icon, guint button, guint activate_time, gpointer self) {
  auto* s = static_cast<Shell*>(self);
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_menu_popup(GTK_MENU(s->tray_menu_), nullptr, nullptr, gtk_status_icon_position_menu, icon, button,
                 activate_time);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

gboolean Shell::on_tray_button(GtkStatusIcon*, GdkEventButton* event, gpointer self) {
  TrayIconEvent e;
  // Double and triple presses count as a double click, and every other type as a click. A release
  // is marked up, everything else down.
  e.kind = event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS ? TrayIconEvent::Kind::double_click
                                                                                 : TrayIconEvent::Kind::click;
  // GDK numbers the buttons 1 left, 2 middle and 3 right; any other number is "other".
  e.button = event->button == 1   ? MouseButton::left
             : event->button == 3 ? MouseButton::right
             : event->button == 2 ? MouseButton::middle
                                  : MouseButton::other;
  e.state = event->type == GDK_BUTTON_RELEASE ? ButtonState::up : ButtonState::down;
  static_cast<Shell*>(self)->handle_tray_icon_event(e);
  // Let the icon go on with its own handling (the context menu on a press).
  return FALSE;
}

void Shell::on_menu_item_activate(GtkMenuItem* item, gpointer self) {
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), "cv-id"));
  // An item without an id is passed on as "".
  static_cast<Shell*>(self)->handle_tray_menu_event(id ? id : "");
}

void Shell::handle_tray_menu_event(std::string_view id) {
  switch (tray_menu_action(id)) {
    case TrayAction::show_main_window:
      show_main_window();
      break;
    case TrayAction::quit:
      request_exit(0);
      break;
    case TrayAction::none:
      break;
  }
}

void Shell::handle_tray_icon_event(const TrayIconEvent& event) {
  if (icon_event_shows_window(event)) show_main_window();
}

// ---- the loop ----------------------------------------------------------------

void Shell::request_exit(int code) {
  // The code is stored first, so `run_shell_loop` returns it after `gtk_main_quit` ends the loop.
  exit_code_ = code;
  if (loop_running_) {
    gtk_main_quit();
    return;
  }
  // No loop to end: leave at once.
  std::fflush(nullptr);
  // Without a running loop the process ends at once, skipping `tear_down` and the folder clean-up
  // in `run`.
  _exit(code);
}

int run_shell_loop(Shell& shell) {
  // `loop_running_` is true only while `gtk_main` runs, which tells `request_exit` whether a loop
  // can be ended.
  shell.loop_running_ = true;
  gtk_main();
  shell.loop_running_ = false;
  return shell.exit_code_;
}

}  // namespace corvane
