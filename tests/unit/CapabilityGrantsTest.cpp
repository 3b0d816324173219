/*
 * Compares the permissions in the application's manifest with the operations its plugins really
 * offer, in both directions. Grants come from the parsed manifest, operations from the built-in
 * and host plugins together; asNames brings both to the same "plugin.operation" form so that they
 * can be compared as sets.
 */
#include "framework/plugins/BuiltinPlugins.h"
#include "lib/AppContextBuilder.h"
#include "lib/HostPlugins.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace korvex;

namespace {
// {"p": {"a", "b"}} becomes "p.a" and "p.b".
std::set<std::string> asNames(const std::map<std::string, std::set<std::string>>& byPlugin) {
    std::set<std::string> names;
    for (const auto& [plugin, operations] : byPlugin)
        for (const auto& operation : operations)
            names.insert(plugin + "." + operation);
    return names;
}

// set_difference needs sorted ranges, which std::set provides; swapping the arguments asks the
// opposite question.
std::vector<std::string> missingFrom(const std::set<std::string>& names, const std::set<std::string>& from) {
    std::vector<std::string> missing;
    std::set_difference(names.begin(), names.end(), from.begin(), from.end(), std::back_inserter(missing));
    return missing;
}
} // namespace

// A grant without an operation behind it promises pages something that fails; an operation without a grant is code
// no page can reach.
TEST(Capability, EveryGrantNamesAnImplementedOperationAndEveryOperationIsGranted) {
    std::ifstream in(KORVEX_MANIFEST_PATH);
    std::stringstream manifest;
    manifest << in.rdbuf();
    const std::set<std::string> granted = asNames(parseManifest(manifest.str()).capability.permissions);

    auto plugins = framework::builtinPlugins();
    for (auto& plugin : hostPlugins(std::filesystem::temp_directory_path() / "korvex-grants-test"))
        plugins.push_back(std::move(plugin));
    std::map<std::string, std::set<std::string>> byPlugin;
    for (const auto& plugin : plugins)
        for (const auto& operation : plugin->operations())
            byPlugin[plugin->name()].insert(operation.name);
    const std::set<std::string> implemented = asNames(byPlugin);

    // Comparing with an empty list, rather than testing a flag, makes a failure print the names at
    // fault.
    EXPECT_EQ(missingFrom(granted, implemented), std::vector<std::string>{}) << "granted but not implemented";
    EXPECT_EQ(missingFrom(implemented, granted), std::vector<std::string>{}) << "implemented but not granted";
}
