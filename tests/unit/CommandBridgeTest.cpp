/*
 * Drives CommandBridge with the host's command table, its bodies swapped for recording fakes, and
 * checks which calls are claimed, which are refused and what reaches a body. Harness::call builds
 * a Call, passes it to the bridge and returns the handled flag with an Outcome that the resolver
 * fills, at once or later. FakeServices::calls shows whether a body ran, and workerTasks keeps
 * handed-over work until a test runs it. The last tests do without the harness: a table without
 * bodies, the Resolver itself and the argument parser's nesting limit.
 */
#include "lib/CommandBridge.h"
#include "lib/HostCommands.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

using namespace korvex;
using framework::Call;
using framework::Channel;
using framework::CommandResult;
using framework::Json;
using framework::Resolver;

namespace {

// What the resolver delivered. settled is kept apart from ok, because a call still waiting and a
// call that failed both have ok false.
struct Outcome {
    bool settled = false;
    bool ok = false;
    Json value;
};

// The host's own table, its arguments and threads, with every body replaced by one that records what it was asked,
// so a test can prove a rejected call ran nothing.
struct FakeServices {
    // One entry per body run, with the decoded arguments in the text, so a single comparison
    // proves both that the body ran and what it was given.
    std::vector<std::string> calls;
    std::function<void()> pendingTask;

    // Builds the whole map and picks one body from it. at throws for a name not listed, so a
    // command added to the host's table needs a fake here before any Harness can be built.
    CommandRow::Body fakeFor(std::string_view command) {
        const std::map<std::string_view, CommandRow::Body> bodies = {
            {"get_hardware_fingerprint",
             [this](const CommandArgs&) {
                 calls.push_back("fingerprint");
                 return CommandResult::success(std::string(64, 'a'));
             }},
            {"set_keep_awake",
             [this](const CommandArgs& a) {
                 calls.push_back(a.boolean("enabled") ? "awake:on" : "awake:off");
                 return CommandResult::success(true);
             }},
            {"list_screen_sources",
             [this](const CommandArgs&) {
                 calls.push_back("list");
                 return CommandResult::success(Json::array());
             }},
            {"capture_source_thumbnail",
             [this](const CommandArgs& a) {
                 // The kind is recorded as given, known or not, and the call fails on purpose, so
                 // one command covers the path of a body's own error.
                 calls.push_back("thumb:" + a.string("kind") + ":" + std::to_string(a.u64("id")));
                 return CommandResult::failure("Unknown source kind");
             }},
            {"start_screen_capture",
             [this](const CommandArgs& a) {
                 // The channel's id goes into the record to show that the handle in the arguments
                 // was turned into the right channel.
                 calls.push_back("start:" + a.string("kind") + ":" + std::to_string(a.u64("id")) + ":" +
                                 std::to_string(a.u32("fps")) + ":" + std::to_string(a.channel("onEvent").id()));
                 return CommandResult::success(nullptr);
             }},
            {"stop_screen_capture",
             [this](const CommandArgs&) {
                 calls.push_back("stop");
                 return CommandResult::success(nullptr);
             }},
            {"reset_stronghold_vault",
             [this](const CommandArgs&) {
                 calls.push_back("reset");
                 return CommandResult::success(true);
             }},
            {"google_oauth_sign_in",
             [this](const CommandArgs& a) {
                 calls.push_back("google:" + a.string("clientId"));
                 return CommandResult::success({{"code", "c"}, {"redirect_uri", "http://127.0.0.1:54545/callback"}});
             }},
        };
        return bodies.at(command);
    }

    std::vector<CommandRow> table() {
        // Names, argument lists and the choice of thread stay as the host has them; the body alone
        // is replaced. The new bodies capture this, so the FakeServices object must stay where it
        // is while the table is in use.
        auto rows = hostCommands();
        for (auto& row : rows)
            row.body = fakeFor(row.name);
        return rows;
    }
};

/// The host's table as a build without any of its services would have it.
std::vector<CommandRow> tableWithoutBodies() {
    auto rows = hostCommands();
    for (auto& row : rows)
        row.body = nullptr;
    return rows;
}

// Member order matters: bridge is initialised from fakes and its task runner uses workerTasks, so
// both are declared before it. The lambdas hold pointers into this object, so a copy's bridge
// would still write to the first one.
struct Harness {
    FakeServices fakes;
    std::vector<std::function<void()>> workerTasks;
    // The runner stores the task instead of starting a thread, so a test decides when worker code
    // runs and can look at the state before it does.
    CommandBridge bridge{fakes.table(), [this](std::function<void()> task) { workerTasks.push_back(task); }};

    // The outcome is shared between the caller and the resolver because a worker command settles
    // after this function has returned.
    std::pair<bool, std::shared_ptr<Outcome>> call(const std::string& name, Json args) {
        auto outcome = std::make_shared<Outcome>();
        Call c;
        c.command = name;
        c.args = std::move(args);
        c.windowLabel = "main";
        c.resolver = Resolver([outcome](bool ok, const std::string& payload) {
            outcome->settled = true;
            outcome->ok = ok;
            // The resolver receives JSON text, so it is parsed back to let tests compare values
            // rather than spelling.
            outcome->value = Json::parse(payload);
        });
        // The channel's sender drops its message and reports success; these tests look at the
        // channel's id, not its traffic.
        c.openChannel = [](std::uint32_t id) { return Channel(id, [](const std::string&) { return true; }); };
        return {bridge.handle(c), outcome};
    }
};

// The form in which a page passes a channel: an object with the id under Channel::handleKey. A
// plain {"id": 3} is not one, as a case below shows.
Json channelHandle(std::uint32_t id) {
    return {{Channel::handleKey, id}};
}

} // namespace

TEST(CommandBridge, UnknownOrWrongCaseNamesAreNotHandled) {
    Harness h;
    // Near misses of real names: other letter case, a trailing space, a mere prefix. None may be
    // trimmed, folded or completed into a match.
    for (const char* name : {"Set_Keep_Awake", "set_keep_awake ", "SET_KEEP_AWAKE", "start_screen", "", "quit"}) {
        auto [handled, outcome] = h.call(name, {{"enabled", true}});
        EXPECT_FALSE(handled) << name;
        EXPECT_FALSE(outcome->settled) << name; // the framework answers "Command … not found", not the bridge
    }
    EXPECT_TRUE(h.fakes.calls.empty());
}

struct ArgCase {
    const char* command;
    Json args;
    const char* error;

    // Also supplies the test's name through PrintedName: {"enabled": 1} gives
    // "set_keep_awake_enabled_1". A minus sign is lost on the way, so two cases differing in
    // nothing else would get the same name, which GoogleTest refuses.
    friend void PrintTo(const ArgCase& c, std::ostream* os) { *os << c.command << " " << c.args.dump(); }
};

class CommandBridgeArgs : public ::testing::TestWithParam<ArgCase> {};

TEST_P(CommandBridgeArgs, RejectsBeforeTheBodyRuns) {
    Harness h;
    const auto& c = GetParam();
    auto [handled, outcome] = h.call(c.command, c.args);
    // A refused call is still handled: the name was found, and the bridge itself answers with the
    // error.
    EXPECT_TRUE(handled);
    ASSERT_TRUE(outcome->settled);
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->value, Json(c.error));
    // front is evaluated when the expectation fails, and then the list has an entry, so it is not
    // called on an empty vector.
    EXPECT_TRUE(h.fakes.calls.empty()) << "body ran: " << h.fakes.calls.front();
}

// The cases cover a missing key, a wrong type and a number out of range, with the full error text
// compared. 4294967296 is 2^32, the first value too large for a u32; 1.5 is refused as a type
// rather than rounded.
INSTANTIATE_TEST_SUITE_P(
    ErrorTexts, CommandBridgeArgs,
    ::testing::Values(
        ArgCase{"set_keep_awake", Json::object(),
                "invalid args `enabled` for command `set_keep_awake`: command set_keep_awake missing required key "
                "enabled"},
        ArgCase{"set_keep_awake",
                {{"enabled", "true"}},
                "invalid args `enabled` for command `set_keep_awake`: invalid type: string \"true\", expected a "
                "boolean"},
        ArgCase{"set_keep_awake",
                {{"enabled", 1}},
                "invalid args `enabled` for command `set_keep_awake`: invalid type: integer `1`, expected a boolean"},
        ArgCase{"capture_source_thumbnail",
                {{"id", 1}},
                "invalid args `kind` for command `capture_source_thumbnail`: command capture_source_thumbnail "
                "missing required key kind"},
        ArgCase{"capture_source_thumbnail",
                {{"kind", "screen"}, {"id", -1}},
                "invalid args `id` for command `capture_source_thumbnail`: invalid value: integer `-1`, expected u64"},
        ArgCase{"capture_source_thumbnail",
                {{"kind", "screen"}, {"id", 1.5}},
                "invalid args `id` for command `capture_source_thumbnail`: invalid type: floating point `1.5`, "
                "expected u64"},
        ArgCase{"capture_source_thumbnail",
                {{"kind", 7}, {"id", 1}},
                "invalid args `kind` for command `capture_source_thumbnail`: invalid type: integer `7`, expected a "
                "string"},
        ArgCase{"start_screen_capture",
                {{"kind", "screen"}, {"id", 1}, {"fps", -1}, {"onEvent", channelHandle(1)}},
                "invalid args `fps` for command `start_screen_capture`: invalid value: integer `-1`, expected u32"},
        ArgCase{"start_screen_capture",
                {{"kind", "screen"}, {"id", 1}, {"fps", 4294967296ull}, {"onEvent", channelHandle(1)}},
                "invalid args `fps` for command `start_screen_capture`: invalid value: integer `4294967296`, "
                "expected u32"},
        ArgCase{"start_screen_capture",
                {{"kind", "screen"}, {"id", 1}, {"fps", 15}, {"onEvent", "cb"}},
                "invalid args `onEvent` for command `start_screen_capture`: invalid type: string \"cb\", expected a "
                "channel handle"},
        ArgCase{"start_screen_capture",
                {{"kind", "screen"}, {"id", 1}, {"fps", 15}, {"onEvent", {{"id", 3}}}},
                "invalid args `onEvent` for command `start_screen_capture`: invalid type: map, expected a channel "
                "handle"},
        // Arguments are read in table order: the first bad one is reported.
        ArgCase{"start_screen_capture",
                {{"id", -5}, {"fps", -1}},
                "invalid args `kind` for command `start_screen_capture`: command start_screen_capture missing "
                "required key kind"}),
    test::PrintedName());

TEST(CommandBridge, LargestU32IsAccepted) {
    Harness h;
    auto [handled, outcome] =
        h.call("start_screen_capture",
               {{"kind", "window"}, {"id", 42}, {"fps", 4294967295ull}, {"onEvent", channelHandle(9)}});
    EXPECT_TRUE(handled);
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(h.fakes.calls, std::vector<std::string>{"start:window:42:4294967295:9"});
}

TEST(CommandBridge, BodiesGetTheirArgumentsAndSettle) {
    Harness h;
    struct Case {
        const char* command;
        Json args;
        const char* call;
        bool ok;
        Json value;
    };
    // The kind "tv" passes the bridge, which checks that it is a string, and is turned down by the
    // body; so the call is recorded although ok is false.
    const Case cases[] = {
        {"get_hardware_fingerprint", Json::object(), "fingerprint", true, std::string(64, 'a')},
        {"set_keep_awake", {{"enabled", false}}, "awake:off", true, true},
        {"list_screen_sources", Json::object(), "list", true, Json::array()},
        {"capture_source_thumbnail", {{"kind", "tv"}, {"id", 3}}, "thumb:tv:3", false, "Unknown source kind"},
        // Commands without arguments ignore whatever they are given.
        {"stop_screen_capture", {{"junk", 1}}, "stop", true, nullptr},
        {"reset_stronghold_vault", {{"path", "/etc/passwd"}}, "reset", true, true},
    };
    for (const auto& c : cases) {
        // Cleared for each case, because the comparison below expects exactly one entry and the
        // harness is shared by the loop.
        h.fakes.calls.clear();
        auto [handled, outcome] = h.call(c.command, c.args);
        EXPECT_TRUE(handled) << c.command;
        ASSERT_TRUE(outcome->settled) << c.command;
        EXPECT_EQ(outcome->ok, c.ok) << c.command;
        EXPECT_EQ(outcome->value, c.value) << c.command;
        EXPECT_EQ(h.fakes.calls, std::vector<std::string>{c.call}) << c.command;
    }
}

TEST(CommandBridge, SignInRunsAsAWorkerTaskThatReadsItsOwnArguments) {
    Harness h;
    auto [handled, outcome] = h.call("google_oauth_sign_in", {{"clientId", "abc.apps"}});
    EXPECT_TRUE(handled);
    EXPECT_FALSE(outcome->settled); // handed over, not run in the handler
    // An assertion that stops the test, since the task is fetched by index further down.
    ASSERT_EQ(h.workerTasks.size(), 1u);

    // Other commands are answered while the sign-in waits.
    auto [handled2, other] = h.call("set_keep_awake", {{"enabled", true}});
    EXPECT_TRUE(other->ok);

    // Running the stored task here plays the worker thread's part; the outcome settles during this
    // call.
    h.workerTasks[0]();
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(outcome->value["code"], "c");

    // The bad argument is noticed when the task reads it, not in handle, so this call too stays
    // unsettled until its task has run. That task is the second in the list: the first was not
    // removed, and set_keep_awake added none.
    auto [handled3, bad] = h.call("google_oauth_sign_in", {{"clientId", 12}});
    EXPECT_FALSE(bad->settled);
    h.workerTasks[1]();
    EXPECT_EQ(bad->value, "invalid args `clientId` for command `google_oauth_sign_in`: invalid type: integer `12`, "
                          "expected a string");
}

TEST(CommandBridge, AbsentServicesAnswerUnavailableAfterCheckingArguments) {
    // No task runner is needed, because both commands used below are answered inside handle.
    CommandBridge bridge(tableWithoutBodies(), nullptr);
    auto run = [&](const char* name, Json args) {
        auto outcome = std::make_shared<Outcome>();
        Call c;
        c.command = name;
        c.args = std::move(args);
        c.resolver = Resolver([outcome](bool ok, const std::string& payload) {
            outcome->settled = true;
            outcome->ok = ok;
            outcome->value = Json::parse(payload);
        });
        // A command whose service is absent still counts as handled, so the page gets the bridge's
        // explanation instead of "not found".
        EXPECT_TRUE(bridge.handle(c));
        return outcome;
    };
    // The argument error comes first even though there is no body to run, so a bad call reads the
    // same in every build.
    EXPECT_EQ(run("set_keep_awake", {{"enabled", "true"}})->value,
              "invalid args `enabled` for command `set_keep_awake`: invalid type: string \"true\", expected a boolean");
    auto missing = run("get_hardware_fingerprint", Json::object());
    EXPECT_FALSE(missing->ok);
    EXPECT_EQ(missing->value, "command get_hardware_fingerprint is not available in this build");
}

TEST(CommandBridge, ResolverSettlesOnce) {
    // Three attempts to settle must make one delivery: the first wins and the later ones are
    // ignored, whether they resolve or reject.
    int deliveries = 0;
    Resolver r([&](bool, const std::string&) { ++deliveries; });
    r.resolve(1);
    r.reject("late");
    r.resolve(2);
    EXPECT_EQ(deliveries, 1);
    EXPECT_TRUE(r.settled());
}

namespace {
// The outer object counts as one level, so nested(3) is {"a":[[1]]}. levels must be at least 1, as
// levels - 1 would wrap around at 0.
std::string nested(std::size_t levels, const std::string& inner = "1") {
    return "{\"a\":" + std::string(levels - 1, '[') + inner + std::string(levels - 1, ']') + "}";
}
} // namespace

TEST(CommandBridge, ArgumentsNestedTooDeeplyAreRefusedBeforeParsing) {
    using framework::kMaxArgumentDepth;
    using framework::parseCallArguments;
    const std::string refusal = "invalid args for command `set_keep_awake`: nested deeper than 64 levels";
    struct Case {
        std::string text;
        // Holds the parsed value or the error text, the same two outcomes parseCallArguments
        // returns, so one comparison serves both.
        std::variant<Json, std::string> expected;
    };
    // The limit itself parses and one level more is refused. Empty text means no arguments and
    // gives an empty object, while a well-formed array is refused because arguments must be an
    // object. The text with 1000 brackets inside a string passes although it is far over the
    // limit.
    const Case cases[] = {
        {"", Json::object()},
        {nested(kMaxArgumentDepth), Json::parse(nested(kMaxArgumentDepth))},
        {nested(kMaxArgumentDepth + 1), refusal},
        {nested(100000), refusal},
        // Brackets inside strings, escaped quotes included, are text, not nesting.
        {"{\"s\":\"" + std::string(500, '[') + "\\\"" + std::string(500, '{') + "\"}",
         Json{{"s", std::string(500, '[') + "\"" + std::string(500, '{')}}},
        {"[1]", std::string("invalid args for command `set_keep_awake`: expected a JSON object")},
        {"{\"a\":", std::string("invalid args for command `set_keep_awake`: expected a JSON object")},
    };
    for (const auto& c : cases) {
        const auto parsed = parseCallArguments(c.text, "set_keep_awake");
        // The text is cut to 80 characters so that a failure in the case with 100000 levels
        // doesn't flood the log.
        EXPECT_EQ(parsed, c.expected) << c.text.substr(0, 80);
    }
}
