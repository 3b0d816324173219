/*
 * Turns a call's JSON arguments into typed values and keeps the first failure as the message for
 * the page. Each typed read goes through fetch, which returns null once an error is stored, so a
 * command can read all its arguments in a row and then call rejectIfFailed once before using them.
 * The reader holds a reference to the call, which must outlive it.
 */
#include "ArgReader.h"

namespace korvex::framework {

const Json* ArgReader::fetch(const std::string& key) {
    if (m_error)
        return nullptr;
    // An explicit null counts as missing, so its message names the absent key and not a wrong
    // type.
    if (!m_call.args.is_object() || !m_call.args.contains(key) || m_call.args.at(key).is_null()) {
        fail(key, "command " + m_call.command + " missing required key " + key);
        return nullptr;
    }
    return &m_call.args.at(key);
}

void ArgReader::fail(const std::string& key, const std::string& reason) {
    // Keeps the earliest failure; a later one never overwrites it.
    if (!m_error)
        m_error = "invalid args `" + key + "` for command `" + m_call.command + "`: " + reason;
}

// The error stays stored, so a second call would reject the call again. A command should return as
// soon as this gives true.
bool ArgReader::rejectIfFailed() const {
    if (!m_error)
        return false;
    m_call.resolver.reject(*m_error);
    return true;
}

std::optional<bool> ArgReader::boolean(const std::string& key) {
    const Json* v = fetch(key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean()) {
        fail(key, "invalid type: " + describeJson(*v) + ", expected a boolean");
        return std::nullopt;
    }
    return v->get<bool>();
}

std::optional<std::string> ArgReader::string(const std::string& key) {
    const Json* v = fetch(key);
    if (!v)
        return std::nullopt;
    if (!v->is_string()) {
        fail(key, "invalid type: " + describeJson(*v) + ", expected a string");
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::optional<std::uint64_t> ArgReader::unsignedValue(const std::string& key, std::uint64_t max, const char* typeName) {
    const Json* v = fetch(key);
    if (!v)
        return std::nullopt;
    // The sign is checked before the conversion, because -1 read as unsigned would become a huge
    // number.
    if (v->is_number_unsigned() || (v->is_number_integer() && v->get<std::int64_t>() >= 0)) {
        auto n = v->get<std::uint64_t>();
        if (n <= max)
            return n;
        fail(key, "invalid value: " + describeJson(*v) + ", expected " + typeName);
        return std::nullopt;
    }
    // What is left here is a negative integer: the type is right but the value is not. Fractions
    // and other kinds of JSON fall through to the type error below.
    if (v->is_number_integer()) {
        fail(key, "invalid value: " + describeJson(*v) + ", expected " + typeName);
        return std::nullopt;
    }
    fail(key, "invalid type: " + describeJson(*v) + ", expected " + typeName);
    return std::nullopt;
}

std::optional<std::uint64_t> ArgReader::u64(const std::string& key) {
    return unsignedValue(key, UINT64_MAX, "u64");
}

std::optional<std::uint32_t> ArgReader::u32(const std::string& key) {
    auto v = unsignedValue(key, UINT32_MAX, "u32");
    // Narrowing loses nothing, since values above UINT32_MAX were refused.
    return v ? std::optional<std::uint32_t>(std::uint32_t(*v)) : std::nullopt;
}

std::optional<Channel> ArgReader::channel(const std::string& key) {
    const Json* v = fetch(key);
    if (!v)
        return std::nullopt;
    const Json* handle = v->is_object() && v->contains(Channel::handleKey) ? &v->at(Channel::handleKey) : nullptr;
    // The handle must be an integer from 0 to UINT32_MAX. A call that has no openChannel gives the
    // same error as a malformed handle.
    if (!handle || !handle->is_number_integer() || handle->get<std::int64_t>() < 0 ||
        handle->get<std::uint64_t>() > UINT32_MAX || !m_call.openChannel) {
        fail(key, "invalid type: " + describeJson(*v) + ", expected a channel handle");
        return std::nullopt;
    }
    return m_call.openChannel(std::uint32_t(handle->get<std::uint64_t>()));
}

} // namespace korvex::framework
