// Build tool: turns the built web application and the host manifest into sources the host embeds.
// Writes <out>/bundle.bin (the compressed blob), <out>/bundle_index.inc (the sorted entry table) and
// <out>/manifest.inc (the manifest text, with the build's service origin applied).
#include "common/Base64.h"
#include "framework/AssetBundle.h"
#include "framework/ContentPolicy.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;
using korvex::framework::PackInput;

namespace {

// Binary mode keeps the bytes as they are on disk, so packed content and the comparison in
// writeIfChanged are exact.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Only rewrite outputs whose content changed, so an unchanged web build does not relink the host.
void writeIfChanged(const fs::path& path, const std::string& content) {
    // With an error code, a failed existence check counts as "not there" and the file is written
    // instead of the build stopping here.
    std::error_code ec;
    if (fs::exists(path, ec) && readFile(path) == content)
        return;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// Makes a C string literal. Bytes outside printable ASCII become octal escapes of exactly three
// digits, because such an escape ends after three: a newline followed by "1" gives \0121 and still
// reads as two characters. The unsigned char keeps bytes from 0x80 up positive, so 0xC3 becomes
// \303.
std::string cString(std::string_view s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\')
            out += '\\', out += char(c);
        else if (c < 0x20 || c >= 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else
            out += char(c);
    }
    return out + "\"";
}

} // namespace

// The try block around the whole function turns a missing file, malformed JSON or a limit that is
// not a number into a message and exit code 1. Missing arguments give 2.
int main(int argc, char** argv) try {
    fs::path dist, manifestPath, outDir, pubkeyFile;
    std::string serviceOrigin;
    std::vector<std::string> endpoints;
    std::map<std::string, std::uint64_t> limits;
    bool manifestOnly = false;
    for (int i = 1; i < argc; i += 2) {
        std::string key = argv[i];
        // This option has no value, so the index steps back to suit the loop's stride of two: at i
        // = 3 it becomes 2, and the next option is read at 4.
        if (key == "--manifest-only") {
            manifestOnly = true;
            --i;
            continue;
        }
        // A last option without its value ends the parsing; if it was a required one, its path
        // stays empty and the usage check below refuses the run.
        if (i + 1 >= argc)
            break;
        if (key == "--dist")
            dist = argv[i + 1];
        else if (key == "--manifest")
            manifestPath = argv[i + 1];
        else if (key == "--out")
            outDir = argv[i + 1];
        else if (key == "--service-origin")
            serviceOrigin = argv[i + 1];
        else if (key == "--updater-pubkey-file") // test builds trust a throwaway key made at build time
            pubkeyFile = argv[i + 1];
        else if (key == "--updater-endpoint")
            endpoints.push_back(argv[i + 1]);
        else if (key.starts_with("--updater-limit-")) // test builds: small limits, reached in a test's time
            limits[key.substr(std::string("--updater-limit-").size())] = std::stoull(argv[i + 1]);
    }
    if ((dist.empty() && !manifestOnly) || manifestPath.empty() || outDir.empty()) {
        std::cerr << "usage: korvex_pack --dist DIR --manifest FILE --out DIR [--service-origin URL]\n";
        return 2;
    }
    fs::create_directories(outDir);
    auto manifest = nlohmann::json::parse(readFile(manifestPath));
    // Has to happen before packing, because the page's policy is built from this value; page and
    // embedded manifest then name the same origin.
    if (!serviceOrigin.empty())
        manifest["serviceOrigin"] = serviceOrigin;
    if (!manifestOnly) {
        if (!fs::exists(dist / "index.html")) {
            std::cerr << "korvex_pack: " << (dist / "index.html") << " is missing; build the web application first\n";
            return 1;
        }

        std::vector<PackInput> files;
        for (const auto& item : fs::recursive_directory_iterator(dist)) {
            if (!item.is_regular_file())
                continue;
            // Keys start at the root and use forward slashes on every platform: js/app.js under
            // the dist folder becomes /js/app.js.
            std::string rel = "/" + fs::relative(item.path(), dist).generic_string();
            std::string content = readFile(item.path());
            // The page every window loads carries the policy for the service this build talks to; the web tooling's
            // own development server never sees it.
            if (rel == "/index.html") {
                const auto policy = korvex::framework::contentSecurityPolicy(manifest.value("serviceOrigin", ""));
                auto page = korvex::framework::withContentSecurityPolicy(content, policy);
                if (!page)
                    throw std::runtime_error(page.error());
                content = std::move(*page);
            }
            files.push_back({rel, std::move(content)});
        }
        // Directory iteration has no fixed order and nothing is sorted here, so the index below
        // follows the order packAssets returns.
        auto packed = korvex::framework::packAssets(std::move(files));

        writeIfChanged(outDir / "bundle.bin", std::string(packed.blob.begin(), packed.blob.end()));

        std::ostringstream index;
        // Each entry becomes a line such as {"/index.html"sv, 0u, 1200u, 4000u}, with offset,
        // packed size and full size. The source that includes it needs the sv literal in scope.
        for (const auto& e : packed.entries)
            index << "{" << cString(e.path) << "sv, " << e.offset << "u, " << e.packedSize << "u, " << e.size
                  << "u},\n";
        writeIfChanged(outDir / "bundle_index.inc", index.str());
    }

    if (!pubkeyFile.empty()) {
        const std::string pub = readFile(pubkeyFile);
        // The key file is encoded whole, byte for byte, including any line break at its end.
        const std::string b64 = korvex::encodeBase64({reinterpret_cast<const std::uint8_t*>(pub.data()), pub.size()});
        manifest["updater"]["pubkey"] = b64;
    }
    // Endpoints given on the command line replace the manifest's list instead of adding to it;
    // without any, that list stays.
    if (!endpoints.empty())
        manifest["updater"]["endpoints"] = endpoints;
    // The option's suffix is used unchanged as the key, so a suffix of "abc" with value 5 sets
    // updater.abc to 5.
    for (const auto& [name, value] : limits)
        manifest["updater"][name] = value;
    // Written last so that every override above is included. The JSON library keeps object keys
    // sorted, so equal input gives equal text and the file is left untouched.
    writeIfChanged(outDir / "manifest.inc", cString(manifest.dump()) + "\n");

    return 0;
} catch (const std::exception& e) {
    std::cerr << "korvex_pack: " << e.what() << "\n";
    return 1;
}
