/*
 * Turns a call's argument text into a JSON object or an error text, and words JSON values for
 * messages. Nesting is counted on the raw text first, so input that is too deep is never parsed.
 */
#include "Invoke.h"

namespace korvex::framework {

bool nestedDeeperThan(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i; // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 2, `[[1]]` passes, while `[[[` returns true at the third bracket.
            if (++depth > limit)
                return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Surplus closers are ignored, since the unsigned depth would wrap around below zero.
            --depth;
        }
    }
    return false;
}

std::variant<Json, std::string> parseCallArguments(std::string_view text, const std::string& command) {
    if (text.empty())
        return Json::object();
    if (nestedDeeperThan(text, kMaxArgumentDepth))
        return "invalid args for command `" + command + "`: nested deeper than " + std::to_string(kMaxArgumentDepth) +
               " levels";
    // With exceptions off, a syntax error yields a discarded value, which is not an object, so
    // broken text and a valid `[1]` get the same refusal.
    Json parsed = Json::parse(text, nullptr, false);
    if (!parsed.is_object())
        return "invalid args for command `" + command + "`: expected a JSON object";
    return parsed;
}

std::string describeJson(const Json& value) {
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "boolean `" + value.dump() + "`";
    case Json::value_t::string:
        return "string " + value.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case Json::value_t::array:
        return "sequence";
    case Json::value_t::object:
        return "map";
    default:
        return "value";
    }
}

} // namespace korvex::framework
