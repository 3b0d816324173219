#pragma once

// A scripted capture back end: given monitors and windows, solid-colour pictures, and failures on request. What it
// is asked, and whether it still exists, is recorded in a probe that outlives it, so a test can see that a session's
// capture thread (which owns its back end) has ended.

#include "SourceBuilders.h"
#include "TestImages.h"
#include "screen_sources/CaptureBackend.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

namespace korvex::screen_sources::test {

struct FakeProbe {
    std::mutex mutex;
    std::condition_variable changed;
    int opened = 0;
    int destroyed = 0;
    int captures = 0;
    int oneOffHints = 0; ///< preferOneOffCaptures calls
    int mostAtOnce = 0;  ///< the most captures that were ever in progress together
    int inProgress = 0;

    void bump(int FakeProbe::*counter) {
        {
            std::lock_guard lock(mutex);
            ++(this->*counter);
        }
        changed.notify_all();
    }
    /// Waits (bounded, so a broken build fails instead of hanging) until every back end opened so far is gone.
    bool waitAllDestroyed(std::chrono::seconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [this] { return destroyed == opened; });
    }
    bool waitCaptures(int count, std::chrono::seconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return captures >= count; });
    }
};

/// Holds captures of one source until the test lets them through, to catch a session in the middle of a round.
struct CaptureGate {
    std::mutex mutex;
    std::condition_variable changed;
    int permits = 0;
    bool open = false;

    void allow(int count) {
        {
            std::lock_guard lock(mutex);
            permits += count;
        }
        changed.notify_all();
    }
    void openForGood() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
    void pass() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return open || permits > 0; });
        if (!open)
            --permits;
    }
};

struct FakeScript {
    std::vector<MonitorInfo> monitors;
    std::vector<WindowInfo> windows;
    std::map<std::uint32_t, std::uint32_t> colours; ///< source id -> 0xRRGGBB (default grey)
    std::optional<std::string> monitorListError;
    std::optional<std::string> windowListError;
    std::optional<std::string> openError;
    std::map<std::uint32_t, std::string> captureErrors; ///< source id -> the library's text
    int failCaptureFrom = 0;                            ///< the n-th capture (1-based) and later fail; 0: never
    int emptyCaptures = 0;                              ///< the first n captures give an empty picture
    std::shared_ptr<CaptureGate> gate;                  ///< when set, captures of `gatedSource` wait on it
    std::uint32_t gatedSource = 0;
};

class FakeBackend final : public CaptureBackend {
public:
    FakeBackend(FakeScript script, std::shared_ptr<FakeProbe> probe)
        : m_script(std::move(script)), m_probe(std::move(probe)) {
        m_probe->bump(&FakeProbe::opened);
    }
    ~FakeBackend() override { m_probe->bump(&FakeProbe::destroyed); }

    Result<std::vector<MonitorInfo>> listMonitors() override {
        if (m_script.monitorListError)
            return Unexpected(*m_script.monitorListError);
        return m_script.monitors;
    }
    Result<std::vector<WindowInfo>> listWindows() override {
        if (m_script.windowListError)
            return Unexpected(*m_script.windowListError);
        return m_script.windows;
    }
    void preferOneOffCaptures() override { m_probe->bump(&FakeProbe::oneOffHints); }

    Result<Picture> capture(const CaptureSource& source) override {
        // A back end serves one thread at a time: a second capture starting before the first returns is a bug in
        // the caller, which the probe shows.
        {
            std::lock_guard lock(m_probe->mutex);
            m_probe->mostAtOnce = std::max(m_probe->mostAtOnce, ++m_probe->inProgress);
        }
        struct Leave {
            FakeProbe& probe;
            ~Leave() {
                std::lock_guard lock(probe.mutex);
                --probe.inProgress;
            }
        } leave{*m_probe};
        m_probe->bump(&FakeProbe::captures);
        ++m_count;
        std::uint32_t id = 0, width = 0, height = 0;
        if (const auto* m = std::get_if<MonitorInfo>(&source))
            id = m->id, width = m->width, height = m->height;
        else if (const auto* w = std::get_if<WindowInfo>(&source))
            id = w->id, width = w->width, height = w->height;
        if (m_script.gate && id == m_script.gatedSource)
            m_script.gate->pass();
        if (const auto it = m_script.captureErrors.find(id); it != m_script.captureErrors.end())
            return Unexpected(it->second);
        if (m_script.failCaptureFrom && m_count >= m_script.failCaptureFrom)
            return Unexpected(std::string("capture failed on purpose"));
        if (m_count <= m_script.emptyCaptures)
            return Picture{};
        const auto colour = m_script.colours.count(id) ? m_script.colours.at(id) : 0x808080u;
        return solidPicture(width, height, colour);
    }

private:
    FakeScript m_script;
    std::shared_ptr<FakeProbe> m_probe;
    int m_count = 0;
};

/// A back-end factory over a script, as ScreenSourceService takes it.
inline std::function<Result<std::unique_ptr<CaptureBackend>>()> fakeFactory(FakeScript script,
                                                                            std::shared_ptr<FakeProbe> probe) {
    return [script = std::move(script), probe = std::move(probe)]() -> Result<std::unique_ptr<CaptureBackend>> {
        if (script.openError)
            return Unexpected(*script.openError);
        return std::unique_ptr<CaptureBackend>(std::make_unique<FakeBackend>(script, probe));
    };
}

} // namespace korvex::screen_sources::test
