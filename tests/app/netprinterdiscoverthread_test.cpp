/*
 * Tests for NetPrinterDiscoverThread that swap in a test search function, start the thread, and
 * check its netPrinterDiscovered signals and its finish through signal spies.
 */
#include "appfixture.h"

#include <QSignalSpy>

namespace {

class NetPrinterDiscoverThreadTest : public AppTest {};

TEST_F(NetPrinterDiscoverThreadTest, CallbackTextsArriveInOrderAndNullsAsEmpty)
{
    search.answers = {{"192.0.2.1", "00-11-22-33-44-55", "192.0.2.10", "Kitchen \xE5\x8E\xA8\xE6\x88\xBF"}};
    // The wrapper reports a printer with null texts first, then one without the thread pointer,
    // then hands over to the fixture's search, which adds its one answer.
    NetPrinterDiscoverThread::setDefaultSearchForTest(
        [this](unsigned timeout, int* cancel, NetPrinterDiscoveredCallback callback, void* user) {
            callback(nullptr, nullptr, "192.0.2.11", nullptr, user);
            callback("a", "b", "c", "d", nullptr);  // no thread object: ignored
            return search.function()(timeout, cancel, callback, user);
        });
    NetPrinterDiscoverThread thread;
    QSignalSpy found(&thread, &NetPrinterDiscoverThread::netPrinterDiscovered);
    QSignalSpy finished(&thread, &QThread::finished);
    thread.start();
    ASSERT_TRUE(ProcessEventsUntil([&] { return finished.count() == 1; }));
    // Two signals are expected: the call without a thread object sends nothing.
    ASSERT_EQ(found.count(), 2);
    EXPECT_EQ(found.at(0), QVariantList({QString(), QString(), QString("192.0.2.11"), QString()}));
    EXPECT_EQ(found.at(1), QVariantList({QString("192.0.2.1"), QString("00-11-22-33-44-55"), QString("192.0.2.10"),
                                         QString::fromUtf8("Kitchen 厨房")}));
    // The thread is expected to pass a 3000 timeout to the search.
    EXPECT_EQ(search.timeoutSeen.load(), 3000u);
}

TEST_F(NetPrinterDiscoverThreadTest, SearchThatThrowsStillFinishes)
{
    NetPrinterDiscoverThread::setDefaultSearchForTest(
        [](unsigned, int*, NetPrinterDiscoveredCallback, void*) -> int { throw std::runtime_error("socket"); });
    NetPrinterDiscoverThread thread;
    QSignalSpy finished(&thread, &QThread::finished);
    thread.start();
    EXPECT_TRUE(ProcessEventsUntil([&] { return finished.count() == 1; }));
}

} // namespace
