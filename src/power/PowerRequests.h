#pragma once

#include <memory>

namespace korvex::power {

/// The operating system's "stay awake" switch: system and display held awake, or released.
class PowerRequests {
public:
    virtual ~PowerRequests() = default;
    virtual void holdAwake() = 0;
    virtual void release() = 0;
};

/// The platform's own implementation.
std::unique_ptr<PowerRequests> systemPowerRequests();

} // namespace korvex::power
