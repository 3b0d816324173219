/*
 * Parses, prints and orders semantic versions. Version::parse cuts the text from the right, first
 * the build metadata, then the pre-release, then the three core numbers, and refuses the whole
 * text when a piece fails its check. The comparison relies on those checks: numeric pre-release
 * identifiers carry no leading zeros, so they can be ordered by length and text without
 * conversion. Printing joins the stored pieces again, while ordering leaves the build metadata
 * out.
 */
#include "updater/Version.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace korvex::updater {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isIdentifierChar(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool isNumeric(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

// Strict reading of one core number: "0" passes, "" and "01" do not. A value above
// 18446744073709551615 makes from_chars report an error, so an oversized number is refused instead
// of wrapping.
std::optional<std::uint64_t> parseNumber(std::string_view s) {
    if (!isNumeric(s) || (s.size() > 1 && s.front() == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

// Keeps empty parts and returns at least one: "a..b" gives "a", "" and "b", and "" gives one empty
// part. That is how the callers notice stray or missing dots. The parts are views into `s`, so its
// text must outlive them.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = s.find(separator, start);
        parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

bool validIdentifiers(const std::vector<std::string_view>& identifiers, bool forbidLeadingZeros) {
    return std::all_of(identifiers.begin(), identifiers.end(), [&](std::string_view id) {
        if (id.empty() || !std::all_of(id.begin(), id.end(), isIdentifierChar)) {
            return false;
        }
        // With the flag set, "01" is refused, while "0" and "0a" pass: the rule concerns purely
        // numeric identifiers.
        return !(forbidLeadingZeros && isNumeric(id) && id.size() > 1 && id.front() == '0');
    });
}

std::strong_ordering compareIdentifier(const std::string& a, const std::string& b) {
    const bool aNumeric = isNumeric(a);
    const bool bNumeric = isNumeric(b);
    if (aNumeric && bNumeric) {
        // No leading zeros, so the longer number is the larger; this also avoids overflow on huge identifiers.
        if (a.size() != b.size()) {
            return a.size() <=> b.size();
        }
        return a.compare(b) <=> 0;
    }
    // A numeric identifier sorts below one with letters or hyphens, so 1.0.0-5 comes before
    // 1.0.0-beta.
    if (aNumeric != bNumeric) {
        return aNumeric ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return a.compare(b) <=> 0;
}

} // namespace

Result<Version> Version::parse(std::string_view text) {
    const std::string quoted = "invalid version \"" + std::string(text) + "\"";
    std::string_view rest = text;
    if (!rest.empty() && (rest.front() == 'v' || rest.front() == 'V')) {
        rest.remove_prefix(1);
    }
    Version version;
    // Build metadata is cut off first because it may hold hyphens itself: in "1.7.4+build-9",
    // looking for '-' first would take "9" for a pre-release.
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        const auto build = rest.substr(plus + 1);
        if (!validIdentifiers(split(build, '.'), false)) {
            return Unexpected(quoted + ": malformed build metadata");
        }
        version.m_build = std::string(build);
        rest = rest.substr(0, plus);
    }
    // Only the first hyphen separates; later ones belong to the identifiers, so "2.0.0-rc-1" has
    // the single identifier "rc-1".
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        const auto identifiers = split(rest.substr(dash + 1), '.');
        if (!validIdentifiers(identifiers, true)) {
            return Unexpected(quoted + ": malformed pre-release");
        }
        for (const auto id : identifiers) {
            version.m_preRelease.emplace_back(id);
        }
        rest = rest.substr(0, dash);
    }
    const auto core = split(rest, '.');
    if (core.size() != 3) {
        return Unexpected(quoted + ": expected major.minor.patch");
    }
    const auto major = parseNumber(core[0]);
    const auto minor = parseNumber(core[1]);
    const auto patch = parseNumber(core[2]);
    if (!major || !minor || !patch) {
        return Unexpected(quoted + ": major, minor and patch must be whole numbers without leading zeros");
    }
    version.m_major = *major;
    version.m_minor = *minor;
    version.m_patch = *patch;
    return version;
}

std::string Version::toString() const {
    std::string out = std::to_string(m_major) + "." + std::to_string(m_minor) + "." + std::to_string(m_patch);
    for (std::size_t i = 0; i < m_preRelease.size(); ++i) {
        out += (i == 0 ? "-" : ".") + m_preRelease[i];
    }
    if (!m_build.empty()) {
        out += "+" + m_build;
    }
    return out;
}

std::strong_ordering Version::operator<=>(const Version& other) const {
    if (const auto c = m_major <=> other.m_major; c != 0) {
        return c;
    }
    if (const auto c = m_minor <=> other.m_minor; c != 0) {
        return c;
    }
    if (const auto c = m_patch <=> other.m_patch; c != 0) {
        return c;
    }
    // A release outranks every pre-release of the same core version.
    if (m_preRelease.empty() || other.m_preRelease.empty()) {
        // At least one list is empty here, so equal sizes mean that both are.
        return other.m_preRelease.size() == m_preRelease.size() ? std::strong_ordering::equal
               : m_preRelease.empty()                           ? std::strong_ordering::greater
                                                                : std::strong_ordering::less;
    }
    const auto common = std::min(m_preRelease.size(), other.m_preRelease.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (const auto c = compareIdentifier(m_preRelease[i], other.m_preRelease[i]); c != 0) {
            return c;
        }
    }
    // All shared identifiers are equal, so the longer list ranks higher: 2.0.0-beta sorts before
    // 2.0.0-beta.2.
    return m_preRelease.size() <=> other.m_preRelease.size();
}

} // namespace korvex::updater
