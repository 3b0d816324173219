#include "GraphicsBackend.h"
#include "GraphicsDevices.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace korvex::framework {

bool isSoftwareRenderer(const std::string& renderer) {
    std::string lower(renderer);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    constexpr std::array kSoftware{"llvmpipe", "softpipe", "swiftshader", "software rasterizer"};
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](const char* name) { return lower.find(name) != std::string::npos; });
}

namespace {

// The renderer's name, or "" when no OpenGL context can be made at all.
std::string openGlRenderer() {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    std::string renderer = name ? name : "";
    context.doneCurrent();
    return renderer;
}

} // namespace

void chooseGraphicsBackend() {
    if (const char* chosen = std::getenv("QT_QUICK_BACKEND"); chosen && *chosen)
        return;
    // Without a graphics device OpenGL can only be emulated; asking it would load the driver stack, tens of
    // milliseconds of the start, to learn just that.
    if (!mayHaveGraphicsDevice()) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return;
    }
    const std::string renderer = openGlRenderer();
    if (renderer.empty() || isSoftwareRenderer(renderer))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace korvex::framework
