#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvex::framework {

/// One file of the embedded web application, stored brotli-compressed inside a shared blob.
struct AssetEntry {
    std::string_view path;    ///< URL path with its leading "/", the lookup key
    std::uint32_t offset;     ///< start of the compressed bytes in the blob
    std::uint32_t packedSize; ///< compressed length
    std::uint32_t size;       ///< unpacked length
};

struct Asset {
    std::string path; ///< the entry that answered (after fallbacks)
    std::string mimeType;
    std::string data; ///< unpacked content
};

/// The web application carried inside the executable. Entries must be sorted by path.
class AssetBundle {
public:
    AssetBundle(std::span<const AssetEntry> entries, std::span<const std::uint8_t> blob);

    /// Answers a request path with the page's fallback order: the exact path, then the path with ".html",
    /// then the path with "/index.html", and last "/index.html" itself, so client-side routes load the app.
    std::optional<Asset> resolve(std::string_view requestPath) const;

    const AssetEntry* find(std::string_view exactPath) const;
    std::optional<std::string> unpack(const AssetEntry& entry) const;
    std::size_t size() const { return m_entries.size(); }
    std::span<const AssetEntry> entries() const { return m_entries; }

private:
    std::span<const AssetEntry> m_entries;
    std::span<const std::uint8_t> m_blob;
};

/// Content type by file extension; unknown extensions are served as opaque bytes.
std::string_view mimeTypeFor(std::string_view path);

/// Input to the packer: one file of the built web application.
struct PackInput {
    std::string path;
    std::string data;
};

/// Result of packing: entries with owned paths (sorted) and the compressed blob.
struct PackedBundle {
    std::vector<std::string> paths;
    std::vector<AssetEntry> entries; ///< path views point into `paths`
    std::vector<std::uint8_t> blob;
};

/// Compresses every file with brotli and lays them out for AssetBundle; used by the build tool and by tests.
PackedBundle packAssets(std::vector<PackInput> files);

} // namespace korvex::framework
