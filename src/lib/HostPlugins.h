#pragma once

#include "framework/Plugin.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace korvex {

/// A second start of the program brings the launcher back: unminimize, show, focus, in that order.
void focus_main_window(framework::Runtime& runtime, const QStringList& args, const QString& cwd);

/// This host's plugins, in the order they initialise: single instance (a second start brings the launcher back),
/// updater, process and, when the application has a folder, the vault with its salt file there.
std::vector<std::unique_ptr<framework::Plugin>> hostPlugins(const std::optional<std::filesystem::path>& appFolder);

} // namespace korvex
