#pragma once

#include "framework/Invoke.h"

#include <functional>
#include <string>
#include <vector>

namespace korvex {

using framework::Call;
using framework::Channel;
using framework::Json;

/// A command body's outcome: a JSON value, or the error text the page receives unchanged.
struct CommandResult {
    bool ok = true;
    Json value;
    std::string error;

    static CommandResult success(Json v) { return {true, std::move(v), {}}; }
    static CommandResult failure(std::string e) { return {false, nullptr, std::move(e)}; }
};

/// The native services behind the commands. An empty slot is a service this build does not carry yet:
/// its command still reads and checks its arguments, then answers that it is not available.
struct CommandServices {
    std::function<std::string()> hardwareFingerprint;
    std::function<bool(bool enabled)> setKeepAwake;
    std::function<CommandResult()> listScreenSources;
    std::function<CommandResult(const std::string& kind, std::uint64_t id)> captureSourceThumbnail;
    std::function<CommandResult(const std::string& kind, std::uint64_t id, std::uint32_t fps, Channel onEvent)>
        startScreenCapture;
    std::function<void()> stopScreenCapture;
    std::function<bool()> resetVault;
    std::function<CommandResult(const std::string& clientId)> googleSignIn;
};

enum class ArgType { Bool, String, U64, U32, Channel };

struct CommandArg {
    const char* key;
    ArgType type;
};

/// One row of the command vocabulary: its name, the arguments it reads in order, and where it runs.
struct CommandSpec {
    const char* name;
    std::vector<CommandArg> args;
    bool onWorker; ///< runs as a task of the worker pool instead of the main thread
};

/// The host's single entry for the web application's own commands.
class CommandBridge {
public:
    /// Runs a task on the worker pool.
    using Spawn = std::function<void(std::function<void()>)>;

    CommandBridge(CommandServices services, Spawn spawn);

    /// Handles one call; false when the name is not one of the commands (the framework then answers
    /// "Command … not found"). A command that runs on the worker pool takes the call over.
    bool handle(Call& call) const;

    static const std::vector<CommandSpec>& table();

private:
    static void runBody(const CommandServices& services, const CommandSpec& spec, const Call& call);

    CommandServices m_services;
    Spawn m_spawn;
};

} // namespace korvex
