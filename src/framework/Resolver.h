#pragma once

#include "Json.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace korvex::framework {

/// Settles one call from a page exactly once, from any thread; later settlements are ignored.
class Resolver {
public:
    using Deliver = std::function<void(bool ok, const std::string& payload)>;

    Resolver() = default;
    explicit Resolver(Deliver deliver);

    void resolve(const Json& value) const;
    /// Rejections carry a plain string, which the page receives as the promise's reason.
    void reject(const std::string& error) const;
    bool settled() const;

private:
    struct State {
        Deliver deliver;
        std::atomic_bool settled{false};
    };
    std::shared_ptr<State> m_state;
};

} // namespace korvex::framework
