#pragma once

#include "common/Result.h"
#include "updater/Version.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korvex::updater {

/// Where one platform's package is and the minisign signature it must carry (as the feed gives it: Base64 text of
/// a .minisig file).
struct ReleaseAsset {
    std::string url;
    std::string signature;

    bool operator==(const ReleaseAsset&) const = default;
};

// The release feed document ("latest.json"):
//   { "version": "1.7.5", "notes": "...", "pub_date": "2025-01-31T10:00:00Z",
//     "platforms": { "linux-x86_64": { "url": "...", "signature": "..." }, ... } }
// or, for a single-platform feed, "url" and "signature" at the top level instead of "platforms". Other keys (the
// web page's own "mandatory", for one) are ignored.
class ReleaseManifest {
public:
    static Result<ReleaseManifest> parse(std::string_view json);

    const Version& version() const noexcept { return m_version; }
    const std::string& notes() const noexcept { return m_notes; }
    const std::string& pubDate() const noexcept { return m_pubDate; }

    /// The package for `target` ("linux-x86_64"): its "platforms" entry, else the top-level url and signature.
    Result<ReleaseAsset> assetFor(std::string_view target) const;

private:
    Version m_version;
    std::string m_notes;
    std::string m_pubDate;
    std::optional<ReleaseAsset> m_anyPlatform;
    std::map<std::string, ReleaseAsset, std::less<>> m_platforms;
};

} // namespace korvex::updater
