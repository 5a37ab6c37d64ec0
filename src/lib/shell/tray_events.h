// The tray's rules, apart from the toolkit.
//
// The menu: "show" ("Show Corvane"), "scan" ("Run new scan"), a separator,
// "quit" ("Quit Corvane"). `tray_menu_action` maps a chosen item's id to
// what happens: show the main window for "show" and "scan", exit with code 0
// for "quit", nothing for any other id. `icon_event_shows_window` is true
// only for a click with the left button at the moment it is released.
#pragma once

#include <string_view>

namespace corvane {

inline constexpr char kTrayId[] = "cv-main";
inline constexpr char kTrayTooltip[] = "Corvane 2026 \u2014 running";

struct TrayMenuEntry {
  std::string_view id;  // empty for the separator
  std::string_view text;
};

inline constexpr TrayMenuEntry kTrayMenu[] = {
    {"show", "Show Corvane"},
    {"scan", "Run new scan"},
    {"", ""},
    {"quit", "Quit Corvane"},
};

enum class TrayAction { none, show_main_window, quit };

TrayAction tray_menu_action(std::string_view id);

enum class MouseButton { left, right, middle, other };
enum class ButtonState { down, up };

struct TrayIconEvent {
  enum class Kind { click, double_click, enter, move, leave } kind = Kind::click;
  MouseButton button = MouseButton::left;
  ButtonState state = ButtonState::up;
};

bool icon_event_shows_window(const TrayIconEvent& e);

}  // namespace corvane
