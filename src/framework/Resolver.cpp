/*
 * Settles a call through state shared by a resolver's copies, so the first settlement on any copy
 * wins.
 */
#include "Resolver.h"

namespace korvex::framework {

Resolver::Resolver(Deliver deliver) : m_state(std::make_shared<State>()) {
    m_state->deliver = std::move(deliver);
}

void Resolver::resolve(const Json& value) const {
    // The atomic exchange lets just one of several racing threads see false and deliver.
    if (m_state && !m_state->settled.exchange(true) && m_state->deliver)
        m_state->deliver(true, value.dump());
}

void Resolver::reject(const std::string& error) const {
    if (m_state && !m_state->settled.exchange(true) && m_state->deliver)
        m_state->deliver(false, Json(error).dump());
}

bool Resolver::settled() const {
    return m_state && m_state->settled.load();
}

} // namespace korvex::framework
