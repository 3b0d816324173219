#pragma once

#include "framework/AppContext.h"
#include "framework/Plugin.h"
#include "updater/Version.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QUrl>
#include <map>

class QNetworkAccessManager;
class QNetworkReply;

namespace korvex {

/// Signed updates from the update feed: check the endpoints in order for a strictly newer release, download
/// its package with progress events, verify its minisign signature against the configured key, and only then
/// replace the installed program. The release document and the package are bounded in size and in time.
class UpdaterPlugin : public QObject, public framework::Plugin {
    Q_OBJECT

public:
    UpdaterPlugin();
    std::string name() const override { return "updater"; }
    std::optional<int> initialize(framework::Runtime& runtime) override;

private:
    struct Pending {
        updater::Version version;
        std::string url;
        std::string signature;
    };

    struct Download;

    void checkEndpoint(const framework::Call& call, std::size_t index, std::string firstError, QDeadlineTimer deadline);
    void download(const framework::Call& call);
    std::optional<std::string> downloadFailure(const Download& download, const QNetworkReply& reply,
                                               const QUrl& url) const;
    bool transportAllowed(const QUrl& url) const;

    framework::UpdaterConfig m_config;
    std::string m_currentVersion;
    QString m_program;
    QNetworkAccessManager* m_network = nullptr;
    std::map<std::uint32_t, Pending> m_pending;
    std::uint32_t m_nextId = 1;
};

} // namespace korvex
