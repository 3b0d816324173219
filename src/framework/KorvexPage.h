#pragma once

#include <QWebEnginePage>

namespace korvex::framework {

/// Page policy for every window: only our own origin is navigated to in the main frame and only it gets
/// camera and microphone; pop-ups are refused.
class KorvexPage : public QWebEnginePage {
    Q_OBJECT

public:
    KorvexPage(QWebEngineProfile* profile, QString appOrigin, QObject* parent = nullptr);

    bool isAppOrigin(const QUrl& url) const;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& sourceId) override;

private:
    void handleFeaturePermissionRequested(const QUrl& origin, Feature feature);
    void handleRenderProcessTerminated(RenderProcessTerminationStatus status, int exitCode);

    QString m_appOrigin;
};

} // namespace korvex::framework
