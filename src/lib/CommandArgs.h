#pragma once

#include "framework/Invoke.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvex {

enum class ArgType { Bool, String, U64, U32, Channel };

/// One argument a command reads: its key in the call's object and its type.
struct CommandArg {
    const char* key;
    ArgType type;
};

/// A call's arguments, read in the order a command's row lists them, with the bridge's texts for an absent or
/// mistyped one. A body asks only for keys of its own row, each with the accessor of its type.
class CommandArgs {
public:
    /// The arguments, or nothing once the call has been rejected with the first bad one.
    static std::optional<CommandArgs> read(const std::vector<CommandArg>& args, const framework::Call& call);

    bool boolean(std::string_view key) const { return std::get<bool>(at(key)); }
    const std::string& string(std::string_view key) const { return std::get<std::string>(at(key)); }
    std::uint64_t u64(std::string_view key) const { return std::get<std::uint64_t>(at(key)); }
    std::uint32_t u32(std::string_view key) const { return std::uint32_t(std::get<std::uint64_t>(at(key))); }
    const framework::Channel& channel(std::string_view key) const { return std::get<framework::Channel>(at(key)); }

private:
    using Value = std::variant<bool, std::string, std::uint64_t, framework::Channel>;
    const Value& at(std::string_view key) const;

    std::map<std::string, Value, std::less<>> m_values;
};

} // namespace korvex
