#pragma once

#include "PageLink.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace korvex::framework {

/// The object one window's page talks to over the web channel. Each document of the page first attaches, which
/// gives it its number; its calls carry that number and arrive on `invoke`, results leave on `reply`, and streamed
/// messages (events, channel messages) leave on `event`.
class Bridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString label READ label CONSTANT)

public:
    using Dispatch =
        std::function<void(std::uint64_t document, int id, const QString& command, const QString& argsJson)>;

    explicit Bridge(QString label, QObject* parent = nullptr);
    ~Bridge() override;

    QString label() const { return m_label; }
    const std::shared_ptr<PageLink>& link() const { return m_link; }
    void setDispatch(Dispatch dispatch) { m_dispatch = std::move(dispatch); }
    /// Ends the page's current document without a new one attaching (its renderer died).
    std::uint64_t endDocument();

public slots:
    /// A new document of the page starts using the bridge: whatever the previous one left running ends. Answers
    /// the new document's number.
    int attach();
    void invoke(int id, const QString& command, const QString& argsJson, int document);

signals:
    void reply(int id, bool ok, const QString& payload);
    void event(const QString& name, const QString& payload);
    /// A new document took over the page, or its renderer died: the previous document is gone.
    void documentChanged();

private:
    QString m_label;
    Dispatch m_dispatch;
    std::shared_ptr<PageLink> m_link;
};

} // namespace korvex::framework
