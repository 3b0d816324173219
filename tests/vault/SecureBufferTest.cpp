/*
 * Exercises a buffer whose bytes can be reached only while a view on it is alive. Copies of
 * several sizes are moved and compared, nested views are checked for keeping access open, and the
 * death tests touch the memory without a fitting view and expect the process to die.
 */
#include "vault/SecureBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace korvex::vault {
namespace {

// The cast wraps at 256, so index 36 gives 253 and index 37 gives 4. Neighbouring bytes differ,
// which exposes shifted copies.
std::vector<std::uint8_t> pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return bytes;
}

TEST(SecureBufferTest, CopiesAreIndependentAndSurviveMoves) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{70000}}) {
        const auto source = pattern(size);
        auto buffer = SecureBuffer::copyOf(source);
        ASSERT_TRUE(buffer);
        SecureBuffer moved = std::move(*buffer);
        EXPECT_EQ(buffer->size(), 0u);
        EXPECT_TRUE(moved.equals(source)) << size;
        // An empty vector has no last byte to change.
        if (size > 0) {
            auto changed = source;
            // One flipped bit in the last byte must be enough, so equals has to look at the full
            // length.
            changed.back() ^= 1;
            EXPECT_FALSE(moved.equals(changed));
        }
    }
}

TEST(SecureBufferTest, NestedViewsKeepAccessUntilTheLastEnds) {
    auto buffer = SecureBuffer::copyOf(pattern(64));
    ASSERT_TRUE(buffer);
    auto outer = buffer->read();
    {
        auto inner = buffer->write();
        inner.bytes()[0] = 0xee;
    }
    // The inner view ending must not have revoked the outer view's access.
    EXPECT_EQ(outer.bytes()[0], 0xee);
    EXPECT_EQ(outer.bytes()[63], pattern(64)[63]);
}

using SecureBufferDeathTest = ::testing::Test;

TEST_F(SecureBufferDeathTest, BytesAreUnreadableOutsideAView) {
    // This style runs the test again in a fresh process up to the fatal statement, so the pointer
    // used there is that process's own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto buffer = SecureBuffer::copyOf(pattern(32));
    ASSERT_TRUE(buffer);
    const std::uint8_t* leaked = nullptr;
    {
        auto view = buffer->read();
        // Kept on purpose beyond the view, to try the address after access has ended.
        leaked = view.bytes().data();
    }
    EXPECT_DEATH(
        {
            volatile std::uint8_t first = *leaked;
            (void)first;
        },
        "");
}

TEST_F(SecureBufferDeathTest, ReadOnlyViewRefusesWrites) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto buffer = SecureBuffer::copyOf(pattern(32));
    ASSERT_TRUE(buffer);
    auto view = buffer->read();
    // The cast gets past the compiler's const check, leaving the refusal to the memory itself at
    // run time.
    auto* target = const_cast<std::uint8_t*>(view.bytes().data());
    EXPECT_DEATH({ *static_cast<volatile std::uint8_t*>(target) = 0; }, "");
}

} // namespace
} // namespace korvex::vault
