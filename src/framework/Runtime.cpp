#include "Runtime.h"

#include "AssetSchemeHandler.h"
#include "Bridge.h"
#include "KorvexPage.h"
#include "WebWindow.h"
#include "plugins/BuiltinPlugins.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlScheme>
#include <cstdio>

// Resources of a static library are not registered until asked for.
static void initFrameworkResources() { Q_INIT_RESOURCE(framework); }

namespace korvex::framework {

namespace {
constexpr int kShutdownGraceMs = 2500;

bool validLabel(const QString& label) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_:/-]{1,128}$"));
    return pattern.match(label).hasMatch();
}
} // namespace

QString Runtime::appOrigin() { return QStringLiteral("korvex://app"); }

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
    m_workers.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

Runtime::~Runtime() {
    // Pages hold references into the profile; they must be gone before it is.
    for (const auto& [label, window] : std::as_const(m_windows))
        delete window;
    m_windows.clear();
    delete m_profile;
    m_workers.waitForDone();
}

int Runtime::exec() {
    for (auto& plugin : m_options.plugins)
        if (auto code = plugin->initialize(*this))
            return *code;

    const QString storage = m_options.dataFolder.isEmpty() ? QString() : m_options.dataFolder + "/webview";
    m_profile = new QWebEngineProfile(QStringLiteral("korvex"));
    if (!storage.isEmpty()) {
        m_profile->setPersistentStoragePath(storage);
        m_profile->setCachePath(storage + "/cache");
    }
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    m_schemeHandler = new AssetSchemeHandler(m_options.context.assets, this);
    m_profile->installUrlSchemeHandler(scheme, m_schemeHandler);
    installBridgeScript();

    for (const auto& config : m_options.context.windows) {
        QString error;
        if (!createWindow(config, &error))
            std::fprintf(stderr, "korvex: window %s not created: %s\n", config.label.c_str(), qPrintable(error));
    }
    if (m_options.setup && !m_options.setup(*this))
        return 1;
    return QApplication::exec();
}

void Runtime::installBridgeScript() {
    initFrameworkResources();
    QFile channelJs(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QFile shimJs(QStringLiteral(":/korvex/bridge_shim.js"));
    if (!channelJs.open(QIODevice::ReadOnly) || !shimJs.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "korvex: bridge script missing\n");
        return;
    }
    // The web channel library is wrapped into the shim's scope so pages see only the product's own object.
    QString source = QString::fromUtf8(shimJs.readAll());
    source.replace(QStringLiteral("/*@QWEBCHANNEL@*/"), QString::fromUtf8(channelJs.readAll()));
    QWebEngineScript script;
    script.setName(QStringLiteral("korvex-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    m_profile->scripts()->insert(script);
}

WebWindow* Runtime::window(const QString& label) const {
    for (const auto& [l, w] : m_windows)
        if (l == label)
            return w;
    return nullptr;
}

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
    if (!validLabel(label))
        return refuse(QStringLiteral("invalid window label `%1`").arg(label));
    if (window(label))
        return refuse(QStringLiteral("a window labelled `%1` already exists").arg(label));
    const QString url = QString::fromStdString(config.url);
    if (url.contains(QStringLiteral("://")) || url.startsWith(QStringLiteral("//")))
        return refuse(QStringLiteral("windows show only the application's own pages"));

    auto* bridge = new Bridge(label, nullptr);
    auto* created = new WebWindow(config, m_profile, appOrigin(), bridge);
    QPointer<WebWindow> guard(created);
    bridge->setDispatch([this, guard](int id, const QString& command, const QString& argsJson) {
        if (guard)
            dispatch(guard, id, command, argsJson);
    });
    m_windows.push_back({label, created});
    connect(created, &QObject::destroyed, this, [this, label] { handleWindowDestroyed(label); });
    QTimer::singleShot(0, this, [this, label] { emitEvent(QStringLiteral("window:created"), {{"label", label.toStdString()}}); });
    return created;
}

void Runtime::handleWindowDestroyed(const QString& label) {
    for (qsizetype i = 0; i < m_windows.size(); ++i) {
        if (m_windows[i].first == label) {
            m_windows.removeAt(i);
            break;
        }
    }
    emitEvent(QStringLiteral("window:destroyed"), {{"label", label.toStdString()}});
}

void Runtime::emitEvent(const QString& name, const Json& payload, const std::optional<QString>& target) {
    const QString text = QString::fromStdString(payload.dump());
    for (const auto& [label, w] : std::as_const(m_windows))
        if (!target || *target == label)
            emit w->bridge()->event(name, text);
}

void Runtime::exit(int code) { QApplication::exit(code); }

void Runtime::shutDown() {
    for (WebWindow* w : windows())
        w->requestClose();
    QTimer::singleShot(kShutdownGraceMs, qApp, [] { QApplication::quit(); });
}

void Runtime::dispatch(WebWindow* window, int id, const QString& command, const QString& argsJson) {
    // Only our own pages reach the host; anything else is dropped without an answer.
    if (!window->page()->isAppOrigin(window->page()->url())) {
        std::fprintf(stderr, "korvex: dropped a call from a foreign page\n");
        return;
    }
    QPointer<Bridge> bridge = window->bridge();
    Call call;
    call.command = command.toStdString();
    call.windowLabel = window->label().toStdString();
    call.resolver = Resolver([bridge, id](bool ok, const std::string& payload) {
        // Settlements may come from worker threads; the signal must leave from the bridge's own thread.
        QMetaObject::invokeMethod(
            qApp,
            [bridge, id, ok, text = QString::fromStdString(payload)] {
                if (bridge)
                    emit bridge->reply(id, ok, text);
            },
            Qt::QueuedConnection);
    });
    call.openChannel = [bridge](std::uint32_t channelId) {
        return Channel(channelId, [bridge, channelId](const std::string& message) {
            // Producers on their own threads may outlive the window, or the application at shutdown.
            QCoreApplication* app = QCoreApplication::instance();
            if (!bridge || !app)
                return false;
            QMetaObject::invokeMethod(
                app,
                [bridge, channelId, text = QString::fromStdString(message)] {
                    if (bridge)
                        emit bridge->event(QStringLiteral("__channel"),
                                           QStringLiteral("{\"id\":%1,\"message\":%2}").arg(channelId).arg(text));
                },
                Qt::QueuedConnection);
            return true;
        });
    };

    if (!m_options.context.capability.coversWindow(call.windowLabel)) {
        call.resolver.reject("window `" + call.windowLabel + "` is not allowed to call the host");
        return;
    }
    auto parsed = parseCallArguments(argsJson.toStdString(), call.command);
    if (auto* error = std::get_if<std::string>(&parsed)) {
        call.resolver.reject(*error);
        return;
    }
    call.args = std::move(std::get<Json>(parsed));

    try {
        bool handled = false;
        static const QRegularExpression pluginCommand(QStringLiteral("^plugin:([a-z_-]+)\\|([a-z_]+)$"));
        if (auto m = pluginCommand.match(command); m.hasMatch()) {
            const std::string pluginName = m.captured(1).toStdString();
            const std::string operation = m.captured(2).toStdString();
            for (auto* list : {&m_builtins, &m_options.plugins}) {
                for (auto& plugin : *list) {
                    if (plugin->name() != pluginName)
                        continue;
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
        if (!handled)
            call.resolver.reject("Command " + call.command + " not found");
    } catch (const std::exception& e) {
        call.resolver.reject(e.what());
    }
}

} // namespace korvex::framework
