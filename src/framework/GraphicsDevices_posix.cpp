/*
 * Looks for graphics device nodes by name under a device folder, without opening them.
 */
#include "GraphicsDevices.h"

#include <string>
#include <system_error>

namespace korvex::framework {

bool hasGraphicsDeviceNode(const std::filesystem::path& devices) {
    std::error_code error;
    // A missing `dri` folder sets `error` instead of throwing; the loop is skipped and the
    // `nvidiactl` check still runs.
    for (std::filesystem::directory_iterator it(devices / "dri", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("card") || name.starts_with("renderD"))
            return true;
    }
    return std::filesystem::exists(devices / "nvidiactl", error);
}

bool mayHaveGraphicsDevice() {
    return hasGraphicsDeviceNode("/dev");
}

} // namespace korvex::framework
