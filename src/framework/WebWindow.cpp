#include "WebWindow.h"

#include "Bridge.h"
#include "KorvexPage.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWindow>
#include <cstdio>

namespace korvex::framework {

namespace {
// A page whose renderer hangs never answers the close request; the window still has to go.
constexpr int kCloseGraceMs = 3000;
// A renderer that dies is replaced by a reload this many times a minute; past that the window shows a crash page.
constexpr std::size_t kReloadsPerMinute = 3;
// Loads after a crash that may go to giving the page its bridge back; see handleLoadFinished.
constexpr int kBridgeRepairs = 2;
} // namespace

WebWindow::WebWindow(const WindowConfig& config, const Environment& environment, Bridge* bridge)
    : QWidget(nullptr), m_label(QString::fromStdString(config.label)), m_bridge(bridge),
      m_bridgeScript(environment.bridgeScript), m_reloads(kReloadsPerMinute, std::chrono::minutes(1)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(environment.icon);
    if (!config.decorations)
        setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QString::fromStdString(config.title));
    if (config.minWidth > 0 || config.minHeight > 0)
        setMinimumSize(config.minWidth, config.minHeight);
    resize(config.width, config.height);
    if (!config.resizable)
        setFixedSize(config.width, config.height);

    // The background shows until the page paints its first frame.
    const QColor background(QString::fromStdString(config.backgroundColor));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, background);
    setPalette(pal);
    setAutoFillBackground(true);

    m_view = new QWebEngineView(this);
    m_page = new KorvexPage(environment.profile, environment.appOrigin, m_view);
    m_page->setBackgroundColor(background);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_channel = new QWebChannel(this);
    m_bridge->setParent(this);
    m_channel->registerObject(QStringLiteral("korvexBridge"), m_bridge);
    m_page->setWebChannel(m_channel);

    connect(m_page, &QWebEnginePage::windowCloseRequested, this, &WebWindow::handlePageCloseRequested);
    connect(m_page, &KorvexPage::rendererEnded, this, &WebWindow::handleRendererEnded);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebWindow::handleLoadFinished);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        if (m_page->isAppOrigin(url))
            m_lastAppUrl = url;
    });

    QString path = QString::fromStdString(config.url);
    if (path == QLatin1String("index.html"))
        path = QStringLiteral("/"); // the bundle's page, at the launcher route
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    m_lastAppUrl = QUrl(environment.appOrigin + path);
    m_page->load(m_lastAppUrl);

    if (config.center)
        centerOnScreen();
    if (config.visible) {
        if (config.maximized)
            showMaximized();
        else
            show();
        if (config.focus) {
            raise();
            activateWindow();
        }
    }
}

WebWindow::~WebWindow() {
    // The page must go before the profile it belongs to; the view owns it, so drop the view first.
    m_page->setWebChannel(nullptr);
    delete m_view;
}

void WebWindow::requestClose() {
    if (m_pageClosed) {
        close();
        return;
    }
    m_page->triggerAction(QWebEnginePage::RequestClose);
    QTimer::singleShot(kCloseGraceMs, this, [this] {
        if (!m_pageClosed)
            handlePageCloseRequested();
    });
}

// Whatever the dead document had running (captures, vault handles) ends with it, reloaded or not.
void WebWindow::handleRendererEnded() {
    m_bridge->endDocument();
    if (m_reloads.take(ReloadBudget::Clock::now())) {
        m_bridgeRepairsLeft = kBridgeRepairs;
        reload();
    } else {
        giveUp();
    }
}

// A page reloaded after its renderer died does not always get the profile's scripts again, the bridge among them:
// the reloaded page is checked, and one without its bridge gets the script as a page script of its own, now that its
// frame is live to receive it, and loads once more.
void WebWindow::handleLoadFinished() {
    if (m_bridgeRepairsLeft == 0 || !m_page->showsApplication())
        return;
    QPointer<WebWindow> self(this);
    m_page->runJavaScript(QStringLiteral("typeof window.__KORVEX__"), QWebEngineScript::MainWorld,
                          [self](const QVariant& type) {
                              if (!self)
                                  return;
                              if (type.toString() == QLatin1String("object")) {
                                  self->m_bridgeRepairsLeft = 0;
                              } else if (self->m_bridgeRepairsLeft-- > 0) {
                                  auto& scripts = self->m_page->scripts();
                                  for (const auto& stale : scripts.find(self->m_bridgeScript.name()))
                                      scripts.remove(stale);
                                  scripts.insert(self->m_bridgeScript);
                                  self->reload();
                              } else {
                                  self->giveUp();
                              }
                          });
}

void WebWindow::reload() {
    std::fprintf(stderr, "korvex: reloading %s\n", qPrintable(m_label));
    QTimer::singleShot(0, m_page, [page = m_page] { page->triggerAction(QWebEnginePage::Reload); });
}

void WebWindow::giveUp() {
    std::fprintf(stderr, "korvex: %s keeps failing; showing the crash page\n", qPrintable(m_label));
    // The page its retry link loads is checked for its bridge like a reloaded one.
    m_bridgeRepairsLeft = kBridgeRepairs;
    m_page->showCrashPage(m_lastAppUrl);
}

void WebWindow::handlePageCloseRequested() {
    m_pageClosed = true;
    close();
}

void WebWindow::closeEvent(QCloseEvent* event) {
    if (m_pageClosed) {
        event->accept();
        return;
    }
    event->ignore();
    requestClose();
}

void WebWindow::centerOnScreen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    move(area.center() - QPoint(frame.width() / 2, frame.height() / 2) + (pos() - frame.topLeft()));
}

bool WebWindow::startSystemMove() {
    QWindow* handle = windowHandle();
    return handle && handle->startSystemMove();
}

} // namespace korvex::framework
