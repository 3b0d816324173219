#include "framework/GraphicsBackend.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using korvex::framework::isSoftwareRenderer;

TEST(GraphicsBackend, TellsEmulatedGraphicsCardsFromRealOnes) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"Mesa X11 Software Rasterizer", true},
        {"LLVMPIPE (LLVM 19.1.7, 256 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"virgl (Mesa)", false},
        {"", false},
    };
    for (const auto& [renderer, software] : cases)
        EXPECT_EQ(isSoftwareRenderer(renderer), software) << renderer;
}
