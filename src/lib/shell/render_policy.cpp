#include "lib/shell/render_policy.h"

#include <algorithm>
#include <cctype>

namespace corvane {

namespace {

bool contains_ci(std::string_view text, std::string_view needle) {
  auto lower = [](unsigned char c) { return static_cast<char>(std::tolower(c)); };
  auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                        [&](char a, char b) { return lower(static_cast<unsigned char>(a)) == b; });
  return it != text.end();
}

// Lower-case fragments of the renderer strings of CPU rasterisers: Mesa's
// llvmpipe, softpipe and swrast (also under zink and in "Software
// Rasterizer"), Google's SwiftShader, Mesa's Vulkan lavapipe and Microsoft's
// WARP ("Microsoft Basic Render Driver", as seen through WSL's d3d12 driver).
constexpr std::string_view kSoftwareMarkers[] = {
    "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "lavapipe", "basic render driver",
};

}  // namespace

bool is_software_renderer(std::string_view renderer) {
  for (std::string_view marker : kSoftwareMarkers)
    if (contains_ci(renderer, marker)) return true;
  return false;
}

RenderPolicy choose_render_policy(const std::optional<std::string>& gl_renderer) {
  if (!gl_renderer) return {Compositing::none, "no OpenGL on this display"};
  if (gl_renderer->empty()) return {Compositing::none, "OpenGL names no renderer"};
  if (is_software_renderer(*gl_renderer)) return {Compositing::none, "software OpenGL renderer"};
  return {Compositing::gpu, "hardware OpenGL renderer"};
}

}  // namespace corvane
