#include "screen_sources/ScreenSources.h"

#include "screen_sources/ScreenSourceService.h"

namespace korvex::screen_sources {

// A service per call rather than a static one: it holds nothing but the factory, and no static object is then left
// for process exit to destroy while a command or a session might still be using it.
namespace {
ScreenSourceService platformService() {
    return ScreenSourceService(&openCaptureBackend);
}
} // namespace

CommandResult listScreenSources() {
    return platformService().listScreenSources();
}

CommandResult captureSourceThumbnail(const std::string& kind, std::uint64_t id) {
    return platformService().captureSourceThumbnail(kind, id);
}

CommandResult startScreenCapture(const std::string& kind, std::uint64_t id, std::uint32_t fps, Channel onEvent) {
    return platformService().startScreenCapture(kind, id, fps, std::move(onEvent));
}

void stopScreenCapture() {
    ScreenSourceService::stopScreenCapture();
}

} // namespace korvex::screen_sources
