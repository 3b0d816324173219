#include "CommandBridge.h"

#include <map>

namespace korvex {

using framework::ArgReader;

const std::vector<CommandSpec>& CommandBridge::table() {
    static const std::vector<CommandSpec> commands = {
        {"get_hardware_fingerprint", {}, false},
        {"set_keep_awake", {{"enabled", ArgType::Bool}}, false},
        {"list_screen_sources", {}, false},
        {"capture_source_thumbnail", {{"kind", ArgType::String}, {"id", ArgType::U64}}, false},
        {"start_screen_capture",
         {{"kind", ArgType::String}, {"id", ArgType::U64}, {"fps", ArgType::U32}, {"onEvent", ArgType::Channel}},
         false},
        {"stop_screen_capture", {}, false},
        {"reset_stronghold_vault", {}, false},
        {"google_oauth_sign_in", {{"clientId", ArgType::String}}, true},
    };
    return commands;
}

CommandBridge::CommandBridge(CommandServices services, Spawn spawn)
    : m_services(std::move(services)), m_spawn(std::move(spawn)) {}

bool CommandBridge::handle(Call& call) const {
    for (const auto& spec : table()) {
        // Exact, case-sensitive match: "Set_Keep_Awake" is not a command.
        if (call.command != spec.name)
            continue;
        if (spec.onWorker && m_spawn) {
            // The task owns the whole call, arguments and resolver, moved rather than copied (a copy of the
            // arguments walks them recursively), and settles it when done.
            m_spawn([services = m_services, &spec, call = std::move(call)] { runBody(services, spec, call); });
        } else {
            runBody(m_services, spec, call);
        }
        return true;
    }
    return false;
}

namespace {

struct ReadArgs {
    std::map<std::string, Json> values;
    Channel channel;

    std::string str(const char* key) const { return values.at(key).get<std::string>(); }
    std::uint64_t num(const char* key) const { return values.at(key).get<std::uint64_t>(); }
};

// Reads in table order; the first absent or mistyped argument stops everything.
std::optional<ReadArgs> readArgs(const CommandSpec& spec, const Call& call) {
    ArgReader reader(call);
    ReadArgs out;
    for (const auto& arg : spec.args) {
        switch (arg.type) {
        case ArgType::Bool:
            if (auto v = reader.boolean(arg.key))
                out.values[arg.key] = *v;
            break;
        case ArgType::String:
            if (auto v = reader.string(arg.key))
                out.values[arg.key] = *v;
            break;
        case ArgType::U64:
            if (auto v = reader.u64(arg.key))
                out.values[arg.key] = *v;
            break;
        case ArgType::U32:
            if (auto v = reader.u32(arg.key))
                out.values[arg.key] = *v;
            break;
        case ArgType::Channel:
            if (auto v = reader.channel(arg.key))
                out.channel = *v;
            break;
        }
        if (reader.rejectIfFailed())
            return std::nullopt;
    }
    return out;
}

void settle(const Call& call, const CommandResult& result) {
    if (result.ok)
        call.resolver.resolve(result.value);
    else
        call.resolver.reject(result.error);
}

} // namespace

void CommandBridge::runBody(const CommandServices& services, const CommandSpec& spec, const Call& call) {
    const auto args = readArgs(spec, call);
    if (!args)
        return;
    const std::string name = spec.name;
    const auto unavailable = [&] { call.resolver.reject("command " + name + " is not available in this build"); };
    const auto& s = services;

    if (name == "get_hardware_fingerprint") {
        s.hardwareFingerprint ? call.resolver.resolve(s.hardwareFingerprint()) : unavailable();
    } else if (name == "set_keep_awake") {
        s.setKeepAwake ? call.resolver.resolve(s.setKeepAwake(args->values.at("enabled").get<bool>()))
                       : unavailable();
    } else if (name == "list_screen_sources") {
        s.listScreenSources ? settle(call, s.listScreenSources()) : unavailable();
    } else if (name == "capture_source_thumbnail") {
        s.captureSourceThumbnail ? settle(call, s.captureSourceThumbnail(args->str("kind"), args->num("id")))
                                 : unavailable();
    } else if (name == "start_screen_capture") {
        s.startScreenCapture ? settle(call, s.startScreenCapture(args->str("kind"), args->num("id"),
                                                                 std::uint32_t(args->num("fps")), args->channel))
                             : unavailable();
    } else if (name == "stop_screen_capture") {
        if (!s.stopScreenCapture)
            return unavailable();
        s.stopScreenCapture();
        call.resolver.resolve(nullptr);
    } else if (name == "reset_stronghold_vault") {
        s.resetVault ? call.resolver.resolve(s.resetVault()) : unavailable();
    } else if (name == "google_oauth_sign_in") {
        s.googleSignIn ? settle(call, s.googleSignIn(args->str("clientId"))) : unavailable();
    }
}

} // namespace korvex
