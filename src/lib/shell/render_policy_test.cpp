#include "lib/shell/render_policy.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct Case {
  std::optional<std::string> renderer;
  Compositing expected;
};

// Renderer strings as drivers report them (GL_RENDERER).
TEST(RenderPolicy, CompositesOnlyOnHardwareRenderers) {
  const Case cases[] = {
      // Software: Mesa, under zink, Google, Microsoft (WSL), and letter case.
      {"llvmpipe (LLVM 15.0.6, 256 bits)", Compositing::none},
      {"softpipe", Compositing::none},
      {"Mesa DRI swrast", Compositing::none},
      {"Software Rasterizer", Compositing::none},
      {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", Compositing::none},
      {"zink Vulkan 1.3(Lavapipe)", Compositing::none},
      {"Google SwiftShader", Compositing::none},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
       Compositing::none},
      {"D3D12 (Microsoft Basic Render Driver)", Compositing::none},
      {"LLVMPIPE (LLVM 17.0.6, 128 bits)", Compositing::none},
      // Hardware, including virtual GPUs backed by the host's.
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", Compositing::gpu},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", Compositing::gpu},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", Compositing::gpu},
      {"virgl (NVIDIA GeForce GTX 1080/PCIe/SSE2)", Compositing::gpu},
      {"D3D12 (NVIDIA GeForce RTX 4070)", Compositing::gpu},
      {"Mali-G52 (Panfrost)", Compositing::gpu},
      // Nothing known: no GL at all, or a renderer without a name.
      {std::nullopt, Compositing::none},
      {"", Compositing::none},
  };
  for (const Case& c : cases) {
    RenderPolicy policy = choose_render_policy(c.renderer);
    EXPECT_EQ(policy.compositing, c.expected) << (c.renderer ? *c.renderer : "(no GL)");
    EXPECT_FALSE(policy.reason.empty());
  }
}

TEST(RenderPolicy, SoftwareMarkersMatchAnywhereInTheName) {
  EXPECT_TRUE(is_software_renderer("Gallium 0.4 on llvmpipe"));
  EXPECT_TRUE(is_software_renderer("SWRAST"));
  EXPECT_FALSE(is_software_renderer("llvm"));  // LLVM alone names a compiler, as in the AMD string
  EXPECT_FALSE(is_software_renderer(""));
}

}  // namespace
}  // namespace corvane
