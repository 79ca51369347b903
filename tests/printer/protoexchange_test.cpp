// Request/reply exchanges, data windows and the progress loops, against a
// transport that answers each package it is written.
#include "hexbytes.h"
#include "packetbytes.h"
#include "protoexchange.h"
#include "vqio.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Parses what is written and lets a test decide the replies, which go straight
// into the package list as the receive path would put them.
class AnsweringIO : public VQIO {
public:
    using Responder = std::function<std::vector<ReceivedPackage>(const ReceivedPackage& request)>;

    // Keeps the list by reference: the replies respond chooses are appended to it directly.
    explicit AnsweringIO(ReceivedPackageList& list) : list(list) {}
    bool BaseOpen(const char*) override
    {
        BeginOpen();
        opened = true;
        return true;
    }
    // Feeds the bytes one at a time to the package parser and records and answers each package as
    // soon as it is complete. It always reports the whole length as written, so the code under
    // test never sees a short write.
    int BaseWrite(const unsigned char* data, int length, unsigned) override
    {
        for (int i = 0; i < length; ++i) {
            if (!ParseProtoPackage(parser, data[i]))
                continue;
            ReceivedPackage request = ReceivedPackage::FromParser(parser);
            // The parser is reset so the bytes that follow start a new package.
            parser.Reset();
            {
                // Requests may be read from the test thread while writes go on, so the record is
                // guarded.
                std::lock_guard<std::mutex> lock(m);
                requests.push_back(request);
            }
            // A null responder is a silent printer: requests are recorded and nothing is answered.
            if (respond)
                for (ReceivedPackage& r : respond(request))
                    list.Append(std::move(r));
        }
        return length;
    }
    std::vector<ReceivedPackage> Requests()
    {
        std::lock_guard<std::mutex> lock(m);
        return requests;
    }

    Responder respond;

private:
    ReceivedPackageList& list;
    ProtoPackageParser parser;
    std::mutex m;
    std::vector<ReceivedPackage> requests;
};
// A reply with the sub-command and parameter the exchanges match on, plus optional data.
ReceivedPackage Reply(uint16_t sub, uint32_t param, Bytes data = {})
{
    ReceivedPackage r;
    r.subCommand = sub;
    r.parameter = param;
    r.data = std::move(data);
    return r;
}

// Members are built in declaration order: the mutex before the list that uses it, and the list,
// transport and work flag before the ProtoLink that points at them. Reordering them would hand out
// references to members not yet built.
struct Rig {
    std::mutex guard;
    ReceivedPackageList list{guard};
    AnsweringIO io{list};
    std::atomic<bool> work{true};
    ProtoLink link{&io, &work, &list};
    Rig()
    {
        io.Open("sim");
        // The default printer acknowledges each request by echoing its sub-command and parameter,
        // with no data.
        io.respond = [](const ReceivedPackage& q) {
            return std::vector<ReceivedPackage>{Reply(q.subCommand, q.parameter)};
        };
    }
};

struct ProgressLog {
    std::vector<std::string> texts;
    std::string tag;
    int* cancelAfter = nullptr; // set this flag once the first report came
};

// Keeps the last tag and every text in order. The cancel flag is stored atomically because the
// loop under test reads it.
void OnProgress(const char* tag, const char* text, void* user)
{
    auto* log = static_cast<ProgressLog*>(user);
    log->tag = tag;
    log->texts.push_back(text);
    if (log->cancelAfter)
        __atomic_store_n(log->cancelAfter, 1, __ATOMIC_RELAXED);
}

// Each text is followed by a space, so every expected string ends with one.
std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const std::string& t : v)
        s += t + " ";
    return s;
}

// The printer first sends a package with parameter + 1. SendAndWaitPackage must skip it and return
// the matching one, leaving the other in the list.
TEST(ProtoExchange, SendAndWaitTakesOnlyTheMatchingReply)
{
    Rig rig;
    rig.io.respond = [](const ReceivedPackage& q) {
        return std::vector<ReceivedPackage>{Reply(q.subCommand, q.parameter + 1, TextBytes("other")),
                                            Reply(q.subCommand, q.parameter, HexBytes("AA BB"))};
    };
    ReceivedPackage out;
    ASSERT_TRUE(SendAndWaitPackage(rig.link, 0xFF, 32, 0, 0, nullptr, 1000, 1000, &out));
    EXPECT_EQ(ToHex(out.data), "AA BB");
    EXPECT_EQ(rig.list.Count(), 1u); // the other one stays
}

// With the work flag false, no try writes anything, whatever the number of tries.
TEST(ProtoExchange, NotWorkableSendsNothing)
{
    Rig rig;
    rig.work = false;
    EXPECT_FALSE(SendPackageWithRetry(rig.link, 0xFF, 32, 0, 0, nullptr, 100, 100, nullptr, 3));
    EXPECT_TRUE(rig.io.Requests().empty());
}

// A matching reply already sits in the list and the printer is silent. Both tries go out, the call
// fails, and the list ends empty, so the stale package was dropped rather than taken as the
// answer.
TEST(ProtoExchange, StaleReplyIsClearedBeforeARetriedSend)
{
    Rig rig;
    rig.io.respond = nullptr; // silent printer
    rig.list.Append(Reply(63, 'V', HexBytes("39 39")));
    EXPECT_FALSE(SendPackageWithRetry(rig.link, 0xFF, 63, 'V', 0, nullptr, 100, 20, nullptr, 2));
    EXPECT_EQ(rig.io.Requests().size(), 2u);
    EXPECT_EQ(rig.list.Count(), 0u);
}

// The first two requests go unanswered and the third is acknowledged; calls == 3 shows no try
// follows a success.
TEST(ProtoExchange, RetriesUntilAnswered)
{
    Rig rig;
    int calls = 0;
    rig.io.respond = [&calls](const ReceivedPackage& q) {
        return ++calls < 3 ? std::vector<ReceivedPackage>{}
                           : std::vector<ReceivedPackage>{Reply(q.subCommand, q.parameter)};
    };
    EXPECT_TRUE(SendPackageWithRetry(rig.link, 0xFF, 47, 0, 0, nullptr, 100, 30, nullptr, 6));
    EXPECT_EQ(calls, 3);
}

// 600 bytes in 256-byte chunks from parameter 1000 make packages at 1000, 1256 and 1512, the last
// holding 600 - 512 = 88 bytes.
TEST(ProtoExchange, WindowCollectsAcknowledgementsInOrder)
{
    Rig rig;
    std::vector<ReceivedPackage> held;
    // Acknowledge the packages of a window in reverse order once all three came.
    rig.io.respond = [&held](const ReceivedPackage& q) {
        // Acknowledgements are held, then released together in reverse order; the window still
        // returns them sorted by parameter.
        held.insert(held.begin(), Reply(q.subCommand, q.parameter));
        return held.size() == 3 ? held : std::vector<ReceivedPackage>{};
    };
    Bytes data(600, 0x5A);
    std::vector<ReceivedPackage> acks;
    ASSERT_TRUE(SendDataWindow(rig.link, 0xFF, 46, 1000, 600, data.data(), 256, 100, 500, &acks));
    ASSERT_EQ(acks.size(), 3u);
    EXPECT_EQ(acks[0].parameter, 1000u);
    EXPECT_EQ(acks[1].parameter, 1256u);
    EXPECT_EQ(acks[2].parameter, 1512u);
    auto requests = rig.io.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].data.size(), 88u);
}

// A chunk of 0 or above 65535 is refused by all three senders before anything is written.
TEST(ProtoExchange, ChunkOutsideSixteenBitsRefused)
{
    Rig rig;
    Bytes data(70000, 1);
    for (unsigned chunk : {0u, 65536u, 100000u}) {
        SCOPED_TRACE(chunk);
        EXPECT_FALSE(SendDataWindow(rig.link, 0xFF, 46, 0, 70000, data.data(), chunk, 100, 100, nullptr));
        EXPECT_FALSE(SendDataWindowWithRetry(rig.link, 0xFF, 46, 0, 70000, data.data(), chunk, 100, 100, nullptr, 2));
        EXPECT_FALSE(WritePackagesWithProgress(rig.link, 0xFF, 46, 0, 70000, data.data(), chunk, 1, 100, 100, 1,
                                               nullptr, nullptr, nullptr));
    }
    EXPECT_TRUE(rig.io.Requests().empty());
    // 65535 is a valid chunk: two packages.
    EXPECT_TRUE(SendDataWindow(rig.link, 0xFF, 46, 0, 70000, data.data(), 65535, 100, 500, nullptr));
    // 70000 bytes split into 65535 + 4465.
    EXPECT_EQ(rig.io.Requests().size(), 2u);
}

// Progress is bytes done over the total, reported before the first package and after each
// acknowledged one: 256/600 = 42.67%, 512/600 = 85.33%, then 100.00%.
TEST(ProtoExchange, WriteProgressTextsAndPackages)
{
    Rig rig;
    Bytes image(600);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i);
    ProgressLog log;
    ASSERT_TRUE(WritePackagesWithProgress(rig.link, 0xFF, 46, 0, 600, image.data(), 256, 1, 1000, 1000, 6, nullptr,
                                          &OnProgress, &log));
    EXPECT_EQ(log.tag, "WriteData");
    EXPECT_EQ(Join(log.texts), "0.00% 42.67% 85.33% 100.00% ");
    auto requests = rig.io.Requests();
    ASSERT_EQ(requests.size(), 3u);
    const uint32_t params[] = {0, 256, 512};
    const size_t sizes[] = {256, 256, 88};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].subCommand, 46);
        EXPECT_EQ(requests[i].parameter, params[i]);
        EXPECT_EQ(requests[i].data, Bytes(image.begin() + params[i], image.begin() + params[i] + sizes[i]));
    }
}

// With one package per window, exactly one package has gone out after the 0.00% report sets the
// flag; then Canceled is reported and nothing more is sent.
TEST(ProtoExchange, CancelGivesOneReportAndNoFurtherPackage)
{
    Rig rig;
    Bytes image(600, 7);
    int cancel = 0;
    ProgressLog log;
    log.cancelAfter = &cancel; // set right after the 0.00% report, before the first window
    EXPECT_FALSE(WritePackagesWithProgress(rig.link, 0xFF, 46, 0, 600, image.data(), 256, 1, 1000, 1000, 6, &cancel,
                                           &OnProgress, &log));
    EXPECT_EQ(Join(log.texts), "0.00% Canceled ");
    EXPECT_EQ(rig.io.Requests().size(), 1u);

    // A flag already set at the start gives only the Canceled report and no package.
    Rig early;
    int set = 1;
    ProgressLog log2;
    EXPECT_FALSE(WritePackagesWithProgress(early.link, 0xFF, 46, 0, 600, image.data(), 256, 1, 1000, 1000, 6, &set,
                                           &OnProgress, &log2));
    EXPECT_EQ(Join(log2.texts), "Canceled ");
    EXPECT_TRUE(early.io.Requests().empty());
}

// The package at 256 is never acknowledged. It is sent for each of the three tries, then the write
// fails, so 512 is never sent and progress ends at 42.67%.
TEST(ProtoExchange, UnacknowledgedPackageFailsAfterAllTries)
{
    Rig rig;
    rig.io.respond = [](const ReceivedPackage& q) {
        return q.parameter == 256 ? std::vector<ReceivedPackage>{}
                                  : std::vector<ReceivedPackage>{Reply(q.subCommand, q.parameter)};
    };
    Bytes image(600, 1);
    ProgressLog log;
    EXPECT_FALSE(WritePackagesWithProgress(rig.link, 0xFF, 46, 0, 600, image.data(), 256, 1, 100, 20, 3, nullptr,
                                           &OnProgress, &log));
    EXPECT_EQ(Join(log.texts), "0.00% 42.67% ");
    auto requests = rig.io.Requests();
    ASSERT_EQ(requests.size(), 4u); // one for 0, three for 256, none for 512
    EXPECT_EQ(requests[3].parameter, 256u);
}

// A total of 0 with null data succeeds at once, with no package and no progress report.
TEST(ProtoExchange, ZeroTotalSucceedsSilently)
{
    Rig rig;
    ProgressLog log;
    EXPECT_TRUE(
        WritePackagesWithProgress(rig.link, 0xFF, 46, 0, 0, nullptr, 256, 1, 100, 100, 1, nullptr, &OnProgress, &log));
    EXPECT_TRUE(log.texts.empty());
    EXPECT_TRUE(rig.io.Requests().empty());
}

// One read case: the total asked for, windows per round, the bytes the printer sends per request,
// and the bytes, requests and progress texts expected.
struct ReadRow {
    const char* name;
    uint32_t total;
    unsigned perWindow;
    int replyBytes; // bytes the printer sends per request (-1 = what is left, at most 256)
    size_t expectBytes;
    size_t expectRequests;
    const char* expectTexts;
};

// Read progress is bytes received over the total, so short replies shift the steps: 200/512 =
// 39.06% and 400/512 = 78.12%. With two packages per window, the first report after 0.00% is
// 512/600 = 85.33%.
TEST(ProtoExchange, ReadDataWindowsTable)
{
    const ReadRow rows[] = {
        {"exact", 600, 1, -1, 600, 3, "0.00% 42.67% 85.33% 100.00% "},
        {"two per window", 600, 2, -1, 600, 3, "0.00% 85.33% 100.00% "},
        // More than asked must end the loop, not underflow what is left.
        {"printer sends more", 256, 1, 300, 300, 1, "0.00% 100.00% "},
        {"printer sends less", 512, 1, 200, 600, 3, "0.00% 39.06% 78.12% 100.00% "},
        {"printer sends nothing", 512, 1, 0, 0, 1, "0.00% "},
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(row.name);
        Rig rig;
        // Each byte is the low byte of parameter + index, so a complete in-order read runs 0, 1,
        // 2, ...; the content check below relies on this.
        rig.io.respond = [&row](const ReceivedPackage& q) {
            size_t left = row.total - q.parameter;
            size_t n = row.replyBytes >= 0 ? size_t(row.replyBytes) : left < 256 ? left : 256;
            Bytes data(n);
            for (size_t i = 0; i < n; ++i)
                data[i] = uint8_t(q.parameter + i);
            return std::vector<ReceivedPackage>{Reply(q.subCommand, q.parameter, data)};
        };
        ProgressLog log;
        ReceivedPackage got =
            ReadDataWindows(rig.link, 0xFF, 44, 0, row.total, row.perWindow, 100, 100, 1, nullptr, &OnProgress, &log);
        EXPECT_EQ(got.subCommand, 44);
        EXPECT_EQ(got.data.size(), row.expectBytes);
        EXPECT_EQ(rig.io.Requests().size(), row.expectRequests);
        EXPECT_EQ(Join(log.texts), row.expectTexts);
        EXPECT_EQ(log.tag, "ReadData");
        // Content is checked only when the printer sends exactly what is left.
        if (row.replyBytes < 0) {
            for (size_t i = 0; i < got.data.size(); ++i)
                ASSERT_EQ(got.data[i], uint8_t(i)) << i;
        }
    }
}

// Past kMaxPackages the oldest packages are dropped first: of ids 0 to kMaxPackages + 49, id 49 is
// gone and 50 kept. With 40 packages of 65535 bytes, the byte bound drops the oldest and keeps the
// newest.
TEST(ReceivedPackageListBounds, OldestDroppedPastCountOrBytes)
{
    std::mutex m;
    ReceivedPackageList list(m);
    for (uint32_t i = 0; i < ReceivedPackageList::kMaxPackages + 50; ++i)
        list.Append(Reply(1, i));
    EXPECT_EQ(list.Count(), ReceivedPackageList::kMaxPackages);
    EXPECT_FALSE(list.Take(1, 49, nullptr));
    EXPECT_TRUE(list.Take(1, 50, nullptr));
    list.Clear();
    for (uint32_t i = 0; i < 40; ++i)
        list.Append(Reply(2, i, Bytes(65535)));
    EXPECT_LE(list.Bytes(), ReceivedPackageList::kMaxBytes);
    EXPECT_TRUE(list.Take(2, 39, nullptr));
    EXPECT_FALSE(list.Take(2, 0, nullptr));
}

// CPU time of the calling thread alone, user plus system, in milliseconds; RUSAGE_THREAD is
// Linux-only.
double ThreadCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// The package arrives after 400 ms; a wait that sleeps until the append wakes it uses far less
// than 150 ms of this thread's CPU.
TEST(ReceivedPackageListWait, SleepsUntilSignalled)
{
    std::mutex m;
    ReceivedPackageList list(m);
    std::thread late([&list] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        list.Append(Reply(9, 9));
    });
    double cpu0 = ThreadCpuMs();
    ReceivedPackage out;
    EXPECT_TRUE(list.WaitTake(9, 9, &out, 5000, [] { return true; }));
    double cpu = ThreadCpuMs() - cpu0;
    late.join();
    // A spinning wait would burn about the whole 400 ms.
    EXPECT_LT(cpu, 150.0);
}

TEST(ReceivedPackageListWait, StopsWhenNoLongerWanted)
{
    std::mutex m;
    ReceivedPackageList list(m);
    std::atomic<bool> go{true};
    std::thread stopper([&go] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        go = false;
    });
    // The predicate turns false after 50 ms, and WaitTake must then return false with nothing
    // taken.
    EXPECT_FALSE(list.WaitTake(1, 1, nullptr, 10000, [&go] { return go.load(); }));
    stopper.join();
    // With no predicate, an empty list and a 30 ms limit give false when the time is up.
    EXPECT_FALSE(list.WaitTake(1, 1, nullptr, 30, nullptr));
}

} // namespace
