// Live handles: the 100-slot table, reference counts, handle values that are
// tokens never issued twice, and closing from two threads at once while a third
// thread uses the handle.
#include "handleregistry.h"
#include "porthandle.h"
#include "quillomat.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

constexpr int kSlotBits = HandleRegistry::kSlotBits;

void* WithGeneration(void* token, intptr_t delta)
{
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(token) + (uintptr_t(delta) << kSlotBits));
}

// Stands for the close watch's own work in the closed callback; it widens the
// window in which both close roads hold the handle.
void SlowClosed(void*) { std::this_thread::sleep_for(std::chrono::microseconds(200)); }

// A handle as an open export leaves it: memory transport open and registered.
// Returns its token.
void* OpenMemoryHandle(HandleRegistry& registry)
{
    auto* h = new PortHandle;
    if (!h->memoryIO.Open(4096u)) {
        delete h;
        return nullptr;
    }
    h->currentIO = &h->memoryIO;
    void* token = registry.Register(h);
    if (!token) {
        h->memoryIO.Close();
        delete h;
    }
    return token;
}

TEST(HandleRegistry, HundredSlotsLowestFreeReusedAndStaleReleasesChangeNothing)
{
    HandleRegistry registry;
    std::vector<void*> live;
    for (int i = 0; i < HandleRegistry::kCapacity; ++i) {
        void* h = OpenMemoryHandle(registry);
        ASSERT_NE(h, nullptr) << "open " << i;
        EXPECT_EQ(registry.SlotOf(h), i);
        EXPECT_EQ(registry.ObjectOf(h)->token.load(), h) << "the object knows its token";
        live.push_back(h);
    }
    EXPECT_EQ(OpenMemoryHandle(registry), nullptr) << "the 101st open must fail";
    EXPECT_EQ(registry.LiveCount(), 100);
    EXPECT_EQ(registry.Register(nullptr), nullptr);
    EXPECT_EQ(registry.Register(registry.ObjectOf(live[5])), nullptr) << "a handle occupies one slot";

    // Free slots 37 and 12: the next registrations take 12, then 37, with new tokens.
    void* gone37 = live[37];
    void* gone12 = live[12];
    EXPECT_TRUE(registry.Release(gone37));
    EXPECT_TRUE(registry.Release(gone12));
    EXPECT_EQ(registry.LiveCount(), 98);
    void* a = OpenMemoryHandle(registry);
    void* b = OpenMemoryHandle(registry);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(registry.SlotOf(a), 12);
    EXPECT_EQ(registry.SlotOf(b), 37);
    EXPECT_NE(a, gone12);
    EXPECT_NE(b, gone37);
    live[12] = a;
    live[37] = b;

    int foreign = 0;
    const void* stale[] = {nullptr, &foreign, gone12, gone37};
    for (const void* p : stale) {
        EXPECT_EQ(registry.AddRef(p), nullptr);
        EXPECT_FALSE(registry.Release(p));
        EXPECT_EQ(registry.SlotOf(p), -1);
        EXPECT_EQ(registry.ObjectOf(p), nullptr);
    }
    EXPECT_EQ(registry.LiveCount(), 100);

    // Count 1 -> 3 -> back to 0: only the last Release destroys and reports true.
    void* h = live[50];
    PortHandle* object = registry.ObjectOf(h);
    ASSERT_EQ(registry.AddRef(h), object);
    ASSERT_EQ(registry.AddRef(h), object);
    EXPECT_FALSE(registry.Release(h));
    EXPECT_FALSE(registry.Release(h));
    EXPECT_EQ(registry.SlotOf(h), 50);
    EXPECT_TRUE(registry.Release(h));
    EXPECT_EQ(registry.SlotOf(h), -1);
    EXPECT_FALSE(registry.Release(h)) << "count already 0";
    live[50] = nullptr;

    for (void* p : live) {
        if (!p)
            continue;
        registry.ObjectOf(p)->memoryIO.Close();
        EXPECT_TRUE(registry.Release(p));
    }
    EXPECT_EQ(registry.LiveCount(), 0);
}

// The close watch notes only the token: once the handle ended, its watch leaves
// the handle that took the same slot alone.
TEST(HandleRegistry, TokenNamesOneRegistration)
{
    HandleRegistry& registry = HandleRegistry::Instance();
    void* first = OpenMemoryHandle(registry);
    ASSERT_NE(first, nullptr);
    const int slot = registry.SlotOf(first);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(registry.AddRef(WithGeneration(first, 1)), nullptr);
    EXPECT_EQ(registry.AddRef(WithGeneration(first, -1)), nullptr);
    ASSERT_NE(registry.AddRef(first), nullptr);
    EXPECT_FALSE(registry.Release(first));
    ASSERT_TRUE(ClosePortHandle(first));
    EXPECT_FALSE(ClosePortHandle(first)) << "closing twice";

    void* second = OpenMemoryHandle(registry);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(registry.SlotOf(second), slot) << "the lowest free slot again";
    EXPECT_NE(second, first);
    EXPECT_FALSE(ClosePortHandleFromWatch(first));
    EXPECT_TRUE(registry.ObjectOf(second)->memoryIO.IsOpened()) << "watch of an ended handle touched a live one";
    EXPECT_TRUE(ClosePortHandle(second));
}

TEST(HandleRegistry, ReferenceHeldByCallKeepsHandleAfterClose)
{
    HandleRegistry& registry = HandleRegistry::Instance();
    void* h = OpenMemoryHandle(registry);
    ASSERT_NE(h, nullptr);
    {
        HandleReference ref(h);
        ASSERT_TRUE(ref);
        EXPECT_TRUE(ClosePortHandle(h));
        // Still ours until the reference goes: the close only dropped the registry's.
        EXPECT_FALSE(ref->currentIO->IsOpened());
        EXPECT_EQ(ref->statusPush, 0);
        EXPECT_FALSE(ClosePortHandleFromWatch(WithGeneration(h, 1)));
        EXPECT_TRUE(ClosePortHandleFromWatch(h)) << "still registered while referenced";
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
        void* h = OpenMemoryHandle(registry);
        ASSERT_NE(h, nullptr);
        registry.ObjectOf(h)->memoryIO.SetOnClosed(SlowClosed, nullptr);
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
            ClosePortHandleFromWatch(h);
        });
        while (ready < 3)
            std::this_thread::yield();
        go = true;
        closer.join();
        watch.join();
        user.join();
        EXPECT_EQ(registry.AddRef(h), nullptr) << "round " << round;
        ASSERT_EQ(registry.LiveCount(), before) << "round " << round;
    }
}

// Closed values a round keeps to probe: the first ones, every 997th, and the
// latest ones, so old and recent values are both tried every round.
class StaleSample {
public:
    void Add(void* value, int round)
    {
        if (first.size() < 16)
            first.push_back(value);
        else if (round % 997 == 0 && strided.size() < 100)
            strided.push_back(value);
        latest[round % latest.size()] = value;
    }
    template <class Fn>
    void ForEach(Fn fn) const
    {
        for (const auto* list : {&first, &strided, &latest})
            for (void* v : *list)
                if (v)
                    fn(v);
    }

private:
    std::vector<void*> first, strided;
    std::vector<void*> latest = std::vector<void*>(16, nullptr);
};

// A value kept after its close is never live again and never reaches the port
// that now holds its slot, however many handles are opened after it.
void ProbeRounds(int rounds, std::atomic<int>* failures, std::unordered_set<uintptr_t>* issued)
{
    static const unsigned char kBytes[] = {1, 2, 3};
    StaleSample sample;
    for (int round = 0; round < rounds; ++round) {
        void* h = ZK_Port_OpenMemoryBuffer(16);
        if (!h) {
            ++*failures;
            return;
        }
        if (issued && !issued->insert(reinterpret_cast<uintptr_t>(h)).second) {
            std::fprintf(stderr, "round %d: value %p issued twice\n", round, h);
            ++*failures;
        }
        sample.ForEach([&](void* stale) {
            if (ZK_Port_IsOpened(stale) != 0 || ZK_Port_Write(stale, kBytes, 3, 100) != -1) {
                std::fprintf(stderr, "round %d: closed value %p is live\n", round, stale);
                ++*failures;
            }
        });
        if (ZK_Port_GetMemoryBufferDataLength(h) != 0) {
            std::fprintf(stderr, "round %d: a closed value wrote into %p\n", round, h);
            ++*failures;
        }
        if (ZK_Port_Close(h) != 1)
            ++*failures;
        sample.Add(h, round);
        if (failures->load() > 10)
            return;
    }
}

TEST(StaleHandles, HundredThousandRoundsNeverReviveAClosedValue)
{
    std::atomic<int> failures{0};
    std::unordered_set<uintptr_t> issued;
    issued.reserve(100000);
    ProbeRounds(100000, &failures, &issued);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(issued.size(), 100000u);
}

// The same from four threads at once, so a slot is reused by another thread's
// handle while the old value is probed (also run under ThreadSanitizer).
TEST(StaleHandlesThreads, FourThreadsOpenCloseAndProbe)
{
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] { ProbeRounds(2000, &failures, nullptr); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

// Values that were never issued, refused by every export with its failure result
// without the library reading at that address: two of them have no readable
// memory behind them, so a read would end the test.
TEST(StaleHandles, ForeignValuesRefusedByEveryExport)
{
    static int aStatic = 0;
    auto heapBlock = std::make_unique<unsigned char[]>(4096);
    std::memset(heapBlock.get(), 0xA5, 4096);
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void* guard = mmap(nullptr, page, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(guard, MAP_FAILED);
    void* unmapped = mmap(nullptr, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(unmapped, MAP_FAILED);
    ASSERT_EQ(munmap(unmapped, page), 0);

    void* live = ZK_Port_OpenMemoryBuffer(64);
    ASSERT_NE(live, nullptr);
    void* closed = ZK_Port_OpenMemoryBuffer(64);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(ZK_Port_Close(closed), 1);
    const uintptr_t liveSlot = reinterpret_cast<uintptr_t>(live) & ((1u << kSlotBits) - 1);

    struct Value {
        const char* name;
        void* value;
    };
    const Value values[] = {
        {"null", nullptr},
        {"a static", &aStatic},
        {"a heap block", heapBlock.get()},
        {"a page without access", guard},
        {"an unmapped address", unmapped},
        {"the live token, next generation", WithGeneration(live, 1)},
        {"the live token, previous generation", WithGeneration(live, -1)},
        {"the live generation, another slot", reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(live) ^ 1)},
        {"the live generation, slot 127", reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(live) | 127)},
        {"generation 0", reinterpret_cast<void*>(liveSlot)},
        {"all bits set", reinterpret_cast<void*>(~uintptr_t(0))},
        {"a closed token", closed},
    };

    static const unsigned char kBytes[] = {1, 2, 3};
    unsigned char buffer[16];
    uint64_t e = 0, i = 0, t = 0;
    struct Export {
        const char* name;
        std::function<long long(void*)> call;
        long long failure;
    };
    const Export exports[] = {
        {"ZK_Port_IsOpened", [](void* h) { return ZK_Port_IsOpened(h); }, 0},
        {"ZK_Port_Write", [](void* h) { return ZK_Port_Write(h, kBytes, 3, 100); }, -1},
        {"ZK_Port_Read", [&](void* h) { return ZK_Port_Read(h, buffer, 16, 0); }, -1},
        {"ZK_Port_Available", [](void* h) { return ZK_Port_Available(h); }, -1},
        {"ZK_Port_SkipAvailable", [](void* h) { return ZK_Port_SkipAvailable(h); }, 0},
        {"ZK_Port_IsConnectionValid", [](void* h) { return ZK_Port_IsConnectionValid(h); }, 0},
        {"ZK_Port_SetDefaultWriteTimeout", [](void* h) { return ZK_Port_SetDefaultWriteTimeout(h, 100); }, 0},
        {"ZK_Port_GetMemoryBufferDataPointer",
         [](void* h) { return ZK_Port_GetMemoryBufferDataPointer(h) != nullptr ? 1 : 0; }, 0},
        {"ZK_Port_GetMemoryBufferDataLength", [](void* h) { return ZK_Port_GetMemoryBufferDataLength(h); }, 0},
        {"ZK_Port_ClearMemoryBufferData", [](void* h) { return ZK_Port_ClearMemoryBufferData(h); }, 0},
        {"ZK_Pos_PrintText", [](void* h) { return ZK_Pos_PrintText(h, "x"); }, 0},
        {"ZK_Pos_ResetPrinter", [](void* h) { return ZK_Pos_ResetPrinter(h); }, 0},
        {"ZK_Page_SelectPageMode", [](void* h) { return ZK_Page_SelectPageMode(h); }, 0},
        {"ZK_Label_PageBegin", [](void* h) { return ZK_Label_PageBegin(h, 0, 0, 576, 400, 0); }, 0},
        {"ZK_Printer_ClearPrinterBuffer", [](void* h) { return ZK_Printer_ClearPrinterBuffer(h); }, 0},
        {"ZK_Printer_GetPrinterStatusInfo", [&](void* h) { return ZK_Printer_GetPrinterStatusInfo(h, &e, &i, &t); }, 0},
        {"ZK_Settings_Hardware_SetPrintSpeed", [](void* h) { return ZK_Settings_Hardware_SetPrintSpeed(h, 260); }, 0},
        {"ZK_TripleDES_GetEncryptionResult", [](void* h) { return ZK_TripleDES_GetEncryptionResult(h); }, 0},
        {"ZK_Proto_IsWorkEnabled", [](void* h) { return ZK_Proto_IsWorkEnabled(h); }, 0},
        {"ZK_Proto_QueryBatteryLevel", [](void* h) { return ZK_Proto_QueryBatteryLevel(h, 100); }, -1},
        {"ZK_Port_Close", [](void* h) { return ZK_Port_Close(h); }, 0},
    };
    for (const Value& v : values)
        for (const Export& x : exports)
            EXPECT_EQ(x.call(v.value), x.failure) << x.name << " with " << v.name;

    EXPECT_EQ(ZK_Port_IsOpened(live), 1);
    EXPECT_EQ(ZK_Port_GetMemoryBufferDataLength(live), 0u) << "nothing reached the live handle";
    EXPECT_EQ(ZK_Port_Close(live), 1);
    munmap(guard, page);
}

long VmSizeKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmSize: %ld kB", &kb) == 1)
            break;
    std::fclose(f);
    return kb;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLOMAT_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUILLOMAT_SANITIZED_ALLOCATOR 1
#endif
#endif

// Closed handles give their memory back to the allocator: the address space stays
// where it was after the first few hundred opens, whatever the number of opens.
TEST(StaleHandles, AddressSpaceDoesNotGrowWithOpens)
{
#ifdef QUILLOMAT_SANITIZED_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator holds freed blocks back on purpose";
#endif
    auto openClose = [](int n) {
        for (int k = 0; k < n; ++k) {
            void* h = ZK_Port_OpenMemoryBuffer(4096);
            ASSERT_NE(h, nullptr);
            ASSERT_EQ(ZK_Port_Write(h, reinterpret_cast<const unsigned char*>("\x1b@"), 2, 0), 2);
            ASSERT_EQ(ZK_Port_Close(h), 1);
        }
    };
    openClose(300);
    const long before = VmSizeKb();
    ASSERT_GT(before, 0);
    openClose(5000);
    const long after = VmSizeKb();
    // A handle's object alone is about 300 kB: holding even 30 of them back would show.
    EXPECT_LT(after - before, 8 * 1024) << "VmSize " << before << " kB -> " << after << " kB";
}

} // namespace
