/*
 * Checks that a callback posted through a PageLink runs on the main thread, and only while the
 * document number it was posted for is still current. Each test takes a number from beginDocument,
 * posts closures that record their own delivery, then drains the Qt event queue by hand and looks
 * at what ran. No event loop runs in between, so the test decides the moment of delivery.
 */
#include "framework/PageLink.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using korvex::framework::PageLink;

namespace {
void drainEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
} // namespace

TEST(PageLink, DeliversOnTheMainThreadOnlyToTheDocumentThatAsked) {
    QObject receiver;
    auto link = PageLink::create(&receiver);
    const auto first = link->beginDocument();

    std::vector<std::string> delivered;
    bool onMainThread = true;
    std::thread([&] {
        // From a worker: the current document's message is posted, a stale one is refused outright.
        EXPECT_TRUE(link->post(first, [&] {
            onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            delivered.push_back("first");
        }));
        // beginDocument has not handed out first + 1 yet, so a number ahead of the current one
        // must be refused just like an old one.
        EXPECT_FALSE(link->post(first + 1, [&] { delivered.push_back("future"); }));
    }).join();
    drainEvents();
    EXPECT_EQ(delivered, std::vector<std::string>{"first"});
    EXPECT_TRUE(onMainThread);

    // Posted for the old document, then the page moved on before delivery: dropped.
    EXPECT_TRUE(link->post(first, [&] { delivered.push_back("late"); }));
    // The "late" closure is still queued here. A true result from post therefore promises queuing
    // only, and the number has to be compared again at delivery.
    const auto second = link->beginDocument();
    EXPECT_FALSE(link->isCurrent(first));
    EXPECT_FALSE(link->post(first, [&] { delivered.push_back("stale"); }));
    EXPECT_TRUE(link->post(second, [&] { delivered.push_back("second"); }));
    drainEvents();
    EXPECT_EQ(delivered, (std::vector<std::string>{"first", "second"}));
}

TEST(PageLink, ClosedLinkPostsNothingFromAnyThread) {
    auto receiver = std::make_unique<QObject>();
    auto link = PageLink::create(receiver.get());
    const auto document = link->beginDocument();
    int delivered = 0;
    EXPECT_TRUE(link->post(document, [&] { ++delivered; })); // in flight when the window goes
    link->close();
    // The receiver dies before the queue is drained, so the closure already queued for it must be
    // dropped, not run.
    receiver.reset();
    std::thread([&] { EXPECT_FALSE(link->post(document, [&] { ++delivered; })); }).join();
    drainEvents();
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(link->isCurrent(document));
}
