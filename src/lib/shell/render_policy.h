// How the web view renders, chosen from what the machine's OpenGL offers.
//
// The page's welcome view animates continuously. Composited through a GPU,
// that is cheap; composited through a software rasteriser (llvmpipe,
// softpipe, swrast, SwiftShader, lavapipe, WARP...) every frame's layers are
// rasterised and blended on the CPU again, which costs several times what
// painting the page directly costs. So `choose_render_policy` picks GPU
// compositing only for a renderer that is hardware, and painting without
// compositing when the renderer is software, unknown (empty) or when there is
// no OpenGL at all (nothing found, `std::nullopt`). The decision is a pure
// function of the renderer string that the GL probe reads (GL_RENDERER).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvane {

enum class Compositing {
  gpu,   // accelerated compositing, always on
  none,  // the page is painted directly, without compositing layers
};

struct RenderPolicy {
  Compositing compositing = Compositing::none;
  // Why, in a few words (for diagnostics).
  std::string_view reason;
};

// True when `renderer` names a CPU rasteriser (letter case ignored).
bool is_software_renderer(std::string_view renderer);

RenderPolicy choose_render_policy(const std::optional<std::string>& gl_renderer);

}  // namespace corvane
