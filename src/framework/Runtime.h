#pragma once

#include "AppContext.h"
#include "Invoke.h"
#include "Plugin.h"
#include "WebWindow.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebEngineProfile;

namespace korvex::framework {

class AssetSchemeHandler;

/// The running application: one profile shared by every window, the window registry keyed by label, the
/// plugins and the command handler. Lives on the main thread for the whole event loop.
class Runtime : public QObject {
    Q_OBJECT

public:
    /// May take the call over (moving it into a task); false leaves it untouched and unanswered.
    using InvokeHandler = std::function<bool(Call&)>;

    struct Options {
        AppContext context;
        std::vector<std::unique_ptr<Plugin>> plugins; ///< initialised in this order
        InvokeHandler invokeHandler;
        std::function<bool(Runtime&)> setup;
        QString dataFolder; ///< the application's local data folder (web storage, path interface)
    };

    /// The custom scheme pages are served from; "korvex://app" is the only origin the host trusts.
    static constexpr const char* scheme = "korvex";
    static QString appOrigin();

    /// Must run before the application object exists: registers the bundle's scheme.
    static void registerScheme();

    explicit Runtime(Options options);
    ~Runtime() override;

    /// Initialises plugins, creates the manifest's windows and runs the event loop; returns the exit code.
    int exec();

    const AppContext& context() const { return m_options.context; }
    QString dataFolder() const { return m_options.dataFolder; }
    QWebEngineProfile* profile() const { return m_profile; }
    QThreadPool& workers() { return m_workers; }

    WebWindow* window(const QString& label) const;
    QList<WebWindow*> windows() const; ///< in creation order

    /// Creates a window; the error text explains a refusal (duplicate or invalid label, foreign URL).
    WebWindow* createWindow(const WindowConfig& config, QString* error = nullptr);

    /// Sends an event to every window, or only to the one labelled `target`.
    void emitEvent(const QString& name, const Json& payload, const std::optional<QString>& target = std::nullopt);

    /// Ends the event loop cleanly (web storage is flushed) with the given exit code.
    void exit(int code);
    /// Closes every window through its page, then leaves the loop; used for termination signals.
    void shutDown();

private:
    void dispatch(WebWindow* window, std::uint64_t document, int id, const QString& command, const QString& argsJson);
    QWebEngineScript bridgeScript() const;
    void handleWindowDestroyed(const QString& label);
    /// A window's page lost its document (reload, navigation, renderer death, the window closing): plugins drop
    /// what that document held.
    void handleDocumentEnded(const QString& label);

    Options m_options;
    std::vector<std::unique_ptr<Plugin>> m_builtins;
    QWebEngineProfile* m_profile = nullptr;
    AssetSchemeHandler* m_schemeHandler = nullptr;
    WebWindow::Environment m_environment;
    QList<QPair<QString, WebWindow*>> m_windows;
    QThreadPool m_workers;
    std::uint32_t m_channelSerial = 0;
};

} // namespace korvex::framework
