#include "lib/ContextThread.h"

#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace korvex;

namespace {
// Touches about `bytes` of stack in 64 KiB frames, so a stack smaller than asked for overflows.
std::size_t useStack(std::size_t bytes) {
    volatile char frame[64 * 1024];
    std::memset(const_cast<char*>(frame), 1, sizeof frame);
    if (bytes <= sizeof frame)
        return frame[0];
    return frame[sizeof frame - 1] + useStack(bytes - sizeof frame);
}
} // namespace

TEST(ContextThread, RunsOnItsOwnThreadWithTheStackAskedFor) {
    std::thread::id ran;
    std::size_t touched = 0;
    // Six MiB: far beyond Windows' default thread stack of 1 MiB, within the 8 MiB the context thread gets.
    EXPECT_EQ(runOnThreadWithStack(8u << 20,
                                   [&] {
                                       ran = std::this_thread::get_id();
                                       touched = useStack(6u << 20);
                                   }),
              ThreadOutcome::Finished);
    EXPECT_NE(ran, std::this_thread::get_id());
    EXPECT_GT(touched, 0u);
}

TEST(ContextThread, AnExceptionOnTheThreadIsReportedNotThrown) {
    EXPECT_EQ(runOnThreadWithStack(1u << 20, [] { throw std::runtime_error("no context"); }), ThreadOutcome::Threw);
}

TEST(ContextThread, ThreadNamesAsTheSystemKeepsThem) {
    std::string named;
    std::thread([&] {
        nameCurrentThread("korvex-context-builder");
        named = currentThreadName();
    }).join();
    // Windows keeps the whole name, Linux its first 15 characters.
    EXPECT_GE(named.size(), 15u);
    EXPECT_EQ(std::string("korvex-context-builder").rfind(named, 0), 0u) << named;
}
