#pragma once

#include "common/Result.h"

#include <string>
#include <string_view>

namespace korvex::framework {

/// The Content-Security-Policy every page of the bundle runs under, for the service origin the build talks to:
/// scripts only from the bundle (no inline script, no eval), no plug-ins, frames only from the bundle, connections
/// only to the bundle and the service (its HTTP and WebSocket origins), media from the bundle, data: and blob:
/// addresses and the service, and pictures from those and from any https address, since service records may carry
/// the full address of a picture kept elsewhere.
std::string contentSecurityPolicy(std::string_view serviceOrigin);

/// The page with the policy as the first element of its head, so it governs everything the page loads. Refused
/// when the page carries an inline script, which the policy would block: the build fails instead of the window.
Result<std::string> withContentSecurityPolicy(std::string_view html, std::string_view policy);

} // namespace korvex::framework
