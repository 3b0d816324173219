/*
 * Packs web files into one compressed blob with a sorted index, and serves them back by request
 * path. packAssets sorts and compresses the files; an AssetBundle over its entries and blob then
 * answers resolve, which tries candidate paths with find, decompresses the hit with unpack and
 * labels it with mimeTypeFor. The bundle searches by halving, so it depends on the order
 * packAssets creates.
 */
#include "AssetBundle.h"

#include <algorithm>
#include <array>
#include <brotli/decode.h>
#include <brotli/encode.h>
#include <stdexcept>

namespace korvex::framework {

// Both spans are views, so the entries, their path text and the blob must outlive the bundle.
AssetBundle::AssetBundle(std::span<const AssetEntry> entries, std::span<const std::uint8_t> blob)
    : m_entries(entries), m_blob(blob) {}

const AssetEntry* AssetBundle::find(std::string_view exactPath) const {
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), exactPath,
                               [](const AssetEntry& e, std::string_view p) { return e.path < p; });
    // lower_bound gives the first path not less than the wanted one, which may be a different path
    // or the end.
    if (it == m_entries.end() || it->path != exactPath)
        return nullptr;
    return &*it;
}

std::optional<std::string> AssetBundle::unpack(const AssetEntry& entry) const {
    // Keeps the decoder from reading past the blob if an entry does not belong to it.
    if (std::size_t(entry.offset) + entry.packedSize > m_blob.size())
        return std::nullopt;
    // The buffer has exactly the recorded size, so longer content makes the decoder fail, and
    // shorter content is caught by comparing outSize.
    std::string out(entry.size, '\0');
    std::size_t outSize = out.size();
    auto rc = BrotliDecoderDecompress(entry.packedSize, m_blob.data() + entry.offset, &outSize,
                                      reinterpret_cast<std::uint8_t*>(out.data()));
    if (rc != BROTLI_DECODER_RESULT_SUCCESS || outSize != entry.size)
        return std::nullopt;
    return out;
}

std::optional<Asset> AssetBundle::resolve(std::string_view requestPath) const {
    std::string path(requestPath.empty() ? "/" : requestPath);
    if (path.front() != '/')
        path.insert(path.begin(), '/');
    std::string stem = path;
    while (!stem.empty() && stem.back() == '/')
        stem.pop_back();

    // "/about/" tries "/about/", "/about.html", "/about/index.html" and then "/index.html". For
    // "/" the stem is empty, so the third candidate is already the start page.
    const std::array<std::string, 4> candidates{path, stem + ".html", stem + "/index.html", "/index.html"};
    for (const auto& candidate : candidates) {
        if (const AssetEntry* entry = find(candidate)) {
            auto data = unpack(*entry);
            // A damaged entry ends the search; falling through would serve another page in its
            // place.
            if (!data)
                return std::nullopt;
            // The type follows the entry found, not the request: an unknown "/x.js" answered by
            // the start page is text/html.
            return Asset{candidate, std::string(mimeTypeFor(candidate)), std::move(*data)};
        }
    }
    return std::nullopt;
}

std::string_view mimeTypeFor(std::string_view path) {
    struct Kind {
        std::string_view ext;
        std::string_view mime;
    };
    static constexpr Kind kinds[] = {
        {".html", "text/html"},    {".js", "text/javascript"},    {".mjs", "text/javascript"},
        {".css", "text/css"},      {".json", "application/json"}, {".map", "application/json"},
        {".svg", "image/svg+xml"}, {".png", "image/png"},         {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},   {".gif", "image/gif"},         {".webp", "image/webp"},
        {".ico", "image/x-icon"},  {".mp3", "audio/mpeg"},        {".wav", "audio/wav"},
        {".ogg", "audio/ogg"},     {".woff", "font/woff"},        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},      {".txt", "text/plain"},        {".wasm", "application/wasm"},
    };
    // Only the last path segment is searched, so the dot in "/v1.2/readme" is not taken for an
    // extension.
    auto slash = path.rfind('/');
    auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        std::string ext(name.substr(dot));
        // Makes "/logo.PNG" match ".png"; the table must therefore stay in lower case.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        for (const auto& kind : kinds)
            if (kind.ext == ext)
                return kind.mime;
    }
    return "application/octet-stream";
}

namespace {
// Already-compressed media gains little from the slow modes; text is where the bytes are.
bool isPrecompressed(std::string_view path) {
    auto mime = mimeTypeFor(path);
    // SVG is text and is excluded. The "font/woff" prefix also covers woff2, while ttf gets the
    // slower mode.
    return (mime.starts_with("image/") && mime != "image/svg+xml") || mime.starts_with("audio/") ||
           mime.starts_with("font/woff");
}
} // namespace

PackedBundle packAssets(std::vector<PackInput> files) {
    // Byte order by path is what find's binary search needs, and it also puts duplicates side by
    // side for the check below.
    std::sort(files.begin(), files.end(), [](const PackInput& a, const PackInput& b) { return a.path < b.path; });
    PackedBundle packed;
    packed.paths.reserve(files.size());
    packed.entries.reserve(files.size());
    for (auto& file : files) {
        if (!packed.paths.empty() && packed.paths.back() == file.path)
            throw std::runtime_error("duplicate asset path " + file.path);
        std::size_t bound = BrotliEncoderMaxCompressedSize(file.data.size());
        // Zero means brotli could give no bound, so a buffer slightly larger than the input is
        // tried; if it is too small, compression fails and throws.
        if (bound == 0)
            bound = file.data.size() + 1024;
        std::vector<std::uint8_t> out(bound);
        std::size_t outSize = out.size();
        int quality = isPrecompressed(file.path) ? 4 : 9;
        if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, file.data.size(),
                                   reinterpret_cast<const std::uint8_t*>(file.data.data()), &outSize, out.data()))
            throw std::runtime_error("brotli failed for " + file.path);
        AssetEntry entry{};
        // The blob's length before the append is where this file starts: after a first file of 100
        // packed bytes, the second has offset 100.
        entry.offset = std::uint32_t(packed.blob.size());
        entry.packedSize = std::uint32_t(outSize);
        entry.size = std::uint32_t(file.data.size());
        packed.blob.insert(packed.blob.end(), out.begin(), out.begin() + std::ptrdiff_t(outSize));
        packed.paths.push_back(std::move(file.path));
        packed.entries.push_back(entry);
    }
    // The views are set once all the paths are in their final place. Moving the bundle keeps them
    // valid, but a copy's views would still point into the original's paths.
    for (std::size_t i = 0; i < packed.entries.size(); ++i)
        packed.entries[i].path = packed.paths[i];
    return packed;
}

} // namespace korvex::framework
