#include "Bridge.h"

namespace korvex::framework {

Bridge::Bridge(QString label, Dispatch dispatch, QObject* parent)
    : QObject(parent), m_label(std::move(label)), m_dispatch(std::move(dispatch)) {}

void Bridge::invoke(int id, const QString& command, const QString& argsJson) {
    if (m_dispatch)
        m_dispatch(id, command, argsJson);
}

} // namespace korvex::framework
