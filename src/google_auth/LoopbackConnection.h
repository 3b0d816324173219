#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace korvex::google_auth {

/// One accepted connection of the loopback listener.
class LoopbackConnection {
public:
    virtual ~LoopbackConnection() = default;
    /// One read of at most `maxBytes`, waiting at most `timeout`; nothing when it failed or timed out.
    virtual std::optional<std::string> readOnce(std::size_t maxBytes, std::chrono::milliseconds timeout) = 0;
    virtual void writeAll(const std::string& bytes) = 0;
};

} // namespace korvex::google_auth
