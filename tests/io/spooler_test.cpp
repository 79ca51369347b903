// The spooler transport and the queue list against a private CUPS scheduler.
#include "cupsclient.h"
#include "cupsserver.h"
#include "tempdir.h"
#include "vqprnio_cups.h"
#include "vqprnioenumerator_cups.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Jobs = std::vector<CupsServer::Job>;

// Passes the string's bytes and length with a 1000 timeout and returns what VQIO::Write returns,
// so tests can compare it with the length written or with -1 for a failed write.
int Write(VQIO& io, const std::string& text)
{
    return io.Write(reinterpret_cast<const unsigned char*>(text.data()), int(text.size()), 1000);
}

// One CupsServer is shared by the whole suite; each test adds its own queue through NewQueue, so
// one test never sees another test's jobs.
class Spooler : public ::testing::Test {
protected:
    // When cupsd is missing or Start fails, server is left null; SetUp then turns the first case
    // into a skip and the second into a failure that reports startError.
    static void SetUpTestSuite()
    {
        if (!CupsServer::Installed())
            return;
        server = new CupsServer;
        if (!server->Start(&startError)) {
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        // The install check comes before the null check, so a machine without cupsd skips rather
        // than failing on the missing server.
        if (!CupsServer::Installed())
            GTEST_SKIP() << "cupsd is not installed (scripts/deps installs cups-daemon and cups-client)";
        ASSERT_NE(server, nullptr) << startError;
    }
    // The static counter is never reset, so names run q1, q2, q3 across the suite and every call
    // makes a fresh queue; accepting false makes a queue that refuses jobs.
    std::string NewQueue(bool accepting = true)
    {
        std::string name = "q" + std::to_string(++queues);
        std::string error;
        // EXPECT rather than ASSERT because the function returns a value; the name is returned
        // even when adding the queue failed.
        EXPECT_TRUE(server->AddRawQueue(name, &error, accepting)) << error;
        return name;
    }

    static CupsServer* server;
    static std::string startError;
    static int queues;
};

CupsServer* Spooler::server = nullptr;
std::string Spooler::startError;
int Spooler::queues = 0;

// Writes up to a Flush form one job: "AB" and "CD" become "ABCD", the write after Flush opens a
// second job holding "EF", and Close ends it; the read side reports ended and canceled from the
// open on.
TEST_F(Spooler, FlushEndsTheJobAndTheNextWriteStartsAnother)
{
    std::string queue = NewQueue();
    VQPrnIO_cups io;
    ASSERT_TRUE(io.Open(queue.c_str()));
    EXPECT_TRUE(io.IsOpened());
    EXPECT_TRUE(io.IsReadEnd());
    EXPECT_TRUE(io.IsReadCanceled());
    EXPECT_EQ(Write(io, "AB"), 2);
    EXPECT_EQ(Write(io, "CD"), 2);
    io.Flush();
    EXPECT_EQ(Write(io, "EF"), 2);
    io.Close();
    EXPECT_FALSE(io.IsOpened());

    Jobs jobs = server->Jobs(queue);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].title, "PrinterIO");
    EXPECT_EQ(jobs[1].title, "PrinterIO");
    EXPECT_EQ(server->Document(jobs[0].id), "ABCD");
    EXPECT_EQ(server->Document(jobs[1].id), "EF");
}

// Jobs come only from bytes: two flushes, a close and a zero-length write on an opened transport
// leave the queue with no job.
TEST_F(Spooler, NoWritesNoJob)
{
    std::string queue = NewQueue();
    VQPrnIO_cups io;
    ASSERT_TRUE(io.Open(queue.c_str()));
    io.Flush();
    io.Flush();
    io.Close();
    ASSERT_TRUE(io.Open(queue.c_str()));
    unsigned char none = 0;
    EXPECT_EQ(io.Write(&none, 0, 1000), 0);
    io.Close();
    EXPECT_TRUE(server->Jobs(queue).empty());

    // The transport can be opened again; a destroyed open transport still ends its job.
    {
        VQPrnIO_cups again;
        ASSERT_TRUE(again.Open(queue.c_str()));
        EXPECT_EQ(Write(again, "1B 40"), 5);
    }
    Jobs jobs = server->Jobs(queue);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(server->Document(jobs[0].id), "1B 40");
}

TEST_F(Spooler, BinaryBytesArriveUnchanged)
{
    std::string queue = NewQueue();
    std::string bytes;
    // 256 * 300 = 76800 bytes covering every byte value; the i / 256 term shifts each 256-byte
    // block by one, so byte 256 is 1 where byte 0 is 0.
    for (int i = 0; i < 256 * 300; ++i)
        bytes.push_back(char(i * 7 + i / 256));
    VQPrnIO_cups io;
    ASSERT_TRUE(io.Open(queue.c_str()));
    EXPECT_EQ(Write(io, bytes), int(bytes.size()));
    io.Close();
    Jobs jobs = server->Jobs(queue);
    ASSERT_EQ(jobs.size(), 1u);
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing both 76800-byte strings.
    EXPECT_TRUE(server->Document(jobs[0].id) == bytes);
}

TEST_F(Spooler, UnknownQueueFailsTheOpen)
{
    // The queue makes sure the server has one, so the failed open comes from the unknown name and
    // not from an empty server.
    NewQueue();
    VQPrnIO_cups io;
    EXPECT_FALSE(io.Open("no-such-queue"));
    EXPECT_FALSE(io.IsOpened());
    EXPECT_TRUE(io.IsReadEnd());
    // After a failed open, Write and Read both give -1, and empty or null queue names also fail to
    // open.
    EXPECT_EQ(Write(io, "AB"), -1);
    EXPECT_FALSE(io.Open(""));
    EXPECT_FALSE(io.Open(nullptr));
    unsigned char b;
    EXPECT_EQ(io.Read(&b, 1, 100), -1);
}

TEST_F(Spooler, WriteTheQueueRefusesFails)
{
    // The refusing queue still opens; the refusal shows only on the first Write, which returns -1
    // and leaves no job.
    std::string queue = NewQueue(false);
    VQPrnIO_cups io;
    ASSERT_TRUE(io.Open(queue.c_str()));
    EXPECT_EQ(Write(io, "AB"), -1);
    io.Close();
    EXPECT_TRUE(server->Jobs(queue).empty());
}

TEST_F(Spooler, EnumeratorListsTheQueues)
{
    std::string first = NewQueue();
    std::string second = NewQueue();
    VQPrnIOEnumerator_cups e;
    std::vector<std::string> names = e.Entries();
    EXPECT_NE(std::find(names.begin(), names.end(), first), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), second), names.end());

    // The port form's call: UTF-16 into 8192 bytes.
    std::vector<char16_t> wide(4096);
    unsigned needed = 0;
    // The return value is the number of queues; needed is the byte count for all of them, checked
    // below as 2 bytes per character plus 4 per entry, so q1 and q2 alone would need 8 + 8 = 16.
    int count = e.EnumerateW(wide.data(), 8192, &needed);
    EXPECT_EQ(count, int(names.size()));
    std::u16string all(wide.data(), wide.size());
    // Widening char by char is enough because the queue names are ASCII such as "q3".
    std::u16string firstWide(first.begin(), first.end());
    EXPECT_NE(all.find(firstWide + u'\0'), std::u16string::npos);
    unsigned sum = 0;
    for (const std::string& n : names)
        sum += 2 * unsigned(n.size()) + 4;
    EXPECT_EQ(needed, sum);
}

TEST_F(Spooler, WriteAfterTheServerWentAwayFails)
{
    // A server of its own, so stopping it leaves the shared suite server running.
    CupsServer own;
    std::string error;
    ASSERT_TRUE(own.Start(&error)) << error;
    ASSERT_TRUE(own.AddRawQueue("gone", &error)) << error;
    VQPrnIO_cups io;
    ASSERT_TRUE(io.Open("gone"));
    EXPECT_EQ(Write(io, "AB"), 2);
    own.Stop();
    std::string block(65536, 'x');
    int result = 0;
    // Bytes written after Stop may still be taken in for a while, so up to 20 blocks of 64 KiB are
    // written until one returns a negative value.
    for (int i = 0; i < 20 && result >= 0; ++i)
        result = Write(io, block);
    EXPECT_EQ(result, -1);
    io.Close();
    EXPECT_FALSE(io.IsOpened());
}

// A socket that takes connections and never answers: a server that hangs.
class SilentServer {
public:
    // dir is declared before path, so it is constructed first and path can be built from it.
    SilentServer() : path(dir / "cups.sock")
    {
        fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // With a backlog of 16, connects succeed in the kernel although nothing ever accepts or
        // replies.
        listen(fd, 16);
    }
    ~SilentServer() { close(fd); }
    TempDir dir;
    std::string path;
    int fd;
};

struct ShortCupsTimeout {
    // Sets the client's test timeout to 300 for this scope and puts it back to 0 when the scope
    // ends.
    ShortCupsTimeout() { CupsClient::SetTimeoutForTest(300); }
    ~ShortCupsTimeout() { CupsClient::SetTimeoutForTest(0); }
};

// Runs the call on its own thread (which reads CUPS_SERVER afresh) and gives up
// waiting after a generous bound, so a hang fails the test instead of freezing it.
template <typename F>
auto Bounded(F call) -> decltype(call())
{
    auto future = std::async(std::launch::async, call);
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the CUPS call did not return";
        std::quick_exit(1); // the stuck thread cannot be joined
    }
    // get also rethrows any exception the call threw on its thread.
    return future.get();
}

TEST(SpoolerWithoutServer, AHangingServerFailsInsteadOfFreezing)
{
    SilentServer silent;
    // Points the client at the silent socket for this scope; the transport is created inside the
    // bounded lambda so its connect runs on that thread.
    CupsServerVariable server(silent.path);
    ShortCupsTimeout shortTimeout;
    EXPECT_FALSE(Bounded([] {
        VQPrnIO_cups io;
        return io.Open("q1");
    }));
    unsigned needed = 99;
    // needed starts at 99 so the test sees the enumerator overwrite it with 0.
    EXPECT_EQ(Bounded([&] {
                  char buffer[64];
                  return VQPrnIOEnumerator_cups().Enumerate(buffer, sizeof buffer, &needed);
              }),
              0);
    EXPECT_EQ(needed, 0u);
}

TEST(SpoolerWithoutServer, NoServerGivesNoQueues)
{
    // A socket in a directory that does not exist, so every connect fails at once; the enumerator
    // then returns 0, sets needed to 0 and writes a '\0' over the 'x' in buffer[0].
    CupsServerVariable server("/tmp/no-cups-server-here/cups.sock");
    VQPrnIO_cups io;
    EXPECT_FALSE(io.Open("q1"));
    char buffer[16] = {'x'};
    unsigned needed = 5;
    EXPECT_EQ(VQPrnIOEnumerator_cups().Enumerate(buffer, sizeof buffer, &needed), 0);
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(buffer[0], '\0');
}

} // namespace
