/*
 * Turns the feed's JSON text into a ReleaseManifest and finds the package for a platform in it.
 * parse() stops at the first fault and returns its text, so a manifest it hands out has a parsed
 * version and at least one package with a web address and a signature. The signature is only
 * required to be non-empty text here; decoding and verifying it are left to others.
 */
#include "updater/ReleaseManifest.h"

#include <nlohmann/json.hpp>

namespace korvex::updater {

namespace {

using Json = nlohmann::json;

Unexpected<std::string> invalid(const std::string& what) {
    return Unexpected("invalid update manifest: " + what);
}

bool isWebUrl(std::string_view url) {
    // Plain http is allowed on purpose: the development feed runs on the local machine without TLS. The signature,
    // not the transport, is what makes a package trustworthy.
    for (const std::string_view scheme : {"https://", "http://"}) {
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) {
            return true;
        }
    }
    return false;
}

Result<ReleaseAsset> readAsset(const Json& entry, const std::string& where) {
    if (!entry.is_object()) {
        return invalid(where + " must be an object");
    }
    const auto url = entry.find("url");
    const auto signature = entry.find("signature");
    // The order of the tests matters: get_ref() throws on a value that is not a string, and
    // parse() catches exceptions only around Json::parse().
    if (url == entry.end() || !url->is_string() || !isWebUrl(url->get_ref<const std::string&>())) {
        return invalid(where + " needs an http or https \"url\"");
    }
    if (signature == entry.end() || !signature->is_string() || signature->get_ref<const std::string&>().empty()) {
        return invalid(where + " needs a non-empty \"signature\"");
    }
    return ReleaseAsset{url->get<std::string>(), signature->get<std::string>()};
}

// A missing key and an explicit null both give empty text, while any other non-text value, such as
// a number, is an error.
Result<std::string> optionalText(const Json& doc, const char* key) {
    const auto it = doc.find(key);
    if (it == doc.end() || it->is_null()) {
        return std::string();
    }
    if (!it->is_string()) {
        return invalid(std::string("\"") + key + "\" must be text");
    }
    return it->get<std::string>();
}

} // namespace

Result<ReleaseManifest> ReleaseManifest::parse(std::string_view json) {
    Json doc;
    try {
        doc = Json::parse(json);
    } catch (const Json::exception& e) {
        return invalid(std::string("not JSON (") + e.what() + ")");
    }
    if (!doc.is_object()) {
        return invalid("the document must be an object");
    }

    ReleaseManifest manifest;
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_string()) {
        return invalid("\"version\" is missing or not text");
    }
    auto parsed = Version::parse(version->get_ref<const std::string&>());
    if (!parsed) {
        return invalid(parsed.error());
    }
    manifest.m_version = std::move(*parsed);

    auto notes = optionalText(doc, "notes");
    auto pubDate = optionalText(doc, "pub_date");
    if (!notes || !pubDate) {
        return Unexpected(!notes ? notes.error() : pubDate.error());
    }
    manifest.m_notes = std::move(*notes);
    manifest.m_pubDate = std::move(*pubDate);

    // Either key alone is enough to demand both, so a top-level "url" without its "signature" is
    // an error and not silently skipped.
    if (doc.contains("url") || doc.contains("signature")) {
        auto asset = readAsset(doc, "the top level");
        if (!asset) {
            return Unexpected(std::move(asset).error());
        }
        manifest.m_anyPlatform = std::move(*asset);
    }
    if (const auto platforms = doc.find("platforms"); platforms != doc.end()) {
        if (!platforms->is_object()) {
            return invalid("\"platforms\" must be an object");
        }
        // One faulty entry rejects the whole feed, even if it is for another platform. The target
        // names are not compared with the known ones, so a feed may list platforms this build has
        // never heard of.
        for (const auto& [target, entry] : platforms->items()) {
            auto asset = readAsset(entry, "platform \"" + target + "\"");
            if (!asset) {
                return Unexpected(std::move(asset).error());
            }
            manifest.m_platforms.emplace(target, std::move(*asset));
        }
    }
    // An empty "platforms" object passes the loop above, so this is tested after both forms have
    // been read.
    if (!manifest.m_anyPlatform && manifest.m_platforms.empty()) {
        return invalid("no package is listed");
    }
    return manifest;
}

// A platform's own entry wins over the top-level package, which serves targets without one. The
// map's std::less<> lets the view be looked up without building a string.
Result<ReleaseAsset> ReleaseManifest::assetFor(std::string_view target) const {
    if (const auto it = m_platforms.find(target); it != m_platforms.end()) {
        return it->second;
    }
    if (m_anyPlatform) {
        return *m_anyPlatform;
    }
    return Unexpected("the update has no package for " + std::string(target));
}

} // namespace korvex::updater
