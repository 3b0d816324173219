#pragma once

#include <string>

namespace korvex::framework {

/// True for OpenGL renderers that draw on the processor (Mesa's llvmpipe and softpipe, SwiftShader): composing
/// web pages through them costs several cores per frame.
bool isSoftwareRenderer(const std::string& renderer);

/// Picks how windows are composed, before the first web view exists (needs the application object): with no
/// OpenGL, or one that only emulates a graphics card, Qt Quick's own software renderer is used, which draws
/// changed web content into the window directly. An explicit QT_QUICK_BACKEND setting is left as it is.
void chooseGraphicsBackend();

} // namespace korvex::framework
