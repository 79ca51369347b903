// Live handles: the 100-slot table, reference counts, and closing from two
// threads at once while a third thread uses the handle.
#include "handleregistry.h"
#include "porthandle.h"
#include "quillomat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// Stands for the close watch's own work in the closed callback; it widens the
// window in which both close roads hold the handle.
void SlowClosed(void*) { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

// A handle as an open export leaves it: memory transport open and registered.
PortHandle* OpenMemoryHandle(HandleRegistry& registry)
{
    auto* h = new PortHandle;
    if (!h->memoryIO.Open(4096u)) {
        delete h;
        return nullptr;
    }
    h->currentIO = &h->memoryIO;
    if (!registry.Register(h)) {
        h->memoryIO.Close();
        delete h;
        return nullptr;
    }
    return h;
}

TEST(HandleRegistry, HundredSlotsLowestFreeReusedAndStaleReleasesChangeNothing)
{
    HandleRegistry registry;
    std::vector<PortHandle*> live;
    for (int i = 0; i < HandleRegistry::kCapacity; ++i) {
        PortHandle* h = OpenMemoryHandle(registry);
        ASSERT_NE(h, nullptr) << "open " << i;
        EXPECT_EQ(registry.SlotOf(h), i);
        live.push_back(h);
    }
    EXPECT_EQ(OpenMemoryHandle(registry), nullptr) << "the 101st open must fail";
    EXPECT_EQ(registry.LiveCount(), 100);
    EXPECT_FALSE(registry.Register(nullptr));
    EXPECT_FALSE(registry.Register(live[5])) << "a handle occupies one slot";

    // Free slots 37 and 12: the next registrations take 12, then 37.
    PortHandle* gone37 = live[37];
    PortHandle* gone12 = live[12];
    EXPECT_TRUE(registry.Release(gone37));
    EXPECT_TRUE(registry.Release(gone12));
    EXPECT_EQ(registry.LiveCount(), 98);
    PortHandle* a = OpenMemoryHandle(registry);
    PortHandle* b = OpenMemoryHandle(registry);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(registry.SlotOf(a), 12);
    EXPECT_EQ(registry.SlotOf(b), 37);
    live[12] = a;
    live[37] = b;

    // Stale and foreign pointers (compared, never dereferenced).
    int foreign = 0;
    const void* stale[] = {nullptr, &foreign};
    for (const void* p : stale) {
        EXPECT_FALSE(registry.AddRef(p));
        EXPECT_FALSE(registry.Release(p));
    }
    if (gone37 != a && gone37 != b) {
        EXPECT_FALSE(registry.AddRef(gone37));
        EXPECT_FALSE(registry.Release(gone37));
    }
    EXPECT_EQ(registry.LiveCount(), 100);

    // Count 1 -> 3 -> back to 0: only the last Release destroys and reports true.
    PortHandle* h = live[50];
    ASSERT_TRUE(registry.AddRef(h));
    ASSERT_TRUE(registry.AddRef(h));
    EXPECT_FALSE(registry.Release(h));
    EXPECT_FALSE(registry.Release(h));
    EXPECT_EQ(registry.SlotOf(h), 50);
    EXPECT_TRUE(registry.Release(h));
    EXPECT_EQ(registry.SlotOf(h), -1);
    live[50] = nullptr;

    for (PortHandle* p : live) {
        if (!p)
            continue;
        p->memoryIO.Close();
        EXPECT_TRUE(registry.Release(p));
    }
    EXPECT_EQ(registry.LiveCount(), 0);
}

TEST(HandleRegistry, SerialNamesOneRegistration)
{
    HandleRegistry& registry = HandleRegistry::Instance();
    PortHandle* first = OpenMemoryHandle(registry);
    ASSERT_NE(first, nullptr);
    uint64_t firstSerial = first->registrySerial;
    EXPECT_NE(firstSerial, 0u);
    EXPECT_FALSE(registry.AddRef(first, firstSerial + 1));
    ASSERT_TRUE(registry.AddRef(first, firstSerial));
    EXPECT_FALSE(registry.Release(first));
    ASSERT_TRUE(ClosePortHandle(first));
    EXPECT_FALSE(ClosePortHandle(first)) << "closing twice";

    // The allocator usually hands the freed block to the next handle; the watch of
    // the old registration must then leave the new handle alone.
    std::vector<PortHandle*> made;
    bool reused = false;
    for (int i = 0; i < 8 && !reused; ++i) {
        PortHandle* h = OpenMemoryHandle(registry);
        ASSERT_NE(h, nullptr);
        made.push_back(h);
        reused = static_cast<void*>(h) == static_cast<void*>(first);
    }
    EXPECT_FALSE(ClosePortHandleFromWatch(first, firstSerial));
    for (PortHandle* h : made) {
        EXPECT_NE(h->registrySerial.load(), firstSerial);
        EXPECT_TRUE(h->memoryIO.IsOpened()) << "watch of a stale registration touched a live handle";
        EXPECT_TRUE(ClosePortHandle(h));
    }
}

TEST(HandleRegistry, ReferenceHeldByCallKeepsHandleAfterClose)
{
    HandleRegistry& registry = HandleRegistry::Instance();
    PortHandle* h = OpenMemoryHandle(registry);
    ASSERT_NE(h, nullptr);
    {
        HandleReference ref(h);
        ASSERT_TRUE(ref);
        EXPECT_TRUE(ClosePortHandle(h));
        // Still ours until the reference goes: the close only dropped the registry's.
        EXPECT_FALSE(ref->currentIO->IsOpened());
        EXPECT_EQ(ref->statusPush, 0);
        EXPECT_FALSE(ClosePortHandleFromWatch(h, h->registrySerial + 1));
        EXPECT_TRUE(ClosePortHandleFromWatch(h, h->registrySerial)) << "still registered while referenced";
        // Neither road may have dropped the call's reference.
        EXPECT_NE(registry.SlotOf(h), -1);
        EXPECT_EQ(ref->portConfiguration.portType, 0);
    }
    EXPECT_EQ(registry.SlotOf(h), -1);
    EXPECT_FALSE(HandleReference(h));
    EXPECT_EQ(ZK_TripleDES_GetEncryptionResult(h), 0);
}

// Whichever of the two close roads comes first, the registry's reference is dropped
// once: an extra drop would free the handle under the user thread's reference
// (the sanitizers see it), a missing one would leave it registered.
TEST(HandleRegistry, CloseFromTwoThreadsWhileThirdUsesIt)
{
    HandleRegistry& registry = HandleRegistry::Instance();
    const int before = registry.LiveCount();
    for (int round = 0; round < 300; ++round) {
        PortHandle* h = OpenMemoryHandle(registry);
        ASSERT_NE(h, nullptr);
        const uint64_t serial = h->registrySerial;
        h->memoryIO.SetOnClosed(SlowClosed, nullptr);
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        auto wait = [&] {
            ++ready;
            while (!go)
                std::this_thread::yield();
        };
        std::thread user([&] {
            wait();
            unsigned char answer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            for (;;) {
                HandleReference ref(h);
                if (!ref)
                    break;
                ref->StoreChallengeAnswer(answer, 8);
                ref->ChallengeAnswerMatches();
                {
                    std::lock_guard<std::mutex> lock(ref->statusMutex);
                    ref->status.statusValue = uint16_t(ref->status.statusValue + 1);
                }
                ref->currentIO->IsOpened();
                std::this_thread::yield();
            }
        });
        std::thread closer([&] {
            wait();
            ClosePortHandle(h);
        });
        std::thread watch([&] {
            wait();
            ClosePortHandleFromWatch(h, serial);
        });
        while (ready < 3)
            std::this_thread::yield();
        go = true;
        closer.join();
        watch.join();
        user.join();
        EXPECT_FALSE(registry.AddRef(h, serial)) << "round " << round;
        ASSERT_EQ(registry.LiveCount(), before) << "round " << round;
    }
}

// A handle value kept after its close never names a later handle: a thousand
// open/close rounds, every stale value failing throughout.
TEST(StaleHandles, AThousandOpensNeverReuseAClosedValue)
{
    std::set<void*> closed;
    for (int i = 0; i < 1000; ++i) {
        void* h = ZK_Port_OpenMemoryBuffer(16);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(closed.count(h), 0u) << "round " << i << " got a closed handle's value back";
        ASSERT_EQ(ZK_Port_Close(h), 1);
        closed.insert(h);
    }
    void* live = ZK_Port_OpenMemoryBuffer(16);
    ASSERT_NE(live, nullptr);
    const unsigned char b = 0x1B;
    for (void* stale : closed) {
        ASSERT_EQ(ZK_Port_Write(stale, &b, 1, 0), -1);
        ASSERT_EQ(ZK_Port_IsOpened(stale), 0);
    }
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(live), 0u);
    ZK_Port_Close(live);
}

} // namespace
