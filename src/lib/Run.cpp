#include "Run.h"

#include "AppContextBuilder.h"
#include "AppFolder.h"
#include "CommandBridge.h"
#include "ContextThread.h"
#include "HostCommands.h"
#include "HostPlugins.h"
#include "WebViewEnvironment.h"
#include "framework/GraphicsBackend.h"
#include "framework/Runtime.h"
#include "framework/TerminationSignals.h"
#include "framework/WebWindow.h"
#include "google_auth/GoogleSignIn.h"

#include <QApplication>
#include <QThreadPool>
#include <cstdio>
#include <sodium.h>

namespace korvex {

namespace {
constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;
constexpr int kStartupFailure = 101;

int startupFailure(const char* message) {
    std::fprintf(stderr, "%s\n", message);
    return kStartupFailure;
}
} // namespace

int run(int argc, char** argv) {
    // 1. The web views read their switches when the first one is created; set them before anything else.
    prepareWebViewEnvironment();
    if (sodium_init() < 0)
        return startupFailure("unable to initialise the crypto library");

    // 2-7. The builder's plugins, in the order they initialise: single instance, updater, process and, in the
    // application folder (created here; a failure only leaves the vault without a home), the encrypted vault with
    // its key derived by Argon2 from the page's password and the salt file. Without any home folder the windows
    // still run, with storage kept in memory and no vault.
    framework::Runtime::Options options;
    const auto folder = appFolder();
    if (folder) {
        ensureAppFolder(*folder);
        options.dataFolder = QString::fromStdString(folder->string());
    }
    options.plugins = hostPlugins(folder);

    // 8. The command bridge over this host's command table.
    auto bridge = std::make_shared<CommandBridge>(
        hostCommands(), [](std::function<void()> task) { QThreadPool::globalInstance()->start(std::move(task)); });
    options.invokeHandler = [bridge](framework::Call& call) { return bridge->handle(call); };

    // 9. A set-up hook that does nothing.
    options.setup = [](framework::Runtime&) { return true; };

    // 10. The application context, on its own thread with a large stack.
    framework::AppContext context;
    switch (runOnThreadWithStack(kContextStackBytes, [&] { context = build_app_context(); })) {
    case ThreadOutcome::NotCreated:
        return startupFailure("unable to create thread with 8MiB stack");
    case ThreadOutcome::Threw:
        return startupFailure("the generated application context panicked during creation");
    case ThreadOutcome::Finished:
        break;
    }
    options.context = std::move(context);

    // 11. Run: the scheme must be known before the application object exists.
    try {
        framework::Runtime::registerScheme();
        // A debugging port asked for on the command line stays closed as well.
        std::vector<char*> arguments = withoutRemoteDebugging(argc, argv);
        int argumentCount = int(arguments.size()) - 1;
        QApplication app(argumentCount, arguments.data());
        QApplication::setApplicationName(QString::fromStdString(options.context.productName));
        QApplication::setApplicationVersion(QString::fromStdString(options.context.version));
        framework::chooseGraphicsBackend();
        framework::Runtime runtime(std::move(options));
        framework::onTerminationRequest([&runtime] { runtime.shutDown(); });
        // The application waits for its worker threads on the way out; a sign-in waiting for the browser must not
        // hold it there.
        QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { google_auth::cancelLoopbackSignIns(); });
        return runtime.exec();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error while running korvex application: %s\n", e.what());
        return kStartupFailure;
    }
}

} // namespace korvex
