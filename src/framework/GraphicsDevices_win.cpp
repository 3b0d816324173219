#include "GraphicsDevices.h"

namespace korvex::framework {

// Windows always has a display driver, though it may be a basic one: OpenGL itself tells which.
bool mayHaveGraphicsDevice() {
    return true;
}

} // namespace korvex::framework
