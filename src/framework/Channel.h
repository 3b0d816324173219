#pragma once

#include "Json.h"

#include <cstdint>
#include <functional>
#include <string>

namespace korvex::framework {

/// A page-created message channel; the host streams messages into it for as long as the document that made it lives.
class Channel {
public:
    using Send = std::function<bool(const std::string& json)>;

    Channel() = default;
    Channel(std::uint32_t id, Send send) : m_id(id), m_send(std::move(send)) {}

    std::uint32_t id() const { return m_id; }
    /// False once the document that owns the channel is gone, so producers can stop.
    bool send(const Json& message) const { return m_send && m_send(message.dump()); }
    /// For hot producers that write their own JSON text; the caller vouches that it is valid JSON.
    bool sendText(const std::string& jsonText) const { return m_send && m_send(jsonText); }

    /// The key a channel handle carries when it crosses the bridge as an argument.
    static constexpr const char* handleKey = "__korvexChannel";

private:
    std::uint32_t m_id = 0;
    Send m_send;
};

} // namespace korvex::framework
