// The host's command vocabulary: one row per command, each with its body below. Adding a command is one row and
// one body; the bridge reads the arguments the row lists and answers with the bridge's own texts.
#include "HostCommands.h"

#include "AppFolder.h"
#include "fingerprint/HardwareFingerprint.h"
#include "google_auth/GoogleSignIn.h"
#include "power/KeepAwake.h"
#include "screen_sources/ScreenSources.h"
#include "vault/VaultReset.h"

namespace korvex {

namespace {

using framework::CommandResult;

CommandResult hardwareFingerprint(const CommandArgs&) {
    return CommandResult::success(fingerprint::hardwareFingerprint(fingerprint::systemIdentity()));
}

CommandResult keepAwake(const CommandArgs& args) {
    return CommandResult::success(power::setKeepAwake(args.boolean("enabled")));
}

CommandResult listScreenSources(const CommandArgs&) {
    return screen_sources::listScreenSources();
}

CommandResult captureSourceThumbnail(const CommandArgs& args) {
    return screen_sources::captureSourceThumbnail(args.string("kind"), args.u64("id"));
}

CommandResult startScreenCapture(const CommandArgs& args) {
    return screen_sources::startScreenCapture(args.string("kind"), args.u64("id"), args.u32("fps"),
                                              args.channel("onEvent"));
}

CommandResult stopScreenCapture(const CommandArgs&) {
    screen_sources::stopScreenCapture();
    return CommandResult::success(nullptr);
}

CommandResult resetVault(const CommandArgs&) {
    const auto folder = appFolder();
    return CommandResult::success(folder ? vault::resetVaultFile(*folder) : false);
}

CommandResult googleSignIn(const CommandArgs& args) {
    auto outcome = google_auth::run_loopback_sign_in(args.string("clientId"), google_auth::systemPlatform());
    if (auto* error = std::get_if<std::string>(&outcome))
        return CommandResult::failure(*error);
    const auto& signedIn = std::get<google_auth::SignInResult>(outcome);
    return CommandResult::success({{"code", signedIn.code}, {"redirect_uri", signedIn.redirectUri}});
}

} // namespace

const std::vector<CommandRow>& hostCommands() {
    static const std::vector<CommandRow> table = {
        {"get_hardware_fingerprint", {}, Runs::OnMainThread, &hardwareFingerprint},
        {"set_keep_awake", {{"enabled", ArgType::Bool}}, Runs::OnMainThread, &keepAwake},
        {"list_screen_sources", {}, Runs::OnMainThread, &listScreenSources},
        {"capture_source_thumbnail",
         {{"kind", ArgType::String}, {"id", ArgType::U64}},
         Runs::OnMainThread,
         &captureSourceThumbnail},
        {"start_screen_capture",
         {{"kind", ArgType::String}, {"id", ArgType::U64}, {"fps", ArgType::U32}, {"onEvent", ArgType::Channel}},
         Runs::OnMainThread,
         &startScreenCapture},
        {"stop_screen_capture", {}, Runs::OnMainThread, &stopScreenCapture},
        {"reset_stronghold_vault", {}, Runs::OnMainThread, &resetVault},
        // Waits for the browser for up to minutes: on a worker, so the windows stay responsive meanwhile.
        {"google_oauth_sign_in", {{"clientId", ArgType::String}}, Runs::OnWorker, &googleSignIn},
    };
    return table;
}

} // namespace korvex
