// The parts of the context that are compiled in: the manifest text, the default icon and the bundle.
#include "AppContextBuilder.h"

#include <cstdint>
#include <string_view>

using namespace std::string_view_literals;

extern "C" const std::uint8_t korvex_bundle_blob[];
extern "C" const std::uint8_t korvex_bundle_blob_end[];
extern "C" const std::uint8_t korvex_icon_rgba[];
extern "C" const std::uint8_t korvex_icon_rgba_end[];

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
    ctx.defaultIcon.assign(korvex_icon_rgba, korvex_icon_rgba_end);
    ctx.assets = std::make_shared<framework::AssetBundle>(
        std::span<const framework::AssetEntry>(kAssetTable),
        std::span<const std::uint8_t>(korvex_bundle_blob, std::size_t(korvex_bundle_blob_end - korvex_bundle_blob)));
    return ctx;
}

} // namespace korvex
