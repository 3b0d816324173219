#include "screen_sources/Base64.h"

#include <array>

namespace korvex::screen_sources {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters per 12 input bits: a frame is encoded with half the table look-ups and stores of the
// one-character loop, which keeps Base64 negligible next to the JPEG encoder.
constexpr std::array<std::uint16_t, 4096> makePairTable() {
    std::array<std::uint16_t, 4096> table{};
    for (unsigned i = 0; i < 4096; ++i) {
        const auto hi = static_cast<unsigned char>(kAlphabet[i >> 6]);
        const auto lo = static_cast<unsigned char>(kAlphabet[i & 63]);
        // Stored in memory order: the first character in the lower address on any byte order.
        table[i] = static_cast<std::uint16_t>(hi | (lo << 8));
    }
    return table;
}

constexpr auto kPairs = makePairTable();

inline void putPair(char* out, unsigned twelveBits) {
    const std::uint16_t pair = kPairs[twelveBits];
    out[0] = static_cast<char>(pair & 0xff);
    out[1] = static_cast<char>(pair >> 8);
}

} // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
    const std::size_t whole = bytes.size() / 3;
    const std::size_t rest = bytes.size() % 3;
    std::string out((whole + (rest ? 1 : 0)) * 4, '=');

    const std::uint8_t* in = bytes.data();
    char* dst = out.data();
    for (std::size_t i = 0; i < whole; ++i, in += 3, dst += 4) {
        const unsigned triple = (unsigned(in[0]) << 16) | (unsigned(in[1]) << 8) | unsigned(in[2]);
        putPair(dst, triple >> 12);
        putPair(dst + 2, triple & 0xfff);
    }
    if (rest == 1) {
        const unsigned v = unsigned(in[0]) << 16;
        dst[0] = kAlphabet[(v >> 18) & 63];
        dst[1] = kAlphabet[(v >> 12) & 63];
    } else if (rest == 2) {
        const unsigned v = (unsigned(in[0]) << 16) | (unsigned(in[1]) << 8);
        dst[0] = kAlphabet[(v >> 18) & 63];
        dst[1] = kAlphabet[(v >> 12) & 63];
        dst[2] = kAlphabet[(v >> 6) & 63];
    }
    return out;
}

} // namespace korvex::screen_sources
