#pragma once

#include "LoopbackConnection.h"

#include <chrono>
#include <memory>
#include <string>

namespace korvex::google_auth {

/// The listener on the loopback address; closed when destroyed.
class LoopbackListener {
public:
    virtual ~LoopbackListener() = default;
    struct Accepted {
        std::unique_ptr<LoopbackConnection> connection; ///< null when the time ran out
        std::string error;                              ///< set when the wait itself failed
        bool cancelled = false;                         ///< the program is quitting
    };
    virtual Accepted accept(std::chrono::milliseconds timeout) = 0;
};

} // namespace korvex::google_auth
