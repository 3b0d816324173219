#pragma once

#include "AssetBundle.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace korvex::framework {

/// How a window looks and behaves when it is created, from the manifest or from a page.
struct WindowConfig {
    std::string label;
    std::string url = "/"; ///< path inside the bundle
    std::string title;
    int width = 800;
    int height = 600;
    int minWidth = 0;
    int minHeight = 0;
    bool center = false;
    bool decorations = true;
    bool resizable = true;
    bool maximized = false;
    bool visible = true;
    bool focus = true;
    std::string backgroundColor = "#ffffff"; ///< painted before the page's first frame
};

/// Which windows may call the host and which plugin operations they are granted.
struct Capability {
    std::string identifier;
    std::vector<std::string> windows; ///< labels; a trailing "*" matches any suffix
    std::map<std::string, std::set<std::string>> permissions;

    bool coversWindow(const std::string& label) const;
    bool grants(const std::string& plugin, const std::string& operation) const;
};

struct UpdaterConfig {
    std::vector<std::string> endpoints;
    std::string pubkey;
    bool insecureTransport = false;
    /// Bounds on what a feed can make the updater do: a release document is a few hundred bytes and the package a
    /// few tens of megabytes, so anything far larger, or an answer that never ends, is refused rather than waited
    /// for or held.
    std::uint64_t maxFeedBytes = 1024 * 1024;
    std::uint64_t maxPackageBytes = 256ULL * 1024 * 1024;
    std::chrono::seconds checkTimeout{60};      ///< the whole check, over every endpoint
    std::chrono::seconds downloadTimeout{1800}; ///< the whole download
};

/// Everything the host is built with; produced once at start-up and never read from disk.
struct AppContext {
    std::string productName;
    std::string version;
    std::string identifier;
    std::string serviceOrigin;
    std::vector<WindowConfig> windows; ///< created when the event loop starts
    UpdaterConfig updater;
    Capability capability;
    std::vector<unsigned char> defaultIcon; ///< 32x32 RGBA
    std::shared_ptr<const AssetBundle> assets;
};

} // namespace korvex::framework
