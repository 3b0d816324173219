/*
 * Turns a call's raw arguments into typed values keyed by name, so that a command's body runs only
 * with a complete set. `read` fills the map or rejects the call; the typed accessors then look
 * values up through `at`.
 */
#include "CommandArgs.h"
#include "framework/ArgReader.h"

#include <stdexcept>

namespace korvex {

std::optional<CommandArgs> CommandArgs::read(const std::vector<CommandArg>& args, const framework::Call& call) {
    framework::ArgReader reader(call);
    CommandArgs out;
    // In the row's order: the first absent or mistyped argument stops the call.
    for (const auto& arg : args) {
        std::optional<Value> value;
        switch (arg.type) {
        case ArgType::Bool:
            if (auto v = reader.boolean(arg.key))
                value = *v;
            break;
        case ArgType::String:
            if (auto v = reader.string(arg.key))
                value = std::move(*v);
            break;
        case ArgType::U64:
            if (auto v = reader.u64(arg.key))
                value = *v;
            break;
        case ArgType::U32:
            // Widened because the variant has no 32-bit alternative; `u32()` narrows it back
            // without loss.
            if (auto v = reader.u32(arg.key))
                value = std::uint64_t(*v);
            break;
        case ArgType::Channel:
            if (auto v = reader.channel(arg.key))
                value = std::move(*v);
            break;
        }
        // Must precede the dereference below: `value` stays empty when the reader returned
        // nothing.
        if (reader.rejectIfFailed())
            return std::nullopt;
        out.m_values.emplace(arg.key, std::move(*value));
    }
    return out;
}

const CommandArgs::Value& CommandArgs::at(std::string_view key) const {
    const auto it = m_values.find(key);
    // A missing key is a mismatch between body and row, hence an exception.
    if (it == m_values.end())
        throw std::logic_error("a command body read `" + std::string(key) + "`, which its row does not list");
    return it->second;
}

} // namespace korvex
