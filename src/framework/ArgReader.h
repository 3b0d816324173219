#pragma once

#include "Invoke.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvex::framework {

/// Reads a command's arguments by key, with the texts the page receives when one is absent or mistyped.
/// The first failure sticks; later reads return nothing so a body never runs on partial arguments.
class ArgReader {
public:
    ArgReader(const Call& call) : m_call(call) {}

    std::optional<bool> boolean(const std::string& key);
    std::optional<std::string> string(const std::string& key);
    std::optional<std::uint64_t> u64(const std::string& key);
    std::optional<std::uint32_t> u32(const std::string& key);
    std::optional<Channel> channel(const std::string& key);

    bool ok() const { return !m_error; }
    const std::optional<std::string>& error() const { return m_error; }
    /// Rejects the call with the first failure; returns true when it did.
    bool rejectIfFailed() const;

private:
    const Json* fetch(const std::string& key);
    void fail(const std::string& key, const std::string& reason);
    std::optional<std::uint64_t> unsignedValue(const std::string& key, std::uint64_t max, const char* typeName);

    const Call& m_call;
    std::optional<std::string> m_error;
};

} // namespace korvex::framework
