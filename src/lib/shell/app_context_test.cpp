/*
 * Checks the compiled-in application context against its expected constants. It also covers the
 * two text parsers the context relies on, the start-up thread that builds the context, the exit
 * path for an exception that escapes, and the tray's menu and click rules. Each context test
 * builds a fresh context from the generated asset table and reads only the returned value, so the
 * tests share no state. The thread tests pass build_context_on_thread a lambda, so the builder it
 * runs can measure its own stack or fail on purpose.
 */
#include "lib/shell/app_context.h"

#include <pthread.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "lib/shell/run.h"
#include "lib/shell/tray_events.h"

namespace corvane {
namespace {

TEST(AppContext, IdentityWindowAndPackage) {
  AppContext ctx = build_app_context(embedded_assets());
  EXPECT_EQ(ctx.identity.product_name, "Corvane 2026");
  EXPECT_EQ(ctx.identity.version, "0.2.0");
  EXPECT_EQ(ctx.identity.identifier, "com.meridax.corvane");
  EXPECT_EQ(ctx.package.name, "Corvane 2026");
  EXPECT_EQ(ctx.package.version, (SemVer{0, 2, 0}));
  EXPECT_EQ(ctx.package.description, "Corvane \u2014 privacy software for Windows, macOS, and Linux");
  EXPECT_EQ(ctx.package.crate_name, "corvane-app");

  // ASSERT rather than EXPECT on the window count and the found pointer, because the checks that
  // follow dereference w.
  ASSERT_EQ(ctx.windows.size(), 1u);
  const WindowConfig* w = find_window(ctx, "main");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->url, "index.html");
  EXPECT_EQ(w->title, "Corvane 2026");
  EXPECT_EQ(w->width, 1180);
  EXPECT_EQ(w->height, 880);
  EXPECT_EQ(w->min_width, 960);
  EXPECT_EQ(w->min_height, 720);
  EXPECT_TRUE(w->center);
  EXPECT_EQ(w->background_color, (Rgba{245, 245, 247, 255}));
  EXPECT_TRUE(w->resizable && w->decorations && w->visible && w->focus);
  EXPECT_FALSE(w->fullscreen || w->maximized || w->always_on_top || w->skip_taskbar);

  EXPECT_EQ(ctx.build.dev_url.port, 1420);
  EXPECT_EQ(ctx.build.frontend_dist, "../dist");
  EXPECT_EQ(ctx.build.bundle_icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                      "icons/icon.icns", "icons/icon.ico"}));
  // The context keeps the address of the table it was given, so the two pointers compare equal.
  EXPECT_EQ(ctx.assets, &embedded_assets());
}

TEST(AppContext, DefaultIconIsAnOpaqueRedSquareWithAWhitePadlock) {
  AppContext ctx = build_app_context(embedded_assets());
  ASSERT_NE(ctx.default_icon, nullptr);
  const IconPixels& px = *ctx.default_icon;
  EXPECT_EQ(px.size(), 4096u);
  // Gives the address of pixel (x, y) in the top-to-bottom RGBA rows. For (2, 16) the offset is
  // (16*32+2)*4 = 2056, and the byte at index 3 past it is the alpha.
  auto at = [&](int x, int y) { return &px[static_cast<size_t>((y * 32 + x) * 4)]; };
  EXPECT_EQ(at(0, 0)[3], 0);  // rounded corner: transparent
  const uint8_t* edge = at(2, 16);
  EXPECT_EQ(edge[3], 255);
  EXPECT_GT(edge[0], 150);
  EXPECT_LT(edge[1], 60);  // red
  const uint8_t* body = at(12, 18);  // the padlock's body, left of the keyhole
  EXPECT_GT(body[0], 230);
  EXPECT_GT(body[1], 230);
  EXPECT_GT(body[2], 230);
}

TEST(AppContext, VersionAndAddressParsing) {
  EXPECT_EQ(parse_semver("0.2.0"), (SemVer{0, 2, 0}));
  EXPECT_EQ(parse_semver("10.20.30"), (SemVer{10, 20, 30}));
  // Each rejected form breaks one rule: empty text, too few or too many parts, a non-digit, a
  // leading zero, an empty part, or a sign.
  for (const char* bad : {"", "1", "1.2", "1.2.x", "01.2.3", "1..3", "1.2.3.4", "-1.2.3"})
    EXPECT_THROW(parse_semver(bad), std::invalid_argument) << bad;
  DevServer d = parse_dev_url("http://localhost:1420/");
  EXPECT_EQ(d.host, "localhost");
  EXPECT_EQ(d.port, 1420);
  EXPECT_EQ(d.path, "/");
  // The rejected addresses use another scheme, have no port, have no host, or have a port above
  // the 65535 that a uint16_t holds.
  for (const char* bad : {"https://localhost:1420/", "http://localhost/", "http://:1420/", "http://h:99999/"})
    EXPECT_THROW(parse_dev_url(bad), std::invalid_argument) << bad;
}

TEST(ContextThread, BuildsOnAThreadWithAnEightMebibyteStack) {
  size_t stack = 0;
  auto ctx = build_context_on_thread([&] {
    pthread_attr_t attr;
    // The builder measures the stack of whichever thread runs it, and the test then requires at
    // least kContextThreadStack bytes.
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    return build_app_context(embedded_assets());
  });
  ASSERT_TRUE(ctx.ok());
  EXPECT_EQ((*ctx)->identity.product_name, "Corvane 2026");
  EXPECT_GE(stack, kContextThreadStack);
}

TEST(ContextThread, AThrowingBuilderIsAFailure) {
  // Stderr is captured because the failure report must carry the thrown message, which is checked
  // below.
  testing::internal::CaptureStderr();
  auto ctx = build_context_on_thread([]() -> AppContext { throw std::runtime_error("boom"); });
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_FALSE(ctx.ok());
  EXPECT_EQ(ctx.error(), "creating the generated application context panicked");
  EXPECT_NE(err.find("boom"), std::string::npos);
}

// An exception escaping a callback of the event loop reaches std::terminate
// (it cannot unwind through the toolkit's C frames); the process must still
// end with the start-up failure code and a report, not abort.
TEST(ContextThreadDeathTest, AnUncaughtExceptionExitsWith101) {
  // The threadsafe style re-executes the test binary for the child, instead of forking a process
  // that already runs threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        exit_on_uncaught_exception();
        std::thread([] { throw std::runtime_error("escaped the loop"); }).join();
      },
      testing::ExitedWithCode(kStartupFailureExit), "panicked: escaped the loop");
}

TEST(TrayRules, Menu) {
  EXPECT_EQ(tray_menu_action("show"), TrayAction::show_main_window);
  EXPECT_EQ(tray_menu_action("scan"), TrayAction::show_main_window);
  EXPECT_EQ(tray_menu_action("quit"), TrayAction::quit);
  // Matching is exact: a different case, a trailing space, a prefix or the separator's id all map
  // to no action.
  for (const char* id : {"", "Show", "quit ", "sho", "separator"}) EXPECT_EQ(tray_menu_action(id), TrayAction::none);
  ASSERT_EQ(std::size(kTrayMenu), 4u);
  EXPECT_EQ(kTrayMenu[0].text, "Show Corvane");
  EXPECT_EQ(kTrayMenu[1].text, "Run new scan");
  // The third entry is the separator, recognised by its empty id.
  EXPECT_TRUE(kTrayMenu[2].id.empty());
  EXPECT_EQ(kTrayMenu[3].text, "Quit Corvane");
  EXPECT_EQ(std::string(kTrayTooltip), "Corvane 2026 \xE2\x80\x94 running");
}

TEST(TrayRules, OnlyALeftReleaseShowsTheWindow) {
  using K = TrayIconEvent::Kind;
  EXPECT_TRUE(icon_event_shows_window({K::click, MouseButton::left, ButtonState::up}));
  EXPECT_FALSE(icon_event_shows_window({K::click, MouseButton::left, ButtonState::down}));
  EXPECT_FALSE(icon_event_shows_window({K::click, MouseButton::right, ButtonState::up}));
  EXPECT_FALSE(icon_event_shows_window({K::click, MouseButton::middle, ButtonState::up}));
  EXPECT_FALSE(icon_event_shows_window({K::double_click, MouseButton::left, ButtonState::up}));
  for (K k : {K::enter, K::move, K::leave})
    EXPECT_FALSE(icon_event_shows_window({k, MouseButton::left, ButtonState::up}));
}

}  // namespace
}  // namespace corvane
