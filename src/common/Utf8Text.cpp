/*
 * Checks, repairs and produces UTF-8 with two helpers: decodeOne reads one code point and moves
 * the caller's position, and appendUtf8 writes one. The checking and repairing functions loop
 * until that position reaches the end of the text, which terminates because decodeOne moves
 * forward by at least one byte even when it fails. Nothing is kept between calls.
 */
#include "common/Utf8Text.h"

#include <cstdint>
#include <optional>

namespace korvex {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// Decodes one code point at `pos` and advances past it; nothing (and one byte skipped) for an invalid sequence,
/// including overlong forms, surrogates and values above U+10FFFF.
std::optional<char32_t> decodeOne(std::string_view text, std::size_t& pos) {
    // Plain char may be signed, so bytes pass through uint8_t before the mask tests and shifts.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The lead byte's high bits give the number of continuation bytes, and minimum is the smallest
    // value that needs that length: C0 80 decodes to 0, below 0x80, and is refused as overlong.
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return std::nullopt;
    }
    // pos + extra is the index of the last byte needed. A sequence cut off by the end of the text
    // loses only its lead byte here, and the bytes after it are then judged on their own.
    if (pos + extra >= text.size()) {
        ++pos;
        return std::nullopt;
    }
    for (int i = 1; i <= extra; ++i) {
        const std::uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return std::nullopt;
        }
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return std::nullopt;
    }
    pos += extra + 1;
    return cp;
}

// Does not check its input, so cp must be a valid code point; 0xE9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

/// The Unicode White_Space property.
bool isWhiteSpace(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

} // namespace

bool isBlank(std::string_view utf8) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto cp = decodeOne(utf8, pos);
        if (!cp || !isWhiteSpace(*cp))
            return false;
    }
    return true;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size())
        if (!decodeOne(bytes, pos))
            return false;
    return true;
}

std::string toValidUtf8(std::string_view bytes) {
    std::string out;
    // A starting size only, since a bad byte grows to the three bytes of U+FFFD.
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t start = pos;
        if (const auto cp = decodeOne(bytes, pos))
            out.append(bytes.substr(start, pos - start));
        else
            appendUtf8(out, kReplacement);
    }
    return out;
}

std::string latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    // Latin-1 values equal the first 256 code points. Without the cast, a signed char holding 0xE9
    // would turn into a huge char32_t.
    for (const char c : latin1)
        appendUtf8(out, static_cast<std::uint8_t>(c));
    return out;
}

} // namespace korvex
