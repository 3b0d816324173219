#pragma once

#include "framework/AppContext.h"

#include <string_view>

namespace korvex {

/// Turns the manifest text into the application context (without assets); throws on malformed input.
framework::AppContext parseManifest(std::string_view manifestJson);

/// The whole configuration the host is built with: manifest, capability, icon and the embedded bundle.
framework::AppContext build_app_context();

} // namespace korvex
