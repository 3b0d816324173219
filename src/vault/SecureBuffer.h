#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace korvex::vault {

// Owns bytes in libsodium guarded memory: guard pages around the region, locked out of swap, excluded from core
// dumps, wiped on release, and unreadable (PROT_NONE) whenever no access view is alive. A stray pointer or a
// buffer overrun into a secret therefore faults instead of leaking it.
//
// Access goes through short-lived views; the page protection follows the strongest view still alive, so nested
// views are safe. Not thread-safe: one owner thread at a time.
class SecureBuffer {
public:
    class ReadView {
    public:
        ReadView(const ReadView&) = delete;
        ReadView& operator=(const ReadView&) = delete;
        ~ReadView();

        std::span<const std::uint8_t> bytes() const noexcept;

    private:
        friend class SecureBuffer;
        explicit ReadView(const SecureBuffer& owner);
        const SecureBuffer& m_owner;
    };

    class WriteView {
    public:
        WriteView(const WriteView&) = delete;
        WriteView& operator=(const WriteView&) = delete;
        ~WriteView();

        std::span<std::uint8_t> bytes() const noexcept;

    private:
        friend class SecureBuffer;
        explicit WriteView(SecureBuffer& owner);
        SecureBuffer& m_owner;
    };

    SecureBuffer() noexcept = default;
    ~SecureBuffer();
    SecureBuffer(SecureBuffer&& other) noexcept;
    SecureBuffer& operator=(SecureBuffer&& other) noexcept;
    SecureBuffer(const SecureBuffer&) = delete;
    SecureBuffer& operator=(const SecureBuffer&) = delete;

    /// Zero-filled buffer of `size` bytes; nullopt when libsodium cannot start or the allocation fails.
    static std::optional<SecureBuffer> allocate(std::size_t size);
    static std::optional<SecureBuffer> copyOf(std::span<const std::uint8_t> source);

    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }

    [[nodiscard]] ReadView read() const;
    [[nodiscard]] WriteView write();

    /// Constant-time comparison, so equality checks on secrets do not leak where they differ.
    bool equals(std::span<const std::uint8_t> other) const;

private:
    void release() noexcept;
    void applyProtection() const noexcept;

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    mutable int m_readers = 0;
    int m_writers = 0;
};

} // namespace korvex::vault
