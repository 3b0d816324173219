/*
 * Turns padded Base64 text in the standard alphabet into bytes, one group of four characters at a
 * time, and gives nullopt for malformed text; empty text gives an empty vector.
 */
#pragma once

// Base64 decoded the plain way, to check encoders from the outside: what the page does with a thumbnail or a frame.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::test {

inline std::optional<std::vector<std::uint8_t>> decodeBase64(const std::string& text) {
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t bits = 0;
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Padding counts in the last two places of the final group; anywhere else '=' goes to
            // the lookup, which refuses it.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++padding;
                bits <<= 6;
                continue;
            }
            const auto pos = alphabet.find(c);
            if (pos == std::string::npos || padding)
                return std::nullopt;
            bits = (bits << 6) | std::uint32_t(pos);
        }
        // "TWE=" leaves 0x4D6100 with one padding: 0x4D and 0x61 are pushed, the filler byte is
        // not.
        out.push_back(std::uint8_t(bits >> 16));
        if (padding < 2)
            out.push_back(std::uint8_t(bits >> 8));
        if (padding < 1)
            out.push_back(std::uint8_t(bits));
    }
    return out;
}

} // namespace korvex::test
