#pragma once

#include "common/Result.h"
#include "framework/Invoke.h"
#include "screen_sources/CaptureBackend.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace korvex::screen_sources {

/// The fixed bounds of the frame path.
inline constexpr std::uint32_t kMaxFramesPerSecond = 60;
inline constexpr std::uint32_t kMaxFrameSide = 960;
inline constexpr int kJpegQuality = 45;

/// Time between frames for a requested rate: 0 counts as 1 frame per second, anything above 60 as 60; whole
/// milliseconds, rounded down (12 gives 83 ms, 60 gives 16 ms).
std::chrono::milliseconds frameInterval(std::uint32_t fps);

/// {"event":"frame","data":{"b64":…,"width":…,"height":…}}
framework::Json frameEvent(std::string base64Jpeg, std::uint32_t width, std::uint32_t height);
/// The JSON text of frameEvent(encodeBase64(jpeg), width, height), byte for byte, written into `out` (replacing
/// what it held). Base64 needs no escaping, so the JSON library's character-by-character escaping of a 100 KB
/// string is skipped, and a stream that keeps `out` allocates nothing per frame.
void writeFrameEventText(std::span<const std::uint8_t> jpeg, std::uint32_t width, std::uint32_t height,
                         std::string& out);
/// {"event":"ended"}, without a data key.
framework::Json endedEvent();

/// One streaming session: a capture thread that takes pictures of the source at the frame interval, and an encoder
/// thread that scales, JPEG-encodes and sends them on the page's channel, joined by a one-picture FrameChannel.
///
/// Both threads are detached and own everything they use (the back end, the channel, the page's channel); the only
/// shared state is CaptureControl's. The encoder sends "ended" whenever the session ends: the capture flag cleared
/// or a later session begun, a capture failed, or the page's channel refused a frame.
class CaptureSession {
public:
    struct Settings {
        std::chrono::milliseconds interval{1000};
        std::uint32_t maxSide = kMaxFrameSide;
        int jpegQuality = kJpegQuality;
    };

    /// Starts both threads for the session numbered `session` (from CaptureControl::beginSession). Fails only when
    /// the system refuses a thread; if the encoder was already running it still ends and sends "ended".
    static Result<void> start(std::uint64_t session, std::unique_ptr<CaptureBackend> backend, CaptureSource source,
                              framework::Channel onEvent, Settings settings);
};

} // namespace korvex::screen_sources
