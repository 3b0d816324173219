#pragma once

#include <functional>

namespace korvex::framework {

/// Turns the platform's polite termination requests into a call on the main thread, so the event loop can
/// end cleanly and web storage is written out. Needs the application object.
void onTerminationRequest(std::function<void()> handler);

} // namespace korvex::framework
