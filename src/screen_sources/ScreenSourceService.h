#pragma once

#include "common/Result.h"
#include "framework/CommandResult.h"
#include "screen_sources/CaptureBackend.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace korvex::screen_sources {

using framework::Channel;
using framework::CommandResult;

/// Windows that cannot be picked from the list: smaller than this on either side.
inline constexpr std::uint32_t kMinListedWindowSide = 80;
/// How long a start leaves the capture flag clear before setting it again.
inline constexpr std::chrono::milliseconds kRestartPause{80};
/// Threads that build a list's thumbnails, the calling one included (fewer on a machine with fewer cores): enough
/// to make a desktop of a dozen windows several times faster, few enough to leave cores to the rest of the host.
inline constexpr std::size_t kThumbnailThreads = 4;

/// The four screen-source commands, over whichever back end `open` connects. Each command opens its own back end:
/// commands run on the main thread and sessions on their own threads, so nothing display-related is shared and
/// nothing needs tearing down when the process ends.
class ScreenSourceService {
public:
    using BackendFactory = std::function<Result<std::unique_ptr<CaptureBackend>>()>;

    explicit ScreenSourceService(BackendFactory open);

    /// The monitors, then the windows a user could pick, each with a full-size PNG thumbnail (Base64). Blocks the
    /// calling thread until done; the thumbnails are encoded on up to kThumbnailThreads threads.
    CommandResult listScreenSources() const;
    /// The Base64 PNG of one monitor ("screen") or window ("window"), minimised and untitled windows included.
    CommandResult captureSourceThumbnail(const std::string& kind, std::uint64_t id) const;
    /// Ends any running session, then streams the source as JPEG frames on `onEvent`; answers null.
    CommandResult startScreenCapture(const std::string& kind, std::uint64_t id, std::uint32_t fps,
                                     framework::Channel onEvent) const;
    /// Clears the capture flag; the running session ends at its next check. Never fails.
    static void stopScreenCapture();

    /// Whether a window belongs in the list: not minimised, a title that is not blank, both sides at least 80.
    static bool isListed(const WindowInfo& window);

private:
    BackendFactory m_open;
};

} // namespace korvex::screen_sources
