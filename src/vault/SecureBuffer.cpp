/*
 * Holds secret bytes in libsodium guarded memory and keeps the pages closed except while a view is
 * alive. allocate hands out a zeroed, closed region. read and write return views that count
 * themselves in and out on their owner, and each change of a count is followed by applyProtection,
 * which derives the page access from the two counters. An empty or moved-from buffer has a null
 * pointer and no region, and the methods accept that state.
 */
#include "vault/SecureBuffer.h"

#include <sodium.h>

#include <cassert>
#include <cstring>
#include <utility>

namespace korvex::vault {

SecureBuffer::ReadView::ReadView(const SecureBuffer& owner) : m_owner(owner) {
    // Counted before applyProtection runs, because that call looks only at the counters; m_readers
    // is mutable so that a const buffer can be read.
    ++m_owner.m_readers;
    m_owner.applyProtection();
}

SecureBuffer::ReadView::~ReadView() {
    --m_owner.m_readers;
    m_owner.applyProtection();
}

std::span<const std::uint8_t> SecureBuffer::ReadView::bytes() const noexcept {
    return {m_owner.m_data, m_owner.m_size};
}

SecureBuffer::WriteView::WriteView(SecureBuffer& owner) : m_owner(owner) {
    ++m_owner.m_writers;
    m_owner.applyProtection();
}

SecureBuffer::WriteView::~WriteView() {
    // Other views may remain. With one writer and one reader open, ending the writer leaves 0 and
    // 1, so the pages turn read-only; ending the reader then closes them.
    --m_owner.m_writers;
    m_owner.applyProtection();
}

std::span<std::uint8_t> SecureBuffer::WriteView::bytes() const noexcept {
    return {m_owner.m_data, m_owner.m_size};
}

SecureBuffer::~SecureBuffer() {
    release();
}

SecureBuffer::SecureBuffer(SecureBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {
    // Views borrow the buffer by reference; moving a buffer with live views would leave them dangling.
    assert(other.m_readers == 0 && other.m_writers == 0);
}

SecureBuffer& SecureBuffer::operator=(SecureBuffer&& other) noexcept {
    if (this != &other) {
        assert(m_readers == 0 && m_writers == 0 && other.m_readers == 0 && other.m_writers == 0);
        // The old region must go before its pointer is overwritten. The counters stay behind
        // because they are zero on both sides, so the incoming region is already closed.
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

std::optional<SecureBuffer> SecureBuffer::allocate(std::size_t size) {
    if (sodium_init() < 0) {
        return std::nullopt;
    }
    SecureBuffer buffer;
    if (size == 0) {
        return buffer;
    }
    // sodium_malloc already mlocks the region and marks it MADV_DONTDUMP.
    auto* data = static_cast<std::uint8_t*>(sodium_malloc(size));
    if (data == nullptr) {
        return std::nullopt;
    }
    // sodium_malloc fills with a canary pattern, not zeros; callers rely on zeros for partially written buffers.
    sodium_memzero(data, size);
    buffer.m_data = data;
    buffer.m_size = size;
    // sodium_malloc returns the region readable and writable; with both counters at zero this
    // closes it.
    buffer.applyProtection();
    return buffer;
}

std::optional<SecureBuffer> SecureBuffer::copyOf(std::span<const std::uint8_t> source) {
    auto buffer = allocate(source.size());
    if (buffer && !source.empty()) {
        // The view ends with this block, so the pages are closed again before the buffer is
        // returned.
        auto view = buffer->write();
        std::memcpy(view.bytes().data(), source.data(), source.size());
    }
    return buffer;
}

SecureBuffer::ReadView SecureBuffer::read() const {
    return ReadView(*this);
}

SecureBuffer::WriteView SecureBuffer::write() {
    return WriteView(*this);
}

bool SecureBuffer::equals(std::span<const std::uint8_t> other) const {
    if (other.size() != m_size) {
        return false;
    }
    if (m_size == 0) {
        return true;
    }
    auto view = read();
    return sodium_memcmp(view.bytes().data(), other.data(), m_size) == 0;
}

void SecureBuffer::release() noexcept {
    if (m_data != nullptr) {
        // sodium_free wipes the region before unmapping it, whatever its current protection.
        sodium_free(m_data);
        m_data = nullptr;
        m_size = 0;
    }
}

void SecureBuffer::applyProtection() const noexcept {
    if (m_data == nullptr) {
        return;
    }
    if (m_writers > 0) {
        sodium_mprotect_readwrite(m_data);
    } else if (m_readers > 0) {
        sodium_mprotect_readonly(m_data);
    } else {
        sodium_mprotect_noaccess(m_data);
    }
}

} // namespace korvex::vault
