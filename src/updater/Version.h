#pragma once

#include "common/Result.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::updater {

// A semantic version as release feeds write it: "1.7.4", "v1.8.0", "2.0.0-beta.2", "1.7.4+build.9". Ordering
// follows Semantic Versioning 2.0.0 precedence: a pre-release sorts before its release, numeric pre-release
// identifiers compare as numbers, and build metadata is ignored.
class Version {
public:
    /// Accepts one optional leading "v" or "V"; refuses leading zeros, empty identifiers and anything else.
    static Result<Version> parse(std::string_view text);

    std::uint64_t majorNumber() const noexcept { return m_major; }
    std::uint64_t minorNumber() const noexcept { return m_minor; }
    std::uint64_t patchNumber() const noexcept { return m_patch; }
    const std::vector<std::string>& preRelease() const noexcept { return m_preRelease; }
    const std::string& build() const noexcept { return m_build; }

    /// Normalised form without the "v" prefix, build metadata kept.
    std::string toString() const;

    /// Precedence; two versions differing only in build metadata are equivalent.
    std::strong_ordering operator<=>(const Version& other) const;
    bool operator==(const Version& other) const { return (*this <=> other) == 0; }

    /// The rule for offering an update: strictly greater precedence, so an equal or older feed offers nothing.
    bool isNewerThan(const Version& current) const { return *this > current; }

private:
    std::uint64_t m_major = 0;
    std::uint64_t m_minor = 0;
    std::uint64_t m_patch = 0;
    std::vector<std::string> m_preRelease;
    std::string m_build;
};

} // namespace korvex::updater
