#pragma once

#include "AppContext.h"
#include "ReloadBudget.h"

#include <QIcon>
#include <QPointer>
#include <QWebEngineScript>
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
    /// What every window shares: the profile, the trusted origin, the bridge's page script and the product icon.
    struct Environment {
        QWebEngineProfile* profile = nullptr;
        QString appOrigin;
        QWebEngineScript bridgeScript;
        QIcon icon;
    };

    WebWindow(const WindowConfig& config, const Environment& environment, Bridge* bridge);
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
    void handleRendererEnded();
    void handleLoadFinished();
    void reload();
    void giveUp();

    QString m_label;
    QWebEngineView* m_view = nullptr;
    KorvexPage* m_page = nullptr;
    QWebChannel* m_channel = nullptr;
    Bridge* m_bridge = nullptr;
    QWebEngineScript m_bridgeScript;
    QUrl m_lastAppUrl; ///< what a crash page offers to load again
    ReloadBudget m_reloads;
    bool m_pageClosed = false;
    int m_bridgeRepairsLeft = 0; ///< after a renderer died, until the reloaded page has its bridge again
};

} // namespace korvex::framework
