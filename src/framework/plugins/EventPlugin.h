#pragma once

#include "../Plugin.h"

namespace korvex::framework {

/// Events between windows; listening is done by the page script itself.
class EventPlugin : public Plugin {
public:
    EventPlugin();
    std::string name() const override { return "event"; }
};

} // namespace korvex::framework
