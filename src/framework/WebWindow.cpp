#include "WebWindow.h"

#include "Bridge.h"
#include "KorvexPage.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineView>
#include <QWindow>

namespace korvex::framework {

namespace {
// A page whose renderer hangs never answers the close request; the window still has to go.
constexpr int kCloseGraceMs = 3000;
} // namespace

WebWindow::WebWindow(const WindowConfig& config, QWebEngineProfile* profile, const QString& appOrigin,
                     Bridge* bridge)
    : QWidget(nullptr), m_label(QString::fromStdString(config.label)), m_bridge(bridge) {
    setAttribute(Qt::WA_DeleteOnClose);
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
    m_page = new KorvexPage(profile, appOrigin, m_view);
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

    QString path = QString::fromStdString(config.url);
    if (path == QLatin1String("index.html"))
        path = QStringLiteral("/"); // the bundle's page, at the launcher route
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    m_page->load(QUrl(appOrigin + path));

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
