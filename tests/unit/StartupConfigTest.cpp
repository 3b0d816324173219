/*
 * Checks the settings made before the web view starts and the manifest that describes the
 * application. The environment tests set variables, call prepareWebViewEnvironment and read the
 * variables back, so they share process-wide state and each sets or clears what it depends on. The
 * manifest test parses the real file and pins its values and permissions.
 */
#include "lib/AppContextBuilder.h"
#include "lib/WebViewEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace korvex;

TEST(WebViewEnvironment, InheritedValueIsOverwrittenAndSwitchesReachTheEngine) {
    ::setenv(kBrowserArgumentsVariable, "--inherited --remote-debugging-port=1", 1);
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream --remote-debugging-port=9222", 1);
    ::setenv("QTWEBENGINE_REMOTE_DEBUGGING", "0.0.0.0:9222", 1);
    ::unsetenv("KORVEX_REMOTE_DEBUGGING");
    // The variables must be in place before this call, which reads them and rewrites them. The
    // host's own flags come first in the engine's list, then the inherited ones that are kept.
    prepareWebViewEnvironment();
    EXPECT_STREQ(std::getenv(kBrowserArgumentsVariable),
                 "--auto-accept-camera-and-microphone-capture --autoplay-policy=no-user-gesture-required");
    EXPECT_STREQ(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"),
                 "--autoplay-policy=no-user-gesture-required --use-fake-device-for-media-stream");
    // A debugging port inherited from the environment is not opened unless the test setting asks for it.
    EXPECT_EQ(std::getenv("QTWEBENGINE_REMOTE_DEBUGGING"), nullptr);
}

// The camera and microphone switch is in the host's arguments but missing here, because the host
// answers that request itself.
TEST(WebViewEnvironment, EngineFlagsDropSwitchesTheHostGrantsItself) {
    EXPECT_EQ(engineFlagsFor(kBrowserArguments, ""), "--autoplay-policy=no-user-gesture-required");
}

TEST(WebViewEnvironment, InheritedRemoteDebuggingSwitchesAreDropped) {
    // The second value is what follows the host's own flag, which is why each kept switch starts
    // with a space. Matching ignores case, accepts one dash or two and splits at tabs, but looks
    // at the start of the switch, so --no-remote-debugging-here stays. A value given as a separate
    // word is not removed with its switch: 9222 remains.
    const std::pair<const char*, const char*> cases[] = {
        {"--remote-debugging-port=9222", ""},
        {"--use-fake-device-for-media-stream --remote-debugging-port=9222", " --use-fake-device-for-media-stream"},
        {"--remote-debugging-pipe --remote-debugging-address=0.0.0.0 --lang=ar", " --lang=ar"},
        {"-remote-debugging-port=9222\t--REMOTE-DEBUGGING-PORT=9223  --disable-gpu", " --disable-gpu"},
        {"--remote-debugging-port 9222", " 9222"},
        {"--enable-logging --no-remote-debugging-here", " --enable-logging --no-remote-debugging-here"},
    };
    const std::string own = "--autoplay-policy=no-user-gesture-required";
    for (const auto& [inherited, kept] : cases)
        EXPECT_EQ(engineFlagsFor(kBrowserArguments, inherited), own + kept) << inherited;

    // The strings own writable storage, since argv needs char pointers and literals are constant.
    // They must outlive the returned list if it points into them.
    std::string words[] = {"korvex", "--webEngineArgs", "--remote-debugging-port=9222", "--lang=ar",
                           "-remote-debugging-address=0.0.0.0"};
    char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), words[4].data()};
    const auto kept = withoutRemoteDebugging(5, argv);
    // Five words lose two debugging switches, leaving three and the closing null pointer that argv
    // readers expect.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_STREQ(kept[0], "korvex");
    EXPECT_STREQ(kept[1], "--webEngineArgs");
    EXPECT_STREQ(kept[2], "--lang=ar");
    EXPECT_EQ(kept[3], nullptr);
}

TEST(WebViewEnvironment, RemoteDebuggingListensOnLoopbackOnly) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"127.0.0.1:9222", "127.0.0.1:9222"},
        {"127.8.9.10:1", "127.8.9.10:1"},
        {"localhost:65535", "127.0.0.1:65535"},
        {"9222", "127.0.0.1:9222"},
        {"0.0.0.0:9222", std::nullopt},
        {"192.168.1.5:9222", std::nullopt},
        {"128.0.0.1:9222", std::nullopt},
        {"example.com:9222", std::nullopt},
        {"127.0.0.1.example.com:9222", std::nullopt},
        {"127.1:9222", std::nullopt},
        {"127.0.0.01:9222", std::nullopt},
        {"127.0.0.256:9222", std::nullopt},
        {"127.0.0.1 :9222", std::nullopt},
        {"[::]:9222", std::nullopt},
        {"127.0.0.1:0", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1:92a2", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [setting, expected] : cases)
        EXPECT_EQ(loopbackDebuggingAddress(setting), expected) << setting;

    ::setenv("KORVEX_REMOTE_DEBUGGING", "0.0.0.0:9222", 1);
    prepareWebViewEnvironment();
    // A refused address leaves the variable unset; it does not fall back to a default port.
    EXPECT_EQ(std::getenv("QTWEBENGINE_REMOTE_DEBUGGING"), nullptr);
    ::setenv("KORVEX_REMOTE_DEBUGGING", "127.0.0.1:9222", 1);
    prepareWebViewEnvironment();
    EXPECT_STREQ(std::getenv("QTWEBENGINE_REMOTE_DEBUGGING"), "127.0.0.1:9222");
    ::unsetenv("KORVEX_REMOTE_DEBUGGING");
}

TEST(Manifest, LauncherWindowUpdaterAndCapability) {
    // The values below repeat the manifest, so a new version number, window size or update address
    // there has to be changed here too.
    std::ifstream in(KORVEX_MANIFEST_PATH);
    std::stringstream ss;
    ss << in.rdbuf();
    auto ctx = parseManifest(ss.str());
    EXPECT_EQ(ctx.productName, "Korvex");
    EXPECT_EQ(ctx.version, "1.7.4");
    EXPECT_EQ(ctx.identifier, "com.korvex.desktop");

    // Stops the test on a wrong count, because the next line would index past the end of an empty
    // list.
    ASSERT_EQ(ctx.windows.size(), 1u);
    const auto& w = ctx.windows[0];
    EXPECT_EQ(w.label, "main");
    EXPECT_EQ(w.title, "Korvex");
    EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1280, 800));
    EXPECT_EQ(std::make_pair(w.minWidth, w.minHeight), std::make_pair(1024, 700));
    EXPECT_TRUE(w.center);
    EXPECT_FALSE(w.decorations);
    EXPECT_FALSE(w.maximized);
    EXPECT_EQ(w.backgroundColor, "#0e1626");

    ASSERT_EQ(ctx.updater.endpoints.size(), 2u);
    EXPECT_EQ(ctx.updater.endpoints[0], ctx.serviceOrigin + "/korvex/updates/latest.json");
    EXPECT_EQ(ctx.updater.endpoints[1], "http://localhost:3000/korvex/updates/latest.json");
    EXPECT_EQ(ctx.updater.pubkey.size(), 152u);
    EXPECT_TRUE(ctx.updater.insecureTransport);

    const auto& cap = ctx.capability;
    // main must match exactly, while room- is a prefix that may have nothing after it. The refused
    // labels show that case counts, that the dash is required and that the prefix must stand at
    // the start.
    for (const char* label : {"main", "room-12-1700000000000-5", "room-"})
        EXPECT_TRUE(cap.coversWindow(label)) << label;
    for (const char* label : {"room2", "Main", "main2", "xroom-1", ""})
        EXPECT_FALSE(cap.coversWindow(label)) << label;
    EXPECT_TRUE(cap.grants("window", "start_dragging"));
    EXPECT_TRUE(cap.grants("webview", "create_webview_window"));
    EXPECT_TRUE(cap.grants("process", "restart"));
    // Pages may not move, resize, hide or retitle windows, nor remove vault records.
    for (const auto& [plugin, op] : {std::pair{"window", "set_size"},
                                     {"window", "hide"},
                                     {"window", "set_title"},
                                     {"window", "unminimize"},
                                     {"vault", "remove_store_record"}})
        EXPECT_FALSE(cap.grants(plugin, op)) << plugin << "." << op;
}
