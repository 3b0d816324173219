/*
 * Decides whether a capability applies to a window label and whether it permits a plugin's
 * operation; no match means no.
 */
#include "AppContext.h"

namespace korvex::framework {

bool Capability::coversWindow(const std::string& label) const {
    for (const auto& pattern : windows) {
        if (!pattern.empty() && pattern.back() == '*') {
            // `main-*` compares just `main-`, so it covers `main-2`; a lone `*` covers every
            // label.
            if (label.starts_with(std::string_view(pattern).substr(0, pattern.size() - 1)))
                return true;
        } else if (pattern == label) {
            return true;
        }
    }
    return false;
}

bool Capability::grants(const std::string& plugin, const std::string& operation) const {
    auto it = permissions.find(plugin);
    return it != permissions.end() && it->second.contains(operation);
}

} // namespace korvex::framework
