/*
 * Ties a page to its numbered documents: attaching advances the link's number, and calls reach the
 * dispatch with the number the page sent.
 */
#include "Bridge.h"

namespace korvex::framework {

Bridge::Bridge(QString label, QObject* parent)
    : QObject(parent), m_label(std::move(label)), m_link(PageLink::create(this)) {}

Bridge::~Bridge() {
    // Other holders may keep the link alive, so closing it stops them posting to this object.
    m_link->close();
}

std::uint64_t Bridge::endDocument() {
    const auto document = m_link->beginDocument();
    emit documentChanged();
    return document;
}

int Bridge::attach() {
    return int(endDocument());
}

void Bridge::invoke(int id, const QString& command, const QString& argsJson, int document) {
    if (m_dispatch)
        m_dispatch(std::uint64_t(document), id, command, argsJson);
}

} // namespace korvex::framework
