#pragma once

#include <QWebEnginePage>

namespace korvex::framework {

/// Page policy for every window: the main frame shows only our own origin, sub-frames stay on it too (or on the
/// blank and inline documents that share their parent's origin), only our origin gets camera and microphone, and
/// pop-ups are refused. A renderer that dies is reported, not handled here.
class KorvexPage : public QWebEnginePage {
    Q_OBJECT

public:
    KorvexPage(QWebEngineProfile* profile, QString appOrigin, QObject* parent = nullptr);

    bool isAppOrigin(const QUrl& url) const;
    /// True while the page shows our application rather than the crash page.
    bool showsApplication() const;

    /// Replaces the page with a plain notice that it stopped working, and a link that loads `retryUrl` again.
    void showCrashPage(const QUrl& retryUrl);

signals:
    void rendererEnded();

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& sourceId) override;

private:
    void handleFeaturePermissionRequested(const QUrl& origin, Feature feature);
    void handleRenderProcessTerminated(RenderProcessTerminationStatus status, int exitCode);

    QString m_appOrigin;
    bool m_crashPagePending = false;
};

} // namespace korvex::framework
