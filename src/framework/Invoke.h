#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace korvex::framework {

using Json = nlohmann::json;

/// Settles one call from a page exactly once, from any thread; later settlements are ignored.
class Resolver {
public:
    using Deliver = std::function<void(bool ok, const std::string& payload)>;

    Resolver() = default;
    explicit Resolver(Deliver deliver);

    void resolve(const Json& value) const;
    /// Rejections carry a plain string, which the page receives as the promise's reason.
    void reject(const std::string& error) const;
    bool settled() const;

private:
    struct State {
        Deliver deliver;
        std::atomic_bool settled{false};
    };
    std::shared_ptr<State> m_state;
};

/// A page-created message channel; the host streams messages into it for as long as its window lives.
class Channel {
public:
    using Send = std::function<bool(const std::string& json)>;

    Channel() = default;
    Channel(std::uint32_t id, Send send) : m_id(id), m_send(std::move(send)) {}

    std::uint32_t id() const { return m_id; }
    /// False once the window that owns the channel is gone, so producers can stop.
    bool send(const Json& message) const { return m_send && m_send(message.dump()); }
    /// For hot producers that write their own JSON text; the caller vouches that it is valid JSON.
    bool sendText(const std::string& jsonText) const { return m_send && m_send(jsonText); }

    /// The key a channel handle carries when it crosses the bridge as an argument.
    static constexpr const char* handleKey = "__korvexChannel";

private:
    std::uint32_t m_id = 0;
    Send m_send;
};

/// One command call from a page.
struct Call {
    std::string command;
    Json args = Json::object();
    std::string windowLabel;
    Resolver resolver;
    std::function<Channel(std::uint32_t)> openChannel; ///< binds a handle to the calling document
    std::function<bool()> isCurrent; ///< false once the calling document has gone; from any thread
};

/// Reads a command's arguments by key, with the texts the page receives when one is absent or mistyped.
/// The first failure sticks; later reads return nothing so a body never runs on partial arguments.
class ArgReader {
public:
    ArgReader(const Call& call) : m_call(call) {}

    std::optional<bool> boolean(const std::string& key);
    std::optional<std::string> string(const std::string& key);
    std::optional<std::uint64_t> u64(const std::string& key);
    std::optional<std::uint32_t> u32(const std::string& key);
    std::optional<Channel> channel(const std::string& key);

    bool ok() const { return !m_error; }
    const std::optional<std::string>& error() const { return m_error; }
    /// Rejects the call with the first failure; returns true when it did.
    bool rejectIfFailed() const;

private:
    const Json* fetch(const std::string& key);
    void fail(const std::string& key, const std::string& reason);
    std::optional<std::uint64_t> unsignedValue(const std::string& key, std::uint64_t max, const char* typeName);

    const Call& m_call;
    std::optional<std::string> m_error;
};

/// Deepest nesting of arguments a call may carry. Our pages send flat objects and byte arrays; a page script that
/// sends thousands of levels would only make every later walk of the document (copies, dumps) recurse that deep.
inline constexpr std::size_t kMaxArgumentDepth = 64;

/// True when arrays and objects in the JSON text nest deeper than `limit`; counted on the text, without parsing
/// it, so a hostile document is refused before anything is built from it.
bool nestedDeeperThan(std::string_view jsonText, std::size_t limit);

/// A call's argument text as the object commands read from (an empty text is an empty object), or the error text
/// the call is refused with.
std::variant<Json, std::string> parseCallArguments(std::string_view jsonText, const std::string& command);

/// Describes a JSON value the way the mismatch messages name it ("string \"x\"", "integer `-1`", ...).
std::string describeJson(const Json& value);

} // namespace korvex::framework
