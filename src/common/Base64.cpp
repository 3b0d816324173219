#include "common/Base64.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(_MSC_VER)
#include <stdlib.h>
#endif

namespace korvex {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Two output characters per 12 input bits: a frame is encoded with half the table look-ups and stores of the
// one-character loop, which keeps Base64 negligible next to the JPEG encoder.
constexpr std::array<std::uint16_t, 4096> makePairTable() {
    std::array<std::uint16_t, 4096> table{};
    for (unsigned i = 0; i < 4096; ++i) {
        const auto hi = static_cast<unsigned char>(kAlphabet[i >> 6]);
        const auto lo = static_cast<unsigned char>(kAlphabet[i & 63]);
        // The first character in the low byte.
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

/// Eight bytes as a big-endian number, on a little-endian machine.
inline std::uint64_t loadBigEndian64(const std::uint8_t* bytes) {
    std::uint64_t v = 0;
    std::memcpy(&v, bytes, 8);
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_bswap64(v);
#elif defined(_MSC_VER)
    return _byteswap_uint64(v);
#else
    std::uint64_t swapped = 0;
    for (int k = 0; k < 8; ++k, v >>= 8)
        swapped = (swapped << 8) | (v & 0xff);
    return swapped;
#endif
}

} // namespace

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
    std::string out;
    appendBase64(bytes, out);
    return out;
}

void appendBase64(std::span<const std::uint8_t> bytes, std::string& out) {
    const std::size_t whole = bytes.size() / 3;
    const std::size_t rest = bytes.size() % 3;
    const std::size_t start = out.size();
    out.resize(start + (whole + (rest ? 1 : 0)) * 4, '=');

    const std::uint8_t* in = bytes.data();
    char* dst = out.data() + start;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Six bytes make eight characters: one 8-byte load and a byte swap, four pair look-ups and one 8-byte store,
        // instead of six loads and eight stores. It reads two bytes past the six it uses, so it stops while eight
        // are left.
        for (; i + 2 <= whole && std::size_t(in - bytes.data()) + 8 <= bytes.size(); i += 2, in += 6, dst += 8) {
            const std::uint64_t v = loadBigEndian64(in);
            const std::uint64_t chars =
                std::uint64_t(kPairs[(v >> 52) & 0xfff]) | std::uint64_t(kPairs[(v >> 40) & 0xfff]) << 16 |
                std::uint64_t(kPairs[(v >> 28) & 0xfff]) << 32 | std::uint64_t(kPairs[(v >> 16) & 0xfff]) << 48;
            // Each pair has its first character in the low byte, so on a little-endian machine the eight
            // characters land in order.
            std::memcpy(dst, &chars, 8);
        }
    }
    for (; i < whole; ++i, in += 3, dst += 4) {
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
}

} // namespace korvex
