// The parts of the context that are compiled in: the manifest text, the default icon and the bundle.
#include "AppContextBuilder.h"
#include "EmbeddedData.h"

#include <cstdint>
#include <string_view>

using namespace std::string_view_literals;

namespace korvex {

namespace {
constexpr framework::AssetEntry kAssetTable[] = {
#include "bundle_index.inc"
};
constexpr std::string_view kManifest =
#include "manifest.inc"
    ;
} // namespace

framework::AppContext build_app_context() {
    framework::AppContext ctx = parseManifest(kManifest);
    const auto icon = embeddedIconRgba();
    ctx.defaultIcon.assign(icon.begin(), icon.end());
    ctx.assets =
        std::make_shared<framework::AssetBundle>(std::span<const framework::AssetEntry>(kAssetTable), embeddedBundle());
    return ctx;
}

} // namespace korvex
