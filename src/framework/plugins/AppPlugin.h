#pragma once

#include "../Plugin.h"

namespace korvex::framework {

/// Product identity: version, name, identifier.
class AppPlugin : public Plugin {
public:
    AppPlugin();
    std::string name() const override { return "app"; }
};

} // namespace korvex::framework
