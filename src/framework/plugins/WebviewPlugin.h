#pragma once

#include "../Plugin.h"

namespace korvex::framework {

/// Creating, listing and closing web-view windows from a page.
class WebviewPlugin : public Plugin {
public:
    WebviewPlugin();
    std::string name() const override { return "webview"; }
};

} // namespace korvex::framework
