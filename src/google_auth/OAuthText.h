#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::google_auth {

/// Percent-encodes every byte but letters, digits and "-", ".", "_", "~" (upper-case hex digits).
std::string percentEncode(std::string_view text);

/// Decodes "%XX" (either case) to its byte; any other "%" stays as it is, and "+" stays "+".
/// A result that is not valid UTF-8 becomes empty.
std::string percentDecodeValue(std::string_view text);

/// The query values of `code`, `state` and `error` (a later key replaces an earlier one).
std::map<std::string, std::string> callbackParameters(std::string_view query);

/// What one request asked for: whether it is a callback, and its query (text after the first "?").
struct RequestTarget {
    bool isCallback = false;
    std::string query;
};
RequestTarget parseRequest(std::string_view requestBytes);

/// Google's consent page address for this client, redirect and state.
std::string authorizationUrl(std::string_view clientId, std::string_view redirectUri, std::string_view state);

/// Random letters and digits from the operating system's secure generator.
std::string randomState(std::size_t length);

/// A number below `bound` (at least 1), every one equally likely, from the operating system's secure generator.
/// Defined beside each platform's loopback listener.
std::uint32_t secureUniform(std::uint32_t bound);

/// The complete HTTP answer every connection receives.
const std::string& answerResponse();

} // namespace korvex::google_auth
