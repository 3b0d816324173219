#pragma once

#include "Channel.h"
#include "Json.h"
#include "Resolver.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace korvex::framework {

/// One command call from a page.
struct Call {
    std::string command;
    Json args = Json::object();
    std::string windowLabel;
    Resolver resolver;
    std::function<Channel(std::uint32_t)> openChannel; ///< binds a handle to the calling document
    std::function<bool()> isCurrent;                   ///< false once the calling document has gone; from any thread
};

/// Deepest nesting of arguments a call may carry. Our pages send flat objects and byte arrays; a page script that
/// sends thousands of levels would only make every later walk of the document (copies, dumps) recurse that deep.
inline constexpr std::size_t kMaxArgumentDepth = 64;

/// True when arrays and objects in the JSON text nest deeper than `limit`; counted on the text, without parsing
/// it, so a hostile document is refused before anything is built from it.
bool nestedDeeperThan(std::string_view jsonText, std::size_t limit);

/// A call's argument text as the object commands read from (an empty text is an empty object), or the error text
/// the call is refused with.
std::variant<Json, std::string> parseCallArguments(std::string_view jsonText, const std::string& command);

/// Describes a JSON value the way the mismatch messages name it ("string \"x\"", "integer `-1`", ...).
std::string describeJson(const Json& value);

} // namespace korvex::framework
