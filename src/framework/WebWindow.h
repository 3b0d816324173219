#pragma once

#include "AppContext.h"

#include <QPointer>
#include <QWidget>

class QWebEngineView;
class QWebEngineProfile;
class QWebChannel;

namespace korvex::framework {

class Bridge;
class KorvexPage;

/// One top-level window showing one page of the bundle. Closing always goes through the page first, so its
/// beforeunload and unload handlers run before the window disappears.
class WebWindow : public QWidget {
    Q_OBJECT

public:
    WebWindow(const WindowConfig& config, QWebEngineProfile* profile, const QString& appOrigin,
              Bridge* bridge);
    ~WebWindow() override;

    QString label() const { return m_label; }
    KorvexPage* page() const { return m_page; }
    Bridge* bridge() const { return m_bridge; }

    /// Asks the page to close; the window follows once the page has run its unload handlers.
    void requestClose();
    void centerOnScreen();
    /// Starts a window-manager move, for frameless title bars; false where no window manager can do it.
    bool startSystemMove();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void handlePageCloseRequested();

    QString m_label;
    QWebEngineView* m_view = nullptr;
    KorvexPage* m_page = nullptr;
    QWebChannel* m_channel = nullptr;
    Bridge* m_bridge = nullptr;
    bool m_pageClosed = false;
};

} // namespace korvex::framework
