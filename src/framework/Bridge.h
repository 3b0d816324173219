#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace korvex::framework {

/// The object one window's page talks to over the web channel: calls arrive on `invoke`, results leave on
/// `reply`, and streamed messages (events, channel messages) leave on `event`.
class Bridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    using Dispatch = std::function<void(int id, const QString& command, const QString& argsJson)>;

    Bridge(QString label, Dispatch dispatch, QObject* parent = nullptr);
    QString label() const { return m_label; }
    void setDispatch(Dispatch dispatch) { m_dispatch = std::move(dispatch); }

public slots:
    void invoke(int id, const QString& command, const QString& argsJson);

signals:
    void reply(int id, bool ok, const QString& payload);
    void event(const QString& name, const QString& payload);

private:
    QString m_label;
    Dispatch m_dispatch;
};

} // namespace korvex::framework
