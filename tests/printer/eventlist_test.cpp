// The eight event lists: wiring of the exports, order, duplicates, removal, and
// callbacks that touch their own list.
#include "eventlist.h"
#include "quillomat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs fn on its own thread; a deadlock fails the test instead of hanging the run.
void Bounded(const char* what, std::function<void()> fn)
{
    // The promise is held through a shared_ptr that both this function and the detached thread
    // own, so the thread's set_value never reaches a promise that has already been destroyed.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // The thread is detached rather than joined, because joining a deadlocked fn would hang the
    // run, which is exactly what this bound exists to catch; fn is captured by copy so the thread
    // does not depend on this frame.
    std::thread([fn, done] {
        fn();
        done->set_value();
    }).detach();
    // Waits at most ten seconds; a call that returns in time leaves the future ready and the test
    // goes on.
    if (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << what << " did not return (deadlock)";
        std::_Exit(1); // the list stays locked; later tests would hang on it
    }
}

// Every callback appends one line here. Each check clears it before a fire and compares it whole,
// so both the number of calls and their order are checked.
std::vector<std::string> calls;

// A fixed handle value that is passed to each fire and compared by the callbacks; it is never
// dereferenced.
void* const kHandle = reinterpret_cast<void*>(uintptr_t(0x1000));
// The callbacks compare the data pointer against this array, not its contents, so they check that
// the list passes the caller's pointer through unchanged.
const unsigned char kBytes[3] = {0x1B, 0x40, 0x0A};

// Prints the user pointer as an integer, so the user value 7 appears as "7" in each expected
// string.
std::string Tag(void* user) { return std::to_string(reinterpret_cast<uintptr_t>(user)); }
bool HandleOk(void* h) { return h == kHandle; }

// Each callback appends " bad" when an argument differs from what its fire passed, so a misrouted
// argument changes the string and the comparison fails.
void Closed(void* h, void* u) { calls.push_back("closed " + Tag(u) + (HandleOk(h) ? "" : " bad")); }
void OpenFailed(void* h, const char* name, void* u)
{
    // The open-failed fire passes a null handle, so here a null handle is the correct case and a
    // non-null one is marked bad.
    calls.push_back("failed " + std::string(name) + " " + Tag(u) + (h == nullptr ? "" : " bad"));
}
void Opened(void* h, const char* name, void* u)
{
    calls.push_back("opened " + std::string(name) + " " + Tag(u) + (HandleOk(h) ? "" : " bad"));
}
void Received(void* h, const unsigned char* d, int n, void* u)
{
    // Checks both the handle and the identity of the data pointer; n is printed, so the length
    // must arrive as well.
    calls.push_back("received " + std::to_string(n) + " " + Tag(u) + (HandleOk(h) && d == kBytes ? "" : " bad"));
}
void Written(void* h, const unsigned char* d, int n, void* u)
{
    calls.push_back("written " + std::to_string(n) + " " + Tag(u) + (HandleOk(h) && d == kBytes ? "" : " bad"));
}
void Printed(void* h, uint32_t c, void* u)
{
    // The row fires 4000000000, which does not fit a signed 32-bit int, so the full unsigned range
    // must reach the callback.
    calls.push_back("printed " + std::to_string(c) + " " + Tag(u) + (HandleOk(h) ? "" : " bad"));
}
void PrinterReceived(void* h, uint32_t c, void* u)
{
    calls.push_back("printer-received " + std::to_string(c) + " " + Tag(u) + (HandleOk(h) ? "" : " bad"));
}
void Status(void* h, uint64_t e, uint64_t i, void* u)
{
    // The row fires 0x8000000000000001ull, which prints as 9223372036854775809, so a value with
    // the top bit set must arrive intact.
    calls.push_back("status " + std::to_string(e) + "/" + std::to_string(i) + " " + Tag(u) +
                    (HandleOk(h) ? "" : " bad"));
}

// Every Add/Remove export pair reaches the list its fire function calls, and the
// arguments arrive in order with the user value last.
TEST(EventLists, ExportsReachTheirListsWithArguments)
{
    // The user value 7 appears as " 7" at the end of each row's expected string, which shows that
    // the user value is passed last.
    void* user = reinterpret_cast<void*>(uintptr_t(7));
    struct Row {
        std::function<int()> add;
        std::function<int()> remove;
        std::function<void()> fire;
        std::string expected;
    };
    // One row for each of the eight lists: its add and remove exports, a fire with fixed
    // arguments, and the single line that fire should log.
    const Row rows[] = {
        {[&] { return ZK_Port_AddOnPortClosedEvent(Closed, user); },
         [] { return ZK_Port_RemoveOnPortClosedEvent(Closed); }, [] { FirePortClosedEvent(kHandle); }, "closed 7"},
        {[&] { return ZK_Port_AddOnPortOpenFailedEvent(OpenFailed, user); },
         [] { return ZK_Port_RemoveOnPortOpenFailedEvent(OpenFailed); },
         [] { FirePortOpenFailedEvent(nullptr, "ttyS9"); }, "failed ttyS9 7"},
        {[&] { return ZK_Port_AddOnPortOpenedEvent(Opened, user); },
         [] { return ZK_Port_RemoveOnPortOpenedEvent(Opened); }, [] { FirePortOpenedEvent(kHandle, "lp0"); },
         "opened lp0 7"},
        {[&] { return ZK_Port_AddOnPortReceivedEvent(Received, user); },
         [] { return ZK_Port_RemoveOnPortReceivedEvent(Received); },
         [] { FirePortReceivedEvent(kHandle, kBytes, 3); }, "received 3 7"},
        {[&] { return ZK_Port_AddOnPortWrittenEvent(Written, user); },
         [] { return ZK_Port_RemoveOnPortWrittenEvent(Written); }, [] { FirePortWrittenEvent(kHandle, kBytes, 3); },
         "written 3 7"},
        {[&] { return ZK_Printer_AddOnPrinterPrintedEvent(Printed, user); },
         [] { return ZK_Printer_RemoveOnPrinterPrintedEvent(Printed); },
         [] { FirePrinterPrintedEvent(kHandle, 4000000000u); }, "printed 4000000000 7"},
        {[&] { return ZK_Printer_AddOnPrinterReceivedEvent(PrinterReceived, user); },
         [] { return ZK_Printer_RemoveOnPrinterReceivedEvent(PrinterReceived); },
         [] { FirePrinterReceivedEvent(kHandle, 12); }, "printer-received 12 7"},
        {[&] { return ZK_Printer_AddOnPrinterStatusEvent(Status, user); },
         [] { return ZK_Printer_RemoveOnPrinterStatusEvent(Status); },
         [] { FirePrinterStatusEvent(kHandle, 0x8000000000000001ull, 6); },
         "status 9223372036854775809/6 7"},
    };
    for (size_t i = 0; i < sizeof(rows) / sizeof(rows[0]); ++i) {
        const Row& r = rows[i];
        calls.clear();
        // Firing all eight lists checks that the previous row's removal left every list empty.
        for (const Row& other : rows) // nothing registered: no list calls anybody
            other.fire();
        EXPECT_TRUE(calls.empty()) << "row " << i;
        // ASSERT because the rest of the row depends on this registration.
        ASSERT_EQ(r.add(), 1) << "row " << i;
        // A second add of the same callback is refused, and the single logged line below shows it
        // did not add a second entry either.
        EXPECT_EQ(r.add(), 0) << "row " << i << ": second add";
        // With only this row's callback registered, all eight lists are fired, and exactly one
        // line must come out.
        for (const Row& other : rows)
            other.fire();
        // Exactly one line shows that this add export reaches the list its own fire calls and no
        // other list.
        EXPECT_EQ(calls, std::vector<std::string>{r.expected}) << "row " << i;
        // Removal reports 1 once, and 0 once the callback is gone.
        EXPECT_EQ(r.remove(), 1) << "row " << i;
        EXPECT_EQ(r.remove(), 0) << "row " << i << ": second remove";
        calls.clear();
        // After removal, the row's own fire calls nothing.
        r.fire();
        EXPECT_TRUE(calls.empty()) << "row " << i;
    }
}

// These callbacks log a letter and the user value and ignore the handle.
void ClosedA(void*, void* u) { calls.push_back("A " + Tag(u)); }
void ClosedB(void*, void* u) { calls.push_back("B " + Tag(u)); }
void ClosedC(void*, void* u) { calls.push_back("C " + Tag(u)); }

TEST(EventLists, OrderOfAdditionFirstUserValueAndRemovalBetweenFires)
{
    auto u = [](uintptr_t v) { return reinterpret_cast<void*>(v); };
    // A null callback is refused with 0.
    EXPECT_EQ(ZK_Port_AddOnPortClosedEvent(nullptr, u(1)), 0);
    // They are added in the order B, A, C, so the fire order below reflects order of addition, not
    // the name or the function address.
    ASSERT_EQ(ZK_Port_AddOnPortClosedEvent(ClosedB, u(2)), 1);
    ASSERT_EQ(ZK_Port_AddOnPortClosedEvent(ClosedA, u(1)), 1);
    ASSERT_EQ(ZK_Port_AddOnPortClosedEvent(ClosedC, u(3)), 1);
    // A duplicate with a new user value is refused, and the next fire still logs "A 1", so the
    // first user value is kept.
    EXPECT_EQ(ZK_Port_AddOnPortClosedEvent(ClosedA, u(99)), 0);
    // Removing null reports 0.
    EXPECT_EQ(ZK_Port_RemoveOnPortClosedEvent(nullptr), 0);

    calls.clear();
    FirePortClosedEvent(kHandle);
    EXPECT_EQ(calls, (std::vector<std::string>{"B 2", "A 1", "C 3"}));

    // Removed from another thread between two fires: not called by the second.
    std::thread([] { EXPECT_EQ(ZK_Port_RemoveOnPortClosedEvent(ClosedA), 1); }).join();
    calls.clear();
    FirePortClosedEvent(kHandle);
    EXPECT_EQ(calls, (std::vector<std::string>{"B 2", "C 3"}));

    // Added again it goes to the end, with its new user value.
    ASSERT_EQ(ZK_Port_AddOnPortClosedEvent(ClosedA, u(4)), 1);
    calls.clear();
    FirePortClosedEvent(kHandle);
    EXPECT_EQ(calls, (std::vector<std::string>{"B 2", "C 3", "A 4"}));

    // Each of the three removes reports 1 and leaves the closed list empty again; the first test
    // expects every list empty before its adds.
    for (auto cb : {ClosedA, ClosedB, ClosedC})
        EXPECT_EQ(ZK_Port_RemoveOnPortClosedEvent(cb), 1);
}

// A refused null add must not leave the list's lock held; both calls are bounded, so a held lock
// fails the test instead of hanging it.
TEST(EventLists, NullAddLeavesListUsable)
{
    Bounded("add after a null add", [] {
        EXPECT_EQ(ZK_Port_AddOnPortOpenedEvent(nullptr, nullptr), 0);
        EXPECT_EQ(ZK_Port_AddOnPortOpenedEvent(Opened, nullptr), 1);
        EXPECT_EQ(ZK_Port_RemoveOnPortOpenedEvent(Opened), 1);
    });
    // From another thread too: nothing was left locked by the first thread.
    Bounded("add from a second thread", [] {
        EXPECT_EQ(ZK_Port_AddOnPortOpenedEvent(Opened, nullptr), 1);
        EXPECT_EQ(ZK_Port_RemoveOnPortOpenedEvent(Opened), 1);
    });
}

// Holds the return codes of the four calls made inside AddsToOwnList, in call order.
std::vector<int> reentrantResults;

void AddsToOwnList(void*, const unsigned char*, int, void*)
{
    // An add onto the list that is being fired returns 0 (the first of the expected 0, 0, 1, 1)
    // instead of waiting on the list.
    reentrantResults.push_back(ZK_Port_AddOnPortWrittenEvent(Written, nullptr));
    // Removing itself from its own list also returns 0, so the callback stays registered.
    reentrantResults.push_back(ZK_Port_RemoveOnPortWrittenEvent(AddsToOwnList));
    // Other lists stay open to it.
    reentrantResults.push_back(ZK_Port_AddOnPortReceivedEvent(Received, nullptr));
    reentrantResults.push_back(ZK_Port_RemoveOnPortReceivedEvent(Received));
}

// Limits WritesAgain to one nested fire.
int nestedDepth = 0;
void WritesAgain(void* h, const unsigned char* d, int n, void*)
{
    calls.push_back("write " + std::to_string(n));
    // The outer call raises the depth to 1 and fires again with n - 1; the nested call raises it
    // to 2 and stops. With n = 3 the log becomes "write 3", then "write 2".
    if (++nestedDepth == 1)
        FirePortWrittenEvent(h, d, n - 1); // a write made from inside the callback
}

TEST(EventLists, CallbackTouchingItsOwnListGetsZeroNotDeadlock)
{
    ASSERT_EQ(ZK_Port_AddOnPortWrittenEvent(AddsToOwnList, nullptr), 1);
    reentrantResults.clear();
    // Bounded, so a list that stays locked while its callbacks run fails the test instead of
    // hanging the run.
    Bounded("add/remove from a callback", [] { FirePortWrittenEvent(kHandle, kBytes, 3); });
    EXPECT_EQ(reentrantResults, (std::vector<int>{0, 0, 1, 1}));
    // Written was never added, so removing it must report 0.
    EXPECT_EQ(ZK_Port_RemoveOnPortWrittenEvent(Written), 0) << "the nested add must not have happened";
    // The nested remove returned 0, so AddsToOwnList is still registered, and removing it now
    // reports 1.
    EXPECT_EQ(ZK_Port_RemoveOnPortWrittenEvent(AddsToOwnList), 1);

    // After the fire the list is open again for the same thread.
    ASSERT_EQ(ZK_Port_AddOnPortWrittenEvent(WritesAgain, nullptr), 1);
    calls.clear();
    // Reset so the first callback call opens exactly one nested fire.
    nestedDepth = 0;
    Bounded("fire from a callback", [] { FirePortWrittenEvent(kHandle, kBytes, 3); });
    // Both lines appear, so a fire made from inside a callback does run the list, unlike an add or
    // remove made on the same list.
    EXPECT_EQ(calls, (std::vector<std::string>{"write 3", "write 2"}));
    EXPECT_EQ(ZK_Port_RemoveOnPortWrittenEvent(WritesAgain), 1);
}

} // namespace
