/*
 * Packs small sets of files with packAssets and checks what AssetBundle serves from the result.
 * resolve is tested with its fallbacks for page addresses, find with exact paths, and both packing
 * and serving with bad input. The last test covers mimeTypeFor, which needs no bundle.
 */
#include "framework/AssetBundle.h"

#include <gtest/gtest.h>

using namespace korvex::framework;

namespace {
// The GIF text is given its length, 8, because it holds a NUL: six letters, the NUL and one more
// byte. Without the length it would end after "GIF89a".
PackedBundle sampleBundle() {
    return packAssets({
        {"/index.html", "<html>app</html>"},
        {"/about.html", "<html>about</html>"},
        {"/docs/index.html", "<html>docs</html>"},
        {"/assets/index-abc.js", "console.log(1)"},
        {"/img/simles/1/3.gif", std::string("GIF89a\0\x01", 8)},
        {"/sounds/room_leave.wav", std::string(2000, 'x')},
    });
}
} // namespace

TEST(AssetBundle, FallbackOrderAndContent) {
    auto packed = sampleBundle();
    AssetBundle bundle(packed.entries, packed.blob);
    struct Case {
        const char* request;
        const char* servedFrom;
    };
    // The order matters: "/docs" is no entry and has no "/docs.html", so it reaches
    // "/docs/index.html"; "/room" fails all three and gets "/index.html". A missing image gets the
    // app page as well, not a failure.
    const Case cases[] = {
        {"/assets/index-abc.js", "/assets/index-abc.js"}, // exact
        {"/about", "/about.html"},                        // path + ".html"
        {"/docs", "/docs/index.html"},                    // path + "/index.html"
        {"/docs/", "/docs/index.html"},
        {"/", "/index.html"},
        {"/room", "/index.html"}, // client-side routes load the app
        {"/img/missing.png", "/index.html"},
        {"", "/index.html"},
    };
    for (const auto& c : cases) {
        auto asset = bundle.resolve(c.request);
        ASSERT_TRUE(asset) << c.request;
        EXPECT_EQ(asset->path, c.servedFrom) << c.request;
    }
    EXPECT_EQ(bundle.resolve("/about")->data, "<html>about</html>");
    EXPECT_EQ(bundle.resolve("/sounds/room_leave.wav")->data, std::string(2000, 'x'));
    // Comparing with the full eight bytes shows that content after a NUL survives packing.
    EXPECT_EQ(bundle.resolve("/img/simles/1/3.gif")->data, std::string("GIF89a\0\x01", 8));
}

TEST(AssetBundle, LookupIsByExactPath) {
    auto packed = sampleBundle();
    AssetBundle bundle(packed.entries, packed.blob);
    // find knows no fallbacks: letter case, the leading slash and a bare folder name each make a
    // miss.
    EXPECT_NE(bundle.find("/index.html"), nullptr);
    EXPECT_EQ(bundle.find("/INDEX.HTML"), nullptr);
    EXPECT_EQ(bundle.find("index.html"), nullptr);
    EXPECT_EQ(bundle.find("/assets"), nullptr);
}

TEST(AssetBundle, WithoutIndexNothingMatches) {
    // The final fallback is "/index.html", so a bundle lacking it has nothing to give for an
    // unknown path.
    auto packed = packAssets({{"/a.js", "x"}});
    AssetBundle bundle(packed.entries, packed.blob);
    EXPECT_FALSE(bundle.resolve("/nothing"));
}

TEST(AssetBundle, CorruptBlobIsRefusedNotServed) {
    auto packed = packAssets({{"/index.html", std::string(500, 'a')}});
    // Half the blob is cut away while the entries still describe the whole, so the content can't
    // be restored in full.
    packed.blob.resize(packed.blob.size() / 2);
    AssetBundle bundle(packed.entries, packed.blob);
    EXPECT_FALSE(bundle.resolve("/index.html"));
}

TEST(AssetBundle, PackingRejectsDuplicatePaths) {
    EXPECT_THROW(packAssets({{"/a", "1"}, {"/a", "2"}}), std::runtime_error);
}

TEST(AssetBundle, MimeTypes) {
    // ".PNG" shows that the extension's case is ignored. In "/dir.v2/file" the dot belongs to the
    // folder, so the file counts as having no extension.
    const std::pair<const char*, const char*> cases[] = {
        {"/index.html", "text/html"},
        {"/assets/x.js", "text/javascript"},
        {"/assets/x.css", "text/css"},
        {"/favicon.svg", "image/svg+xml"},
        {"/favicon.ico", "image/x-icon"},
        {"/img/a.PNG", "image/png"},
        {"/img/simles/1/1.gif", "image/gif"},
        {"/images/photo.jpg", "image/jpeg"},
        {"/sounds/Mic.mp3", "audio/mpeg"},
        {"/sounds/room_leave.wav", "audio/wav"},
        {"/data.json", "application/json"},
        {"/noext", "application/octet-stream"},
        {"/dir.v2/file", "application/octet-stream"},
    };
    for (const auto& [path, mime] : cases)
        EXPECT_EQ(mimeTypeFor(path), mime) << path;
}
