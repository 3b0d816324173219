#include "KorvexPage.h"

#include <QTimer>
#include <cstdio>

namespace korvex::framework {

KorvexPage::KorvexPage(QWebEngineProfile* profile, QString appOrigin, QObject* parent)
    : QWebEnginePage(profile, parent), m_appOrigin(std::move(appOrigin)) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &KorvexPage::handleFeaturePermissionRequested);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &KorvexPage::handleRenderProcessTerminated);
}

bool KorvexPage::isAppOrigin(const QUrl& url) const {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
               .toString() == m_appOrigin;
}

bool KorvexPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (!isMainFrame || isAppOrigin(url))
        return true;
    std::fprintf(stderr, "korvex: refused navigation to %s\n", qPrintable(url.toDisplayString()));
    return false;
}

QWebEnginePage* KorvexPage::createWindow(WebWindowType) { return nullptr; }

void KorvexPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                          const QString& sourceId) {
    std::fprintf(stderr, "js: %s (%s:%d)\n", qPrintable(message), qPrintable(sourceId), line);
}

// The web views never prompt: camera and microphone are granted to our own pages, and only those two.
void KorvexPage::handleFeaturePermissionRequested(const QUrl& origin, Feature feature) {
    const bool media =
        feature == MediaAudioCapture || feature == MediaVideoCapture || feature == MediaAudioVideoCapture;
    setFeaturePermission(origin, feature,
                         media && isAppOrigin(origin) ? PermissionGrantedByUser : PermissionDeniedByUser);
}

void KorvexPage::handleRenderProcessTerminated(RenderProcessTerminationStatus status, int exitCode) {
    if (status == NormalTerminationStatus)
        return;
    std::fprintf(stderr, "korvex: renderer ended (status %d, code %d); reloading\n", int(status), exitCode);
    QTimer::singleShot(0, this, [this] { triggerAction(Reload); });
}

} // namespace korvex::framework
