#pragma once

#include "framework/CommandResult.h"

#include <cstdint>
#include <string>

// The host's screen-source commands over this platform's display: monitors and windows with their pictures, and
// streaming one of them as JPEG frames. The back end is chosen at build time (CaptureBackend_<platform>.cpp); the
// host's command table calls these as its bodies.
namespace korvex::screen_sources {

using framework::Channel;
using framework::CommandResult;

CommandResult listScreenSources();
CommandResult captureSourceThumbnail(const std::string& kind, std::uint64_t id);
CommandResult startScreenCapture(const std::string& kind, std::uint64_t id, std::uint32_t fps, Channel onEvent);
void stopScreenCapture();

} // namespace korvex::screen_sources
