/*
 * Checks two ways of judging the graphics hardware: by the renderer name and by the device nodes
 * in a folder. Both tests walk a table of inputs and expected answers; the second builds each
 * folder on disk first, so no real device is needed.
 */
#include "framework/GraphicsBackend.h"
#include "framework/GraphicsDevices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

using korvex::framework::isSoftwareRenderer;

TEST(GraphicsBackend, TellsEmulatedGraphicsCardsFromRealOnes) {
    // Case does not matter, and a mention of LLVM is not enough: the Radeon row contains it and
    // still counts as real. An empty name is not taken for software.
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

TEST(GraphicsBackend, SeesAGraphicsDeviceByItsDeviceNodes) {
    using korvex::framework::hasGraphicsDeviceNode;
    namespace fs = std::filesystem;
    // A trailing slash marks a folder to create, other names become files. An empty dri folder, or
    // one holding just by-path, is no device.
    const std::vector<std::pair<std::vector<const char*>, bool>> cases{
        {{}, false},
        {{"dri/"}, false},
        {{"dri/by-path/"}, false},
        {{"dri/card0"}, true},
        {{"dri/renderD128"}, true},
        {{"nvidiactl"}, true},
        {{"null", "tty0"}, false},
    };
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path devices = fs::temp_directory_path() / ("korvex-devices-" + std::to_string(::getpid()));
    for (const auto& [nodes, present] : cases) {
        fs::remove_all(devices);
        fs::create_directories(devices);
        for (const std::string node : nodes) {
            if (node.ends_with('/'))
                fs::create_directories(devices / node);
            else {
                // The stream does not create missing folders, so dri must exist before dri/card0
                // is written.
                fs::create_directories((devices / node).parent_path());
                std::ofstream(devices / node).put('\n');
            }
        }
        EXPECT_EQ(hasGraphicsDeviceNode(devices), present) << (nodes.empty() ? "(empty)" : nodes.front());
        fs::remove_all(devices);
    }
}
