/*
 * Assembles the host's plugins and supplies the callback that brings the main window forward on a
 * second start.
 */
#include "HostPlugins.h"

#include "AppFolder.h"
#include "UpdaterPlugin.h"
#include "VaultPlugin.h"
#include "framework/Runtime.h"
#include "framework/SingleInstance.h"
#include "framework/WebWindow.h"
#include "framework/plugins/ProcessPlugin.h"

namespace korvex {

void focus_main_window(framework::Runtime& runtime, const QStringList&, const QString&) {
    framework::WebWindow* launcher = runtime.window(QStringLiteral("main"));
    if (!launcher)
        return;
    // Clears only the minimized bit, so a maximized window comes back maximized.
    launcher->setWindowState(launcher->windowState() & ~Qt::WindowMinimized);
    launcher->show();
    launcher->raise();
    launcher->activateWindow();
}

std::vector<std::unique_ptr<framework::Plugin>> hostPlugins(const std::optional<std::filesystem::path>& appFolder) {
    std::vector<std::unique_ptr<framework::Plugin>> plugins;
    // Stays ahead of the updater, which deletes partial downloads as it initialises and relies on
    // a second start having been sent away by then.
    plugins.push_back(std::make_unique<framework::SingleInstancePlugin>(
        QString::fromStdString(instanceServerName()), &focus_main_window, QString::fromStdString(instanceLockFile())));
    plugins.push_back(std::make_unique<UpdaterPlugin>());
    plugins.push_back(std::make_unique<framework::ProcessPlugin>());
    if (appFolder)
        plugins.push_back(std::make_unique<VaultPlugin>(*appFolder, *appFolder / kSaltFileName));
    return plugins;
}

} // namespace korvex
