#include "KorvexPage.h"

#include <cstdio>

namespace korvex::framework {

namespace {
// Documents without a location of their own: they take their parent's origin, which the policy already checked.
bool inheritsParentOrigin(const QUrl& url) {
    return url.scheme() == QLatin1String("about") &&
           (url.path() == QLatin1String("blank") || url.path() == QLatin1String("srcdoc"));
}

// Fixed texts in both languages: the page that would have said it in the user's language is what stopped working.
QString crashPageHtml(const QUrl& retryUrl) {
    return QStringLiteral(
               "<!doctype html><html><head><meta charset=\"utf-8\"><title>Korvex</title><style>"
               "body{margin:0;height:100vh;display:flex;align-items:center;justify-content:center;background:#0e1626;"
               "color:#e2e8f0;font-family:\"Segoe UI\",Tahoma,sans-serif;text-align:center}"
               "a{display:inline-block;margin-top:16px;padding:8px 24px;border-radius:8px;background:#2563eb;"
               "color:#fff;text-decoration:none}p{margin:6px 0}</style></head><body><div>"
               "<p dir=\"rtl\" lang=\"ar\">توقفت هذه النافذة عن العمل.</p>"
               "<p dir=\"ltr\" lang=\"en\">This window stopped working.</p>"
               "<a id=\"retry\" href=\"%1\"><span lang=\"ar\">إعادة المحاولة</span> / <span "
               "lang=\"en\">Retry</span></a>"
               "</div></body></html>")
        .arg(retryUrl.toString(QUrl::FullyEncoded).toHtmlEscaped());
}
} // namespace

KorvexPage::KorvexPage(QWebEngineProfile* profile, QString appOrigin, QObject* parent)
    : QWebEnginePage(profile, parent), m_appOrigin(std::move(appOrigin)) {
    connect(this, &QWebEnginePage::featurePermissionRequested, this, &KorvexPage::handleFeaturePermissionRequested);
    connect(this, &QWebEnginePage::renderProcessTerminated, this, &KorvexPage::handleRenderProcessTerminated);
}

bool KorvexPage::isAppOrigin(const QUrl& url) const {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
               .toString() == m_appOrigin;
}

bool KorvexPage::showsApplication() const {
    return isAppOrigin(url());
}

bool KorvexPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    if (isAppOrigin(url) || (!isMainFrame && inheritsParentOrigin(url)))
        return true;
    // The crash page is the one document of another origin the main frame may show: set by the host, never asked
    // for by a page.
    if (isMainFrame && m_crashPagePending && url.scheme() == QLatin1String("data")) {
        m_crashPagePending = false;
        return true;
    }
    std::fprintf(stderr, "korvex: refused %s navigation to %s\n", isMainFrame ? "a" : "a frame's",
                 qPrintable(url.toDisplayString()));
    return false;
}

void KorvexPage::showCrashPage(const QUrl& retryUrl) {
    m_crashPagePending = true;
    setHtml(crashPageHtml(retryUrl));
}

QWebEnginePage* KorvexPage::createWindow(WebWindowType) {
    return nullptr;
}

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
    std::fprintf(stderr, "korvex: renderer ended (status %d, code %d)\n", int(status), exitCode);
    emit rendererEnded();
}

} // namespace korvex::framework
