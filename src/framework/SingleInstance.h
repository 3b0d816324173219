#pragma once

#include "Plugin.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;

namespace korvex::framework {

/// Keeps one running process per user session. A second start hands its arguments and working folder to
/// the first one over a local socket and ends with exit code 0 before any window exists.
class SingleInstancePlugin : public QObject, public Plugin {
    Q_OBJECT

public:
    using Callback = std::function<void(Runtime&, const QStringList& args, const QString& cwd)>;

    /// `lockFile` serialises start-up; by default it lies beside a socket-file server name.
    SingleInstancePlugin(QString serverName, Callback callback, QString lockFile = {});
    ~SingleInstancePlugin() override;

    std::string name() const override { return "single-instance"; }
    std::optional<int> initialize(Runtime& runtime) override;

    /// Stops answering later starts, so a relaunched program becomes the new first instance.
    void release();

    static SingleInstancePlugin* instance();

private:
    void handleNewConnection();

    QString m_serverName;
    QString m_lockFile;
    Callback m_callback;
    QLocalServer* m_server = nullptr;
    Runtime* m_runtime = nullptr;
};

} // namespace korvex::framework
