#pragma once

#include "../Plugin.h"

namespace korvex::framework {

/// Window controls for frameless windows and read-only window queries.
class WindowPlugin : public Plugin {
public:
    WindowPlugin();
    std::string name() const override { return "window"; }
};

} // namespace korvex::framework
