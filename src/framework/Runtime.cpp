/*
 * Runs the application from one object: it sets up a web profile, opens the configured windows and
 * carries calls from pages to plugins or to the command handler. exec() needs the scheme
 * registered beforehand and fills m_environment before the first createWindow(), since each window
 * draws its profile, origin, bridge script and icon from it. A page's call travels from its Bridge
 * into dispatch(), and the answer goes back through the page's link, tied to the document that
 * asked. m_windows is the registry behind events, lookups and shutdown; it has no lock, so its
 * users belong on the main thread.
 */
#include "Runtime.h"

#include "AssetSchemeHandler.h"
#include "Bridge.h"
#include "KorvexPage.h"
#include "WebWindow.h"
#include "plugins/BuiltinPlugins.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlScheme>
#include <cstdio>

// Resources of a static library are not registered until asked for.
static void initFrameworkResources() {
    // The macro declares a function, so it has to be expanded outside any namespace; that is why
    // this helper stands alone up here.
    Q_INIT_RESOURCE(framework);
}

namespace korvex::framework {

namespace {
constexpr int kShutdownGraceMs = 2500;

// Labels key the window registry and appear in events and capability checks. "main" and "tool/2"
// pass, while an empty label, one with a space or one of 129 letters fails.
bool validLabel(const QString& label) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_:/-]{1,128}$"));
    return pattern.match(label).hasMatch();
}

// The product icon the build embeds, 32 by 32 RGBA pixels: the application's and every window's.
QIcon productIcon(const std::vector<unsigned char>& rgba) {
    constexpr int kSide = 32;
    // 32 * 32 * 4 = 4096 bytes are expected. Any other size gives a null icon instead of letting
    // QImage read past the buffer.
    if (rgba.size() != std::size_t(kSide * kSide * 4))
        return {};
    const QImage pixels(rgba.data(), kSide, kSide, kSide * 4, QImage::Format_RGBA8888);
    // QImage only borrows the caller's bytes; copy() gives the pixels storage of their own.
    return QIcon(QPixmap::fromImage(pixels.copy()));
}
} // namespace

QString Runtime::appOrigin() {
    return QStringLiteral("korvex://app");
}

void Runtime::registerScheme() {
    QWebEngineUrlScheme s(scheme);
    s.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    s.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    s.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled |
               QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(s);
}

Runtime::Runtime(Options options) : m_options(std::move(options)) {
    m_builtins = builtinPlugins();
    // At least two threads even on a single-core machine, so one long task does not hold up all
    // the others.
    m_workers.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

Runtime::~Runtime() {
    // Pages hold references into the profile; they must be gone before it is.
    for (const auto& [label, window] : std::as_const(m_windows))
        delete window;
    m_windows.clear();
    delete m_profile;
    // Waits for running tasks while m_options and m_builtins still exist, since members are
    // destroyed only after this body.
    m_workers.waitForDone();
}

int Runtime::exec() {
    // A plugin that returns a value ends the run with that exit code before a profile or window
    // exists. SingleInstancePlugin uses this to return 0 from a second start.
    for (auto& plugin : m_options.plugins)
        if (auto code = plugin->initialize(*this))
            return *code;

    // With "/data" as the data folder, storage goes to /data/webview and the cache to
    // /data/webview/cache. An empty folder leaves the profile's default paths in place.
    const QString storage = m_options.dataFolder.isEmpty() ? QString() : m_options.dataFolder + "/webview";
    m_profile = new QWebEngineProfile(QStringLiteral("korvex"));
    if (!storage.isEmpty()) {
        m_profile->setPersistentStoragePath(storage);
        m_profile->setCachePath(storage + "/cache");
    }
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    // The profile does not own its scheme handler. As a child of this object it is deleted after
    // the destructor body, and so outlives the profile.
    m_schemeHandler = new AssetSchemeHandler(m_options.context.assets, this);
    m_profile->installUrlSchemeHandler(scheme, m_schemeHandler);
    m_environment = {m_profile, appOrigin(), bridgeScript(), productIcon(m_options.context.defaultIcon)};
    m_profile->scripts()->insert(m_environment.bridgeScript);
    QApplication::setWindowIcon(m_environment.icon);

    for (const auto& config : m_options.context.windows) {
        QString error;
        // A refused window is logged and skipped; the remaining ones are still created.
        if (!createWindow(config, &error))
            std::fprintf(stderr, "korvex: window %s not created: %s\n", config.label.c_str(), qPrintable(error));
    }
    // Setup runs once the configured windows exist and before the loop starts; returning false
    // ends the program with code 1.
    if (m_options.setup && !m_options.setup(*this))
        return 1;
    return QApplication::exec();
}

QWebEngineScript Runtime::bridgeScript() const {
    initFrameworkResources();
    QFile channelJs(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QFile shimJs(QStringLiteral(":/korvex/bridge_shim.js"));
    // A missing resource is logged and yields an empty script; start-up goes on without a bridge
    // in the pages.
    if (!channelJs.open(QIODevice::ReadOnly) || !shimJs.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "korvex: bridge script missing\n");
        return {};
    }
    // The web channel library is wrapped into the shim's scope so pages see only the product's own object.
    QString source = QString::fromUtf8(shimJs.readAll());
    source.replace(QStringLiteral("/*@QWEBCHANNEL@*/"), QString::fromUtf8(channelJs.readAll()));
    QWebEngineScript script;
    script.setName(QStringLiteral("korvex-bridge"));
    // Injected before the page's own scripts run, and into their world, so they find the bridge
    // object from their first line.
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    return script;
}

WebWindow* Runtime::window(const QString& label) const {
    for (const auto& [l, w] : m_windows)
        if (l == label)
            return w;
    return nullptr;
}

// Returns a separate list, so shutDown() can close windows without walking m_windows itself.
QList<WebWindow*> Runtime::windows() const {
    QList<WebWindow*> out;
    for (const auto& [l, w] : m_windows)
        out.push_back(w);
    return out;
}

WebWindow* Runtime::createWindow(const WindowConfig& config, QString* error) {
    const QString label = QString::fromStdString(config.label);
    auto refuse = [&](const QString& why) -> WebWindow* {
        if (error)
            *error = why;
        return nullptr;
    };
    // The refusals come before anything is allocated, so a failed call leaves no window or
    // registry entry behind.
    if (!validLabel(label))
        return refuse(QStringLiteral("invalid window label `%1`").arg(label));
    if (window(label))
        return refuse(QStringLiteral("a window labelled `%1` already exists").arg(label));
    const QString url = QString::fromStdString(config.url);
    if (url.contains(QStringLiteral("://")) || url.startsWith(QStringLiteral("//")))
        return refuse(QStringLiteral("windows show only the application's own pages"));

    // Starts without a parent; the WebWindow constructor adopts it, so the bridge is deleted with
    // its window.
    auto* bridge = new Bridge(label);
    auto* created = new WebWindow(config, m_environment, bridge);
    // Becomes null when the window is destroyed, so a call arriving late is ignored instead of
    // reaching a dead pointer.
    QPointer<WebWindow> guard(created);
    bridge->setDispatch([this, guard](std::uint64_t document, int id, const QString& command, const QString& argsJson) {
        if (guard)
            dispatch(guard, document, id, command, argsJson);
    });
    m_windows.push_back({label, created});
    // Both handlers capture the label, not the window: by the time destroyed is emitted, the
    // WebWindow part of the object is already gone.
    connect(bridge, &Bridge::documentChanged, this, [this, label] { handleDocumentEnded(label); });
    connect(created, &QObject::destroyed, this, [this, label] { handleWindowDestroyed(label); });
    // Sent on the next turn of the loop, so the caller has its pointer before anyone hears about
    // the window.
    QTimer::singleShot(0, this, [this, label] {
        emitEvent(QStringLiteral("window:created"), {{"label", label.toStdString()}});
    });
    return created;
}

void Runtime::handleDocumentEnded(const QString& label) {
    const std::string name = label.toStdString();
    for (auto* list : {&m_builtins, &m_options.plugins})
        for (auto& plugin : *list)
            plugin->documentEnded(*this, name);
}

void Runtime::handleWindowDestroyed(const QString& label) {
    // The entry goes first, because emitEvent() below walks m_windows and would otherwise call
    // bridge() on the destroyed window.
    for (qsizetype i = 0; i < m_windows.size(); ++i) {
        if (m_windows[i].first == label) {
            m_windows.removeAt(i);
            break;
        }
    }
    handleDocumentEnded(label);
    emitEvent(QStringLiteral("window:destroyed"), {{"label", label.toStdString()}});
}

// The payload is serialised once for all receivers. A target that matches no window sends nothing
// and reports no error.
void Runtime::emitEvent(const QString& name, const Json& payload, const std::optional<QString>& target) {
    const QString text = QString::fromStdString(payload.dump());
    for (const auto& [label, w] : std::as_const(m_windows))
        if (!target || *target == label)
            emit w->bridge()->event(name, text);
}

// Ends the loop without asking pages to close, unlike shutDown().
void Runtime::exit(int code) {
    QApplication::exit(code);
}

void Runtime::shutDown() {
    for (WebWindow* w : windows())
        w->requestClose();
    // Upper limit for the whole shutdown: pages that have not answered after 2500 ms are no longer
    // waited for.
    QTimer::singleShot(kShutdownGraceMs, qApp, [] { QApplication::quit(); });
}

// Calls come only from the main frame: the web channel's transport exists in no other frame, and sub-frames are held
// to our own origin, so a frame of another origin can reach neither the transport nor our page's objects. What
// remains to check is that the main frame shows our application and that the call comes from its current document.
void Runtime::dispatch(WebWindow* window, std::uint64_t document, int id, const QString& command,
                       const QString& argsJson) {
    Bridge* bridge = window->bridge();
    // The closures below share ownership of the link, so a call still at work after its window has
    // closed can use it. They touch the raw bridge pointer only inside functions handed to
    // link->post().
    const std::shared_ptr<PageLink> link = bridge->link();
    // Dropped without a reply, as there is no current document of ours to answer. Refusals further
    // down go through the resolver, so the page's call fails with a reason.
    if (!window->page()->showsApplication() || !link->isCurrent(document)) {
        std::fprintf(stderr, "korvex: dropped a call from a page that is not ours, or has gone\n");
        return;
    }
    Call call;
    call.command = command.toStdString();
    call.windowLabel = window->label().toStdString();
    call.isCurrent = [link, document] { return link->isCurrent(document); };
    // Settlements and channel messages may come from worker threads: they travel through the link, which delivers
    // on the main thread and only to the document that made the call.
    call.resolver = Resolver([link, document, bridge, id](bool ok, const std::string& payload) {
        link->post(document,
                   [bridge, id, ok, text = QString::fromStdString(payload)] { emit bridge->reply(id, ok, text); });
    });
    // The result of post() is passed back to whoever sends on the channel.
    call.openChannel = [link, document, bridge](std::uint32_t channelId) {
        return Channel(channelId, [link, document, bridge, channelId](const std::string& message) {
            return link->post(document, [bridge, channelId, document, text = QString::fromStdString(message)] {
                // The message is pasted in unquoted, so it must itself be JSON: channel 7,
                // document 3 and {"n":1} give {"id":7,"document":3,"message":{"n":1}}. It is
                // filled in last, so a "%1" inside it is not mistaken for a placeholder.
                emit bridge->event(QStringLiteral("__channel"),
                                   QStringLiteral("{\"id\":%1,\"document\":%2,\"message\":%3}")
                                       .arg(channelId)
                                       .arg(document)
                                       .arg(text));
            });
        });
    };

    if (!m_options.context.capability.coversWindow(call.windowLabel)) {
        call.resolver.reject("window `" + call.windowLabel + "` is not allowed to call the host");
        return;
    }
    auto parsed = parseCallArguments(argsJson.toStdString(), call.command);
    // The parser returns either the arguments or an error text, which becomes the rejection.
    if (auto* error = std::get_if<std::string>(&parsed)) {
        call.resolver.reject(*error);
        return;
    }
    call.args = std::move(std::get<Json>(parsed));

    try {
        bool handled = false;
        // "plugin:store|get_item" splits into "store" and "get_item". Hyphens are allowed in the
        // plugin name but not in the operation; a command that does not match goes to
        // invokeHandler.
        static const QRegularExpression pluginCommand(QStringLiteral("^plugin:([a-z_-]+)\\|([a-z_]+)$"));
        if (auto m = pluginCommand.match(command); m.hasMatch()) {
            const std::string pluginName = m.captured(1).toStdString();
            const std::string operation = m.captured(2).toStdString();
            for (auto* list : {&m_builtins, &m_options.plugins}) {
                for (auto& plugin : *list) {
                    if (plugin->name() != pluginName)
                        continue;
                    // The grant is checked once a plugin of that name is found, and before it sees
                    // the call; an unknown plugin ends as "not found".
                    if (!m_options.context.capability.grants(pluginName, operation)) {
                        call.resolver.reject(pluginName + "." + operation + " not allowed");
                        return;
                    }
                    handled = plugin->invoke(*this, operation, call);
                }
            }
        } else if (m_options.invokeHandler) {
            handled = m_options.invokeHandler(call);
        }
        // False promises that the call was left untouched and unanswered, so it can still be
        // rejected here. After true it may have been moved into a task.
        if (!handled)
            call.resolver.reject("Command " + call.command + " not found");
    } catch (const std::exception& e) {
        call.resolver.reject(e.what());
    }
}

} // namespace korvex::framework
