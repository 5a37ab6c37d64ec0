/*
 * Checks how prepare_render_environment handles WEBKIT_DISABLE_DMABUF_RENDERER: it is set to "1"
 * without compositing, left unset with GPU compositing, and a value already present is kept as it
 * is. The fixture clears the variable before and after each case, so every case starts and ends
 * without it.
 */
#include "lib/shell/web_view_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace corvane {
namespace {

// The variables the fixture clears; one set by the function but missing here would carry over from
// case to case.
constexpr const char* kVariables[] = {"WEBKIT_DISABLE_DMABUF_RENDERER"};

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// Each case starts from an environment without the variables and leaves none.
class RenderEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  static void clear() {
    for (const char* name : kVariables) unsetenv(name);
  }
};

TEST_F(RenderEnvironment, WithoutCompositingWebKitLeavesItsDmaBufRendererUnused) {
  prepare_render_environment({Compositing::none, "software OpenGL renderer"});
  EXPECT_EQ(env("WEBKIT_DISABLE_DMABUF_RENDERER"), "1");
}

TEST_F(RenderEnvironment, GpuCompositingKeepsTheDmaBufRenderer) {
  prepare_render_environment({Compositing::gpu, "hardware OpenGL renderer"});
  EXPECT_EQ(env("WEBKIT_DISABLE_DMABUF_RENDERER"), std::nullopt);
}

TEST_F(RenderEnvironment, TheUsersOwnSettingWins) {
  // The "0" differs from the "1" the function would write, so the check shows the value was kept.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "0", 1);
  prepare_render_environment({Compositing::none, "no OpenGL on this display"});
  EXPECT_EQ(env("WEBKIT_DISABLE_DMABUF_RENDERER"), "0");
}

}  // namespace
}  // namespace corvane
