/*
 * Text helpers for minisign data: a strict Base64 decoder built on libsodium and a line splitter
 * that returns views into the caller's text, which must outlive them.
 */
#include "updater/MinisignEncoding.h"

#include <sodium.h>

namespace korvex::updater {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

} // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text, bool allowWhitespace) {
    if (sodium_init() < 0) {
        return std::nullopt;
    }
    const auto body = trimmed(text);
    if (body.empty()) {
        return std::nullopt;
    }
    // An upper bound, cut to the real length below: 56 characters reserve 45 bytes and decode to
    // at most 42.
    std::vector<std::uint8_t> bytes(body.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    const int rc =
        sodium_base642bin(bytes.data(), bytes.size(), body.data(), body.size(), allowWhitespace ? " \t\r\n" : nullptr,
                          &length, &end, sodium_base64_VARIANT_ORIGINAL);
    // Given an end pointer, libsodium stops at the first foreign character and still reports
    // success, so only comparing the end rejects trailing rubbish.
    if (rc != 0 || end != body.data() + body.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

std::vector<std::string_view> minisignLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // "<=" also visits the empty line after a final line break: "a\n" gives "a" and "", and the
    // loop below drops the latter.
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        auto line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

} // namespace korvex::updater
