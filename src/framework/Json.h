#pragma once

#include <nlohmann/json.hpp>

namespace korvex::framework {

/// The one JSON type of the host: arguments, results and events are JSON on both sides of the bridge.
using Json = nlohmann::json;

} // namespace korvex::framework
