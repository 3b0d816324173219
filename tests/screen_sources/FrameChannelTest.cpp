/*
 * Checks a channel that hands pictures from one thread to another through a single slot: a full
 * slot holds the sender back, and closing either end releases a thread waiting at the other. The
 * tests join their helper thread before the channel it uses goes out of scope.
 */
#include "screen_sources/FrameChannel.h"
#include "TestImages.h"

#include <gtest/gtest.h>
#include <thread>

namespace korvex::screen_sources {
namespace {

TEST(FrameChannel, HoldsOnePictureAndMakesTheSenderWaitForTheNext) {
    FrameChannel channel;
    ASSERT_TRUE(channel.send(test::solidPicture(2, 2, 0x000001)));
    std::atomic<bool> secondDelivered{false};
    std::thread sender([&] {
        EXPECT_TRUE(channel.send(test::solidPicture(3, 3, 0x000002)));
        secondDelivered = true;
    });
    // The first picture out is the first one in; only then can the second go in.
    auto first = channel.receive();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 2u);
    auto second = channel.receive();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->width, 3u);
    // The flag is set after the send returns, so it is read only once the thread has ended.
    sender.join();
    EXPECT_TRUE(secondDelivered);
}

TEST(FrameChannel, ClosingTheReceiverReleasesAWaitingSender) {
    FrameChannel channel;
    ASSERT_TRUE(channel.send(test::solidPicture(2, 2, 0)));
    // The slot is already full, so this send fails whether it starts before or after the close.
    std::thread sender([&] { EXPECT_FALSE(channel.send(test::solidPicture(2, 2, 0))); });
    channel.closeReceiver();
    sender.join();
    EXPECT_FALSE(channel.send(test::solidPicture(2, 2, 0)));
}

TEST(FrameChannel, ClosingTheSenderDeliversWhatIsLeftThenEnds) {
    FrameChannel channel;
    ASSERT_TRUE(channel.send(test::solidPicture(4, 4, 0)));
    channel.closeSender();
    EXPECT_TRUE(channel.receive());
    EXPECT_FALSE(channel.receive());

    FrameChannel waiting;
    std::thread receiver([&] { EXPECT_FALSE(waiting.receive()); });
    waiting.closeSender();
    receiver.join();
}

} // namespace
} // namespace korvex::screen_sources
