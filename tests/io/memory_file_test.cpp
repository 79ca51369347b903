// Memory, hex-text and file transports, and the heap string conversions.
#include "hexbytes.h"
#include "textconvert.h"
#include "vqfileio.h"
#include "vqhexcmdgeneratorio.h"
#include "vqmemoryio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Views exactly GetDataLength() bytes of the buffer as text, so an embedded NUL or a missing
// terminator does not cut it short.
std::string Text(VQMemoryIO& io)
{
    return std::string(reinterpret_cast<const char*>(io.GetDataPointer()), io.GetDataLength());
}

TEST(MemoryIO, CapacityBoundary)
{
    // A fresh memory transport is open, and IsReadEnd is already true.
    VQMemoryIO io(4096);
    ASSERT_TRUE(io.IsOpened());
    EXPECT_TRUE(io.IsReadEnd());
    unsigned char b = 0x5A;
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(io.Write(&b, 1, 0), 1) << i;
    // The 4097th byte has no room: the write returns -1 and the length stays at 4096.
    EXPECT_EQ(io.Write(&b, 1, 0), -1);
    EXPECT_EQ(io.GetDataLength(), 4096u);
}

TEST(MemoryIO, OversizeWriteStoresNothingAndClearKeepsBuffer)
{
    VQMemoryIO io(4096);
    Bytes big(5000, 1);
    // A 5000-byte write into 4096 bytes of room returns -1 and stores none of it, leaving the
    // length at 0.
    EXPECT_EQ(io.Write(big.data(), 5000, 0), -1);
    EXPECT_EQ(io.GetDataLength(), 0u);
    Bytes cmd = HexBytes("1B 40");
    EXPECT_EQ(io.Write(cmd.data(), 2, 0), 2);
    // ClearData resets the length, so the next write starts at offset 0 and the buffer holds only
    // 0A.
    io.ClearData();
    Bytes cmd2 = HexBytes("0A");
    EXPECT_EQ(io.Write(cmd2.data(), 1, 0), 1);
    EXPECT_EQ(ToHex(io.GetDataPointer(), io.GetDataLength()), "0A");
    unsigned char r[4];
    // The memory transport refuses reads with -1.
    EXPECT_EQ(io.Read(r, 4, 0), -1);
}

TEST(MemoryIO, OpenByNameAndZero)
{
    // A capacity of 0 leaves the transport unopened, and writes fail until Open gives it a buffer.
    VQMemoryIO none(0);
    EXPECT_FALSE(none.IsOpened());
    unsigned char b = 0;
    EXPECT_EQ(none.Write(&b, 1, 0), -1);
    // Open takes the capacity as decimal text, here 16 bytes.
    EXPECT_TRUE(none.Open("16"));
    EXPECT_EQ(none.Write(&b, 1, 0), 1);
    EXPECT_FALSE(none.Open("abc"));
    EXPECT_FALSE(none.Open(static_cast<const char*>(nullptr)));
    // After the failed opens the data pointer is null: a failed Open leaves no buffer, even after
    // the earlier successful one.
    EXPECT_EQ(none.GetDataPointer(), nullptr);
    none.Close();
}

TEST(HexIO, LineFormat)
{
    VQHexCmdGeneratorIO io(256);
    Bytes cmd = HexBytes("1B 40 0A");
    EXPECT_EQ(io.Write(cmd.data(), 3, 0), 3);
    // Each input byte becomes two hex digits and a space, and the line ends with CR LF, so 3 bytes
    // give 3 * 3 + 2 = 11 bytes of text.
    EXPECT_EQ(ToHex(io.GetDataPointer(), io.GetDataLength()), "31 42 20 34 30 20 30 41 20 0D 0A");
    // A NUL follows the data, outside the counted length.
    EXPECT_EQ(io.GetDataPointer()[io.GetDataLength()], 0);
    // WriteString stores the text as it is, follows it with CR LF and returns the text's own
    // length.
    EXPECT_EQ(io.WriteString("hello"), 5);
    EXPECT_EQ(Text(io), "1B 40 0A \r\nhello\r\n");
    // A zero-length write returns 0 but still ends a line, adding a bare CR LF.
    EXPECT_EQ(io.Write(cmd.data(), 0, 0), 0);
    EXPECT_EQ(Text(io), "1B 40 0A \r\nhello\r\n\r\n");
}

TEST(HexIO, CapacityBoundary)
{
    VQHexCmdGeneratorIO io(10);
    Bytes cmd = HexBytes("1B 40");
    // Two bytes take 2 * 3 + 2 = 8 of the 10 bytes. A second write would need 8 more, so it is
    // refused whole and the length stays at 8.
    EXPECT_EQ(io.Write(cmd.data(), 2, 0), 2);
    EXPECT_EQ(io.GetDataLength(), 8u);
    EXPECT_EQ(io.Write(cmd.data(), 2, 0), -1);
    EXPECT_EQ(io.GetDataLength(), 8u);
    // "x" with its CR LF needs 3 bytes, more than the 2 left.
    EXPECT_EQ(io.WriteString("x"), -1);
}

TEST(HexIO, HugeLengthDoesNotWrap)
{
    VQHexCmdGeneratorIO io(64);
    // 3 * n must be computed wide: a wrapped product would pass the check.
    static unsigned char dummy[1];
    // 0x55555556 * 3 is 0x100000002, which wraps to 2 in 32 bits, small enough to pass a check
    // against 64.
    EXPECT_EQ(io.BaseWrite(dummy, 0x55555556, 0), -1);
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces XXXXXX with a unique name and creates the directory, so separate runs
        // do not share files. TearDown removes it with everything in it.
        char tmpl[] = "/tmp/quillomat-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string Read(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::string dir;
};

using FileIO = TempDir;

TEST_F(FileIO, TruncateAndAppend)
{
    std::string path = dir + "/out.bin";
    {
        std::ofstream(path) << "old";
    }
    VQFileIO io;
    ASSERT_TRUE(io.OpenTruncate(path.c_str()));
    // IsReadEnd is true right after OpenTruncate, as it is for the memory transport.
    EXPECT_TRUE(io.IsReadEnd());
    const unsigned char ab[] = {'A', 'B'};
    EXPECT_EQ(io.Write(ab, 2, 0), 2);
    // Unbuffered: the bytes are in the file before any flush or close.
    EXPECT_EQ(Read(path), "AB");
    io.Close();
    // OpenAppend keeps the existing "AB" and adds after it.
    ASSERT_TRUE(io.OpenAppend(path.c_str()));
    EXPECT_EQ(io.Write(ab, 2, 0), 2);
    io.Close();
    EXPECT_EQ(Read(path), "ABAB");
    unsigned char r[2];
    // A closed file transport refuses reads with -1.
    EXPECT_EQ(io.Read(r, 2, 0), -1);
}

// A file an open creates gets the creation mode; one that exists keeps its own and its bytes.
TEST_F(FileIO, CreationModeAppliesOnlyToNewFiles)
{
    auto mode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0u;
    };
    const unsigned char ab[] = {'A', 'B'};
    // The umask is fixed at 022, so a file made without a creation mode comes out 0666 & ~022 =
    // 0644 on every machine; the old mask is restored at the end.
    const mode_t oldMask = ::umask(022);
    for (bool append : {false, true}) {
        SCOPED_TRACE(append ? "append" : "truncate");
        const std::string fresh = dir + (append ? "/new-a.bin" : "/new-t.bin");
        VQFileIO io;
        // 0600 is asked for explicitly and comes out as 0600 under the 022 umask.
        io.SetCreationMode(0600);
        ASSERT_TRUE(append ? io.OpenAppend(fresh.c_str()) : io.OpenTruncate(fresh.c_str()));
        EXPECT_EQ(io.Write(ab, 2, 0), 2);
        io.Close();
        EXPECT_EQ(mode(fresh), 0600u);

        const std::string existing = dir + (append ? "/old-a.bin" : "/old-t.bin");
        std::ofstream(existing) << "old";
        ASSERT_EQ(::chmod(existing.c_str(), 0644), 0);
        ASSERT_TRUE(append ? io.OpenAppend(existing.c_str()) : io.OpenTruncate(existing.c_str()));
        EXPECT_EQ(io.Write(ab, 2, 0), 2);
        io.Close();
        // The existing file keeps 0644 even though 0600 is set: the mode applies only when the
        // open creates the file.
        EXPECT_EQ(mode(existing), 0644u);
        EXPECT_EQ(Read(existing), append ? "oldAB" : "AB");
    }
    // Unset, files are made as fopen makes them.
    VQFileIO plain;
    ASSERT_TRUE(plain.OpenAppend((dir + "/plain.bin").c_str()));
    plain.Close();
    EXPECT_EQ(mode(dir + "/plain.bin"), 0644u);
    ::umask(oldMask);
}

TEST_F(FileIO, WideNameAndFailures)
{
    std::string path = dir + "/\xE5\xB0\x8F.bin";  // a CJK file name
    // The wide copy is released with free, as are the other Dup results below.
    WChar* wide = MultiByteToWideDup(path.c_str());
    VQFileIO io;
    ASSERT_TRUE(io.OpenTruncateW(wide));
    std::free(wide);
    io.Close();
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
    // Opening fails when the parent folder does not exist, and also for a null name.
    EXPECT_FALSE(io.OpenTruncate((dir + "/missing/x.bin").c_str()));
    EXPECT_FALSE(io.OpenTruncate(nullptr));
    // A lone high surrogate has no UTF-8 form, so the name cannot be converted and the open fails.
    const WChar lone[] = {u'a', 0xD800, 0};
    EXPECT_FALSE(io.OpenAppendW(lone));
}

// Nothing written is an error, never a short write a caller would retry.
TEST_F(FileIO, FullDeviceReportsAnError)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    VQFileIO io;
    ASSERT_TRUE(io.OpenAppend("/dev/full"));
    const unsigned char ab[] = {'A', 'B'};
    // /dev/full fails each write with ENOSPC, and both calls report -1.
    EXPECT_EQ(io.Write(ab, 2, 0), -1);
    EXPECT_EQ(io.WriteFully(ab, 2, 1000), -1);
    io.Close();
}

// Descriptors of this process that lead to the file at path.
int DescriptorsOn(const std::string& path)
{
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d)) {
            char target[4096];
            // readlink adds no NUL, so the target is built from the n bytes it returned. Entries
            // such as "." and ".." give no link and are skipped.
            ssize_t n = readlink(("/proc/self/fd/" + std::string(e->d_name)).c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, size_t(n)) == path)
                ++count;
        }
        closedir(d);
    }
    return count;
}

TEST_F(FileIO, DestructorClosesOpenStream)
{
    std::string path = dir + "/d.bin";
    int calls = 0;
    {
        VQFileIO io;
        // The closed callback counts its calls in calls.
        io.SetOnClosed([](void* u) { ++*static_cast<int*>(u); }, &calls);
        ASSERT_TRUE(io.OpenTruncate(path.c_str()));
        ASSERT_EQ(DescriptorsOn(path), 1);
    }
    // The destructor released the descriptor without calling the closed callback, as the zero
    // count below shows.
    EXPECT_EQ(DescriptorsOn(path), 0) << "the stream outlived its transport";
    EXPECT_EQ(calls, 0);
}

TEST(TextConvert, RoundTripsAndRefusals)
{
    const char* utf8 = "Caf\xC3\xA9 \xE6\x89\x93\xE5\x8D\xB0 \xF0\x9F\x96\xA8";
    WChar* wide = MultiByteToWideDup(utf8);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(WideLength(wide), 10u);  // 4 + 1 + 2 + 1 + surrogate pair
    char* back = WideToMultiByteDup(wide);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back, utf8);
    WChar* copy = WideDup(wide);
    // The copy is compared over 11 WChars: the 10 units and the terminating 0.
    EXPECT_EQ(std::memcmp(copy, wide, 11 * sizeof(WChar)), 0);
    std::free(copy);
    std::free(back);
    std::free(wide);

    // Invalid UTF-8 widens byte for byte.
    WChar* raw = MultiByteToWideDup("a\xFF\xC3");
    ASSERT_NE(raw, nullptr);
    // Each invalid byte becomes a unit of the same value: 0xFF stays 0xFF, and a 0xC3 with no
    // continuation byte stays 0xC3.
    EXPECT_EQ(raw[0], u'a');
    EXPECT_EQ(raw[1], 0xFF);
    EXPECT_EQ(raw[2], 0xC3);
    EXPECT_EQ(raw[3], 0);
    std::free(raw);

    const WChar lone[] = {0xDC00, u'x', 0};
    // A lone low surrogate has no UTF-8 form, so the conversion returns null. Each of the three
    // functions also returns null for a null input.
    EXPECT_EQ(WideToMultiByteDup(lone), nullptr);
    EXPECT_EQ(MultiByteToWideDup(nullptr), nullptr);
    EXPECT_EQ(WideDup(nullptr), nullptr);
    EXPECT_EQ(WideToMultiByteDup(nullptr), nullptr);
}

} // namespace

namespace {

// A handle may be closed on one thread while another writes: the buffer or stream
// must not be released under the write.
TEST(MemoryIO, CloseDuringWritesIsSafe)
{
    // Fifty rounds delay the close by 0 to 200 microseconds as round % 5 cycles, so the close
    // lands at different points of the writer's 400 writes.
    for (int round = 0; round < 50; ++round) {
        VQMemoryIO io(1 << 20);
        VQFileIO file;
        ASSERT_TRUE(file.OpenTruncate("/dev/null"));
        std::atomic<bool> go{false};
        std::thread writer([&] {
            Bytes chunk(512, 0x55);
            // The writer spins until go is set, so its writes start only when the main thread is
            // about to close.
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < 200; ++i) {
                // The return values are left unchecked: whether each write lands before or after
                // the close varies from round to round.
                io.Write(chunk.data(), int(chunk.size()), 0);
                file.Write(chunk.data(), int(chunk.size()), 0);
            }
        });
        go = true;
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (round % 5)));
        io.Close();
        file.Close();
        writer.join();
        unsigned char b = 1;
        // Once closed, both transports refuse writes with -1.
        EXPECT_EQ(io.Write(&b, 1, 0), -1);
        EXPECT_EQ(file.Write(&b, 1, 0), -1);
    }
}

} // namespace
