/*
 * Turns a tray menu item's id, or a tray icon event, into what the shell should do, using no
 * toolkit types.
 */
#include "lib/shell/tray_events.h"

namespace corvane {

TrayAction tray_menu_action(std::string_view id) {
  if (id == "show" || id == "scan") return TrayAction::show_main_window;
  if (id == "quit") return TrayAction::quit;
  // The separator's empty id falls through to here too.
  return TrayAction::none;
}

bool icon_event_shows_window(const TrayIconEvent& e) {
  return e.kind == TrayIconEvent::Kind::click && e.button == MouseButton::left && e.state == ButtonState::up;
}

}  // namespace corvane
