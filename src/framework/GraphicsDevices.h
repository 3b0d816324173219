#pragma once

#include <filesystem>

namespace korvex::framework {

/// Whether the machine shows a graphics device that OpenGL could drive. False only where OpenGL can be nothing but
/// a rasterizer on the processor, so asking OpenGL itself (which loads the whole driver stack) can be skipped.
bool mayHaveGraphicsDevice();

/// The same question asked of a device folder laid out as /dev is on Linux: a DRM card or render node, or the
/// control node of NVIDIA's own driver.
bool hasGraphicsDeviceNode(const std::filesystem::path& devices);

} // namespace korvex::framework
