#pragma once

#include "../Plugin.h"

namespace korvex::framework {

/// Well-known folders and path arithmetic.
class PathPlugin : public Plugin {
public:
    PathPlugin();
    std::string name() const override { return "path"; }
};

} // namespace korvex::framework
