// A firmware download of 1 MiB to the simulated printer over loopback TCP, next to
// a bare request/acknowledge loop of the same packages over a socket of its own and
// the same loop with a thread of its own reading the acknowledgements.
// The printer runs in a child process, so the process CPU time measured here is
// the library's (caller and receive thread) alone.
//   build: cmake -S . -B build-bench -DQUILLOMAT_BUILD_BENCH=ON && cmake --build build-bench --target firmware_bench
//   run:   build-bench/bench/firmware_bench
#include "protopackage.h"
#include "quillomat.h"
#include "simprinter.h"
#include "wakesignal.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr size_t kImageBytes = size_t(1) << 20;
constexpr unsigned kChunk = 256;

uint16_t g_port = 0;

std::vector<unsigned char> Image()
{
    std::vector<unsigned char> image(kImageBytes);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<unsigned char>(i * 31 + 7);
    return image;
}

void BM_FirmwareUpdate(benchmark::State& state)
{
    void* h = ZK_Port_OpenTcp(nullptr, "127.0.0.1", g_port, 3000);
    if (!h) {
        state.SkipWithError("open failed");
        return;
    }
    const std::vector<unsigned char> image = Image();
    for (auto _ : state) {
        if (!ZK_Proto_UpdateProgramFromData(h, image.data(), image.size(), nullptr, nullptr, nullptr)) {
            state.SkipWithError("download failed");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kImageBytes));
    ZK_Port_Close(h);
}

// A connection of the bare loops' own to the printer, without Nagle's delay as the
// library's; -1 when it fails.
int ConnectToPrinter()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(g_port);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

bool ReadExactly(int fd, unsigned char* out, size_t n)
{
    size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) <= 0)
            return false;
        ssize_t r = recv(fd, out + got, n - got, 0);
        if (r <= 0)
            return false;
        got += size_t(r);
    }
    return true;
}

// The same 4096 data packages, each sent once its predecessor's 12-byte
// acknowledgement has arrived, with nothing in between.
void BM_BareRequestAcknowledge(benchmark::State& state)
{
    int fd = ConnectToPrinter();
    if (fd < 0) {
        state.SkipWithError("connect failed");
        return;
    }
    const std::vector<unsigned char> image = Image();
    std::vector<unsigned char> frame(kProtoHeaderSize + kChunk);
    unsigned char ack[kProtoHeaderSize];
    for (auto _ : state) {
        for (size_t offset = 0; offset < image.size(); offset += kChunk) {
            int n = BuildProtoPackage(kProtoCommandRequest, 46, uint32_t(offset), kChunk, image.data() + offset,
                                      frame.data());
            if (send(fd, frame.data(), size_t(n), MSG_NOSIGNAL) != n || !ReadExactly(fd, ack, sizeof ack)) {
                state.SkipWithError("exchange failed");
                break;
            }
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kImageBytes));
    close(fd);
}

// The same loop, but the acknowledgements are read by a second thread that wakes the
// sender, as a receive thread does: what any design whose replies are read on their
// own thread pays at least. The sender wakes on a signal of its own, or at least
// every 5 ms to look again.
void BM_BareWithReceiveThread(benchmark::State& state)
{
    int fd = ConnectToPrinter();
    if (fd < 0) {
        state.SkipWithError("connect failed");
        return;
    }
    std::atomic<uint32_t> acknowledged{0};
    std::atomic<bool> stop{false};
    WakeSignal arrived;
    // Blocking reads that give up after 100 ms, as the library's receive thread's.
    timeval slice{0, 100000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
    std::thread reader([&] {
        unsigned char buffer[1024];
        size_t got = 0;
        while (!stop) {
            ssize_t r = recv(fd, buffer, sizeof buffer, 0);
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                continue;
            if (r <= 0)
                break;
            got += size_t(r);
            acknowledged = uint32_t(got / kProtoHeaderSize);
            arrived.Post();
        }
    });
    const std::vector<unsigned char> image = Image();
    std::vector<unsigned char> frame(kProtoHeaderSize + kChunk);
    uint32_t sent = 0;
    for (auto _ : state) {
        for (size_t offset = 0; offset < image.size(); offset += kChunk) {
            int n = BuildProtoPackage(kProtoCommandRequest, 46, uint32_t(offset), kChunk, image.data() + offset,
                                      frame.data());
            if (send(fd, frame.data(), size_t(n), MSG_NOSIGNAL) != n) {
                state.SkipWithError("send failed");
                break;
            }
            ++sent;
            for (int slices = 0; acknowledged.load() < sent; ++slices) {
                if (slices == 400) {
                    state.SkipWithError("no acknowledgement");
                    break;
                }
                arrived.WaitAtMost(5);
            }
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kImageBytes));
    stop = true;
    reader.join();
    close(fd);
}

BENCHMARK(BM_FirmwareUpdate)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(BM_BareRequestAcknowledge)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(2.0);
BENCHMARK(BM_BareWithReceiveThread)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->MinTime(2.0);

// The child plays the printer until the parent closes the pipe.
pid_t StartPrinterProcess(uint16_t* port)
{
    int toParent[2], fromParent[2];
    if (pipe(toParent) != 0 || pipe(fromParent) != 0)
        return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(toParent[0]);
        close(fromParent[1]);
        {
            SimPrinter printer;
            uint16_t p = printer.StartTcp() ? printer.TcpPort() : 0;
            if (write(toParent[1], &p, sizeof p) != sizeof p)
                _exit(1);
            char c;
            while (read(fromParent[0], &c, 1) > 0) {
            }
        }
        _exit(0);
    }
    close(toParent[1]);
    close(fromParent[0]);
    if (pid < 0 || read(toParent[0], port, sizeof *port) != sizeof *port || *port == 0) {
        close(toParent[0]);
        return -1;
    }
    close(toParent[0]);
    // Kept open until exit; its end stops the child.
    (void)fromParent[1];
    return pid;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread exists in this process.
    pid_t child = StartPrinterProcess(&g_port);
    if (child < 0) {
        std::fprintf(stderr, "the simulated printer did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return 0;
}
