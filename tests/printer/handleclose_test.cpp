// Closing a live handle on real transports while the close watch runs: the caller's
// close and the watch started by the transport's closed callback (or by the port
// dying under it) race, and a third thread keeps writing through the handle.
#include "handleregistry.h"
#include "porthandle.h"
#include "rundetached.h"
#include "simprinter.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<int> watchesStarted{0};
std::atomic<int> watchesFinished{0};

void WatchThread(void* token)
{
    ClosePortHandleFromWatch(token);
    ++watchesFinished;
}

// What the close watch does in the closed callback (user = the object): note the
// token and leave the rest to a thread of its own.
void OnClosed(void* user)
{
    void* token = static_cast<PortHandle*>(user)->token.load();
    ++watchesStarted;
    if (!RunDetached(WatchThread, token))
        ++watchesFinished;
}

enum class Road { TcpCallerClose, SerialHangUpAndCallerClose };

void RunRound(Road road, int round)
{
    SCOPED_TRACE(testing::Message() << (road == Road::TcpCallerClose ? "tcp" : "serial") << " round " << round);
    HandleRegistry& registry = HandleRegistry::Instance();
    const int before = registry.LiveCount();
    SimPrinter printer;
    auto* h = new PortHandle;
    if (road == Road::TcpCallerClose) {
        ASSERT_TRUE(printer.StartTcp());
        ASSERT_TRUE(h->tcpIO.Open(nullptr, "127.0.0.1", printer.TcpPort(), 3000));
        h->currentIO = &h->tcpIO;
    } else {
        ASSERT_TRUE(printer.StartPty());
        ASSERT_TRUE(h->comIO.Open(printer.PtyPath().c_str(), 115200, 8, 0, 0, 0));
        h->currentIO = &h->comIO;
    }
    void* const token = registry.Register(h);
    ASSERT_NE(token, nullptr);
    h->currentIO->SetOnClosed(OnClosed, h);
    const int watchesBefore = watchesStarted;

    std::atomic<bool> go{false};
    std::thread user([&] {
        while (!go)
            std::this_thread::yield();
        const unsigned char bytes[2] = {0x1B, 0x40};
        for (;;) {
            HandleReference ref(token);
            if (!ref)
                break;
            ref->currentIO->Write(bytes, 2, 1000);
            // Holding the reference across both close roads lets each of them in;
            // an extra drop of the registry's reference then frees it under us.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ref->currentIO->IsOpened();
        }
    });
    std::thread closer([&] {
        while (!go)
            std::this_thread::yield();
        ClosePortHandle(token);
    });
    std::thread hangUp([&] {
        while (!go)
            std::this_thread::yield();
        if (road == Road::SerialHangUpAndCallerClose)
            printer.HangUp();
    });
    go = true;
    closer.join();
    hangUp.join();
    user.join();
    EXPECT_TRUE(WaitUntil([&] { return watchesFinished == watchesStarted; }, 10000));
    EXPECT_EQ(watchesStarted - watchesBefore, 1) << "one close, one closed callback";
    EXPECT_EQ(registry.AddRef(token), nullptr);
    EXPECT_EQ(registry.LiveCount(), before);
}

TEST(HandleClose, CallerCloseRacesTheWatchOnRealTransports)
{
    for (Road road : {Road::TcpCallerClose, Road::SerialHangUpAndCallerClose})
        for (int round = 0; round < 20; ++round) {
            RunRound(road, round);
            if (HasFatalFailure())
                return;
        }
}

} // namespace
