/*
 * Turns the map of clients and their records into one length-prefixed block of guarded memory and
 * back. encode walks the map twice, first to check and add up the sizes, then to fill a buffer of
 * exactly that size through Writer. decode walks the block once through Reader, which hands out
 * slices of the input, and copies each value into a guarded buffer of its own. Client names and
 * record keys become ordinary strings.
 */
#include "vault/SnapshotCodec.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string_view>

namespace korvex::vault {

namespace {

constexpr std::size_t kLengthBytes = 4;

Unexpected<VaultError> malformed(std::string what) {
    return Unexpected(VaultError{VaultError::Code::BadFormat, "vault contents are malformed: " + std::move(what)});
}

// Appends to a fixed span without checking for room: the caller must have sized the span for
// everything it writes.
class Writer {
public:
    explicit Writer(std::span<std::uint8_t> out) : m_out(out) {}

    void length(std::size_t value) {
        const auto v = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < kLengthBytes; ++i) {
            // Lowest byte first, whatever the machine's byte order: 258 is written as 2, 1, 0, 0.
            m_out[m_pos++] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
    void bytes(std::span<const std::uint8_t> data) {
        // An empty value has a null data pointer, which memcpy must not be given even for zero
        // bytes.
        if (!data.empty()) {
            std::memcpy(m_out.data() + m_pos, data.data(), data.size());
        }
        m_pos += data.size();
    }
    void text(std::string_view data) {
        length(data.size());
        bytes({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()});
    }

private:
    std::span<std::uint8_t> m_out;
    std::size_t m_pos = 0;
};

// Keeps m_pos within the input: each read compares what it needs with remaining() before moving,
// so the subtraction there cannot wrap.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : m_in(in) {}

    std::optional<std::uint32_t> length() {
        if (remaining() < kLengthBytes) {
            return std::nullopt;
        }
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < kLengthBytes; ++i) {
            v |= static_cast<std::uint32_t>(m_in[m_pos++]) << (8 * i);
        }
        return v;
    }
    std::optional<std::span<const std::uint8_t>> bytes() {
        const auto size = length();
        // Compared with what is left rather than added to m_pos, so a huge length cannot overflow
        // the sum.
        if (!size || *size > remaining()) {
            return std::nullopt;
        }
        // The slice points into the input and copies nothing, so it is valid only while the view
        // behind the input lives.
        auto out = m_in.subspan(m_pos, *size);
        m_pos += *size;
        return out;
    }
    std::size_t remaining() const { return m_in.size() - m_pos; }

private:
    std::span<const std::uint8_t> m_in;
    std::size_t m_pos = 0;
};

std::string asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool fitsLength(std::size_t size) {
    return size <= std::numeric_limits<std::uint32_t>::max();
}

} // namespace

Result<SecureBuffer, VaultError> SnapshotCodec::encode(const Clients& clients) {
    if (!fitsLength(clients.size())) {
        return Unexpected(VaultError{VaultError::Code::InvalidArgument, "too many clients"});
    }
    // This pass must count exactly what the second one writes. One client "a" holding one record
    // "k" with a 3-byte value takes 4 + (8 + 1) + (8 + 1 + 3) = 25 bytes.
    std::size_t total = kLengthBytes;
    for (const auto& [name, store] : clients) {
        if (!fitsLength(name.size()) || !fitsLength(store.size())) {
            return Unexpected(VaultError{VaultError::Code::InvalidArgument, "a client is too large"});
        }
        total += 2 * kLengthBytes + name.size();
        for (const auto& [key, value] : store) {
            if (!fitsLength(key.size()) || !fitsLength(value.size())) {
                return Unexpected(VaultError{VaultError::Code::InvalidArgument, "a record is too large"});
            }
            total += 2 * kLengthBytes + key.size() + value.size();
        }
    }
    auto plaintext = SecureBuffer::allocate(total);
    if (!plaintext) {
        return Unexpected(VaultError{VaultError::Code::OutOfMemory, "cannot allocate guarded memory"});
    }
    {
        // The write view must end before the buffer is moved out below, since moving a buffer with
        // a live view is not allowed.
        auto out = plaintext->write();
        Writer writer(out.bytes());
        writer.length(clients.size());
        for (const auto& [name, store] : clients) {
            writer.text(name);
            writer.length(store.size());
            for (const auto& [key, value] : store) {
                writer.text(key);
                writer.length(value.size());
                auto in = value.read();
                writer.bytes(in.bytes());
            }
        }
    }
    return std::move(*plaintext);
}

Result<Clients, VaultError> SnapshotCodec::decode(const SecureBuffer& plaintext) {
    auto view = plaintext.read();
    Reader reader(view.bytes());
    const auto clientCount = reader.length();
    if (!clientCount) {
        return malformed("missing client count");
    }
    Clients clients;
    // The count is not used to reserve memory. Each client takes at least 8 bytes of input, so an
    // inflated count soon runs out of data and fails.
    for (std::uint32_t c = 0; c < *clientCount; ++c) {
        const auto name = reader.bytes();
        const auto recordCount = name ? reader.length() : std::nullopt;
        if (!recordCount) {
            return malformed("client record out of bounds");
        }
        auto [slot, fresh] = clients.try_emplace(asText(*name));
        // try_emplace leaves an existing entry alone, so a repeated name is refused instead of
        // merging two stores.
        if (!fresh) {
            return malformed("duplicate client");
        }
        for (std::uint32_t r = 0; r < *recordCount; ++r) {
            const auto key = reader.bytes();
            const auto value = key ? reader.bytes() : std::nullopt;
            if (!value) {
                return malformed("store record out of bounds");
            }
            auto copy = SecureBuffer::copyOf(*value);
            if (!copy) {
                return Unexpected(VaultError{VaultError::Code::OutOfMemory, "cannot allocate guarded memory"});
            }
            if (!slot->second.try_emplace(asText(*key), std::move(*copy)).second) {
                return malformed("duplicate record");
            }
        }
    }
    // The counts must account for the whole block; anything left over means they do not match the
    // contents.
    if (reader.remaining() != 0) {
        return malformed("trailing bytes");
    }
    return clients;
}

} // namespace korvex::vault
