#include "screen_sources/CaptureSession.h"

#include "common/Base64.h"
#include "screen_sources/CaptureControl.h"
#include "screen_sources/FrameChannel.h"
#include "screen_sources/JpegEncoder.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace korvex::screen_sources {

namespace {

using Clock = CaptureControl::Clock;

void captureLoop(std::uint64_t session, std::unique_ptr<CaptureBackend> backend, const CaptureSource& source,
                 const std::shared_ptr<FrameChannel>& frames, std::chrono::milliseconds interval) {
    while (CaptureControl::isCurrent(session)) {
        const auto roundStarted = Clock::now();
        auto picture = backend->capture(source);
        if (!picture)
            break;
        // Waits while the encoder still has the previous picture waiting; false once the encoder has left.
        if (!frames->send(std::move(*picture)))
            break;
        // The round's own time (capture plus any wait for the encoder) counts against the interval. The sleep ends
        // early when the session stops, so a 1-fps session does not linger for a second after a stop.
        const auto next = roundStarted + interval;
        if (Clock::now() < next)
            CaptureControl::sleepUntil(session, next);
    }
    frames->closeSender();
    // `backend`, and with it the display connection, is destroyed on return, on this thread.
}

void encoderLoop(std::uint64_t session, const std::shared_ptr<FrameChannel>& frames, const framework::Channel& onEvent,
                 const CaptureSession::Settings& settings) {
    // Scales while it encodes (the JPEG is the one encodeJpeg makes of scaleToRgb's frame), and keeps its
    // compressor and buffers for the whole stream.
    FrameJpegEncoder encoder(settings.jpegQuality);
    std::string eventText; // kept across frames: a stream allocates nothing per frame
    while (CaptureControl::isCurrent(session)) {
        auto picture = frames->receive();
        if (!picture)
            break;
        const ScaledSize size = scaledSize(picture->width, picture->height, settings.maxSide);
        auto jpeg = encoder.encode(*picture, size);
        // The picture goes back (to the capture thread's pool of shared memory) as soon as it has been read.
        picture.reset();
        if (!jpeg)
            continue;
        writeFrameEventText(*jpeg, size.width, size.height, eventText);
        if (!CaptureControl::sendTextIfCurrent(session, onEvent, eventText))
            break;
    }
    // Whatever ended the session, the page learns it; a window that is gone just does not receive it.
    onEvent.send(endedEvent());
    frames->closeReceiver();
}

} // namespace

std::chrono::milliseconds frameInterval(std::uint32_t fps) {
    const std::uint32_t rate = fps == 0 ? 1 : std::min(fps, kMaxFramesPerSecond);
    return std::chrono::milliseconds(1000 / rate);
}

framework::Json frameEvent(std::string base64Jpeg, std::uint32_t width, std::uint32_t height) {
    framework::Json data = framework::Json::object();
    data["b64"] = std::move(base64Jpeg);
    data["width"] = width;
    data["height"] = height;
    return framework::Json{{"event", "frame"}, {"data", std::move(data)}};
}

void writeFrameEventText(std::span<const std::uint8_t> jpeg, std::uint32_t width, std::uint32_t height,
                         std::string& out) {
    // The JSON library writes an object's keys in sorted order; this text keeps that order so the two are the same.
    out.assign(R"({"data":{"b64":")");
    appendBase64(jpeg, out);
    out.append(R"(","height":)").append(std::to_string(height));
    out.append(R"(,"width":)").append(std::to_string(width));
    out.append(R"(},"event":"frame"})");
}

framework::Json endedEvent() {
    return framework::Json{{"event", "ended"}};
}

Result<void> CaptureSession::start(std::uint64_t session, std::unique_ptr<CaptureBackend> backend, CaptureSource source,
                                   framework::Channel onEvent, Settings settings) {
    auto frames = std::make_shared<FrameChannel>();

    // The encoder first: if the capture thread then cannot start, closing the sending end lets the encoder end the
    // session the usual way, with "ended" on the page's channel.
    try {
        std::thread([session, frames, onEvent = std::move(onEvent), settings] {
            encoderLoop(session, frames, onEvent, settings);
        }).detach();
    } catch (const std::system_error& e) {
        return Unexpected(std::string("Failed to start the frame encoder thread: ") + e.what());
    }
    try {
        std::thread([session, backend = std::move(backend), source = std::move(source), frames,
                     interval = settings.interval]() mutable {
            captureLoop(session, std::move(backend), source, frames, interval);
        }).detach();
    } catch (const std::system_error& e) {
        frames->closeSender();
        return Unexpected(std::string("Failed to start the capture thread: ") + e.what());
    }
    return {};
}

} // namespace korvex::screen_sources
