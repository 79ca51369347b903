#include "vqthreadio.h"

#include "clock.h"
#include "debugoutput.h"
#include "rundetached.h"

#include <chrono>
#include <mutex>
#include <new>
#include <thread>

namespace {
void SleepOneMs() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

std::atomic<VQThreadIO::ErrorCloseHook> g_errorCloseHook{nullptr};

// What an error-close thread closes: the transport, and the connection the error
// was raised on.
struct ErrorClose {
    VQThreadIO* transport;
    uint32_t generation;
};
} // namespace

void VQThreadIO::SetErrorCloseHookForTest(ErrorCloseHook hook) { g_errorCloseHook = hook; }

VQThreadIO::VQThreadIO() : ring(new ByteRing) {}

VQThreadIO::~VQThreadIO()
{
    stopRequested = true;
    while (IsReceiveThreadAlive())
        SleepOneMs();
    WaitForErrorClose();
}

bool VQThreadIO::IsReceiveThreadAlive() const { return threadsRequested.load() != threadsFinished.load(); }

bool VQThreadIO::StartReceiveThread(int chunk)
{
    chunkSize = chunk;
    // No receive thread is alive here, so the consumer side may empty the ring.
    ring->Clear();
    ++threadsRequested;
    stopRequested = false;
    if (!RunDetached(&VQThreadIO::ReceiveThread, this)) {
        --threadsRequested;
        DebugOutput("VQThreadIO: receive thread could not be started\n");
        return false;
    }
    while (threadsStarted.load() != threadsRequested.load())
        SleepOneMs();
    return true;
}

void VQThreadIO::StopReceiveThread()
{
    readCanceled = true;
    stopRequested = true;
    while (IsReceiveThreadAlive())
        SleepOneMs();
}

void VQThreadIO::WaitForErrorClose()
{
    while (errorCloseRequested.load() != errorCloseFinished.load())
        SleepOneMs();
}

void VQThreadIO::CloseSilently()
{
    // The receive thread ends on the stop request alone, so nothing here waits on
    // the caller closing first; an error close already under way runs to its end.
    stopRequested = true;
    while (IsReceiveThreadAlive())
        SleepOneMs();
    WaitForErrorClose();
    std::lock_guard<std::recursive_mutex> lock(closeMutex);
    if (closeDepth == 0 && opened) {
        ++closeDepth;
        BaseClose();
        opened = false;
        --closeDepth;
    }
}

void VQThreadIO::ReceiveThread(void* transport) { static_cast<VQThreadIO*>(transport)->ReceiveLoop(); }

void VQThreadIO::ReceiveLoop()
{
    // Taken before the opener is released: this is the connection this thread reads.
    const uint32_t generation = openGeneration;
    ++threadsStarted;
    unsigned char buffer[kMaxChunk];
    while (!stopRequested) {
        if (!opened)
            break;
        if (error) {
            if (StartErrorClose(generation)) {
                // Only until the closer runs: the close itself waits for this thread.
                while (errorCloseStarted.load() != errorCloseRequested.load())
                    SleepOneMs();
            } else {
                // Nobody can close from here; the owner sees -1 and closes.
                DebugOutput("VQThreadIO: error-close thread could not be started\n");
            }
            break;
        }
        if (readEnd || readCanceled)
            break;
        int chunk = chunkSize;
        if (chunk < 1 || chunk > kMaxChunk)
            chunk = kMaxChunk;
        int n = ReadAndNotify(buffer, chunk, kReceiveTimeoutMs);
        if (n > 0) {
            // A full ring drops the rest; the received callback has seen it all.
            if (opened && !error && !readEnd && !readCanceled)
                ring->Push(buffer, uint32_t(n));
        } else if (n == 0) {
            SleepOneMs();
        }
    }
    // Last touch of this object: the destructor may run as soon as it is counted.
    ++threadsFinished;
}

bool VQThreadIO::StartErrorClose(uint32_t generation)
{
    ErrorClose* record = new (std::nothrow) ErrorClose{this, generation};
    if (!record)
        return false;
    ++errorCloseRequested;
    if (RunDetached(&VQThreadIO::CloseOnErrorThread, record))
        return true;
    --errorCloseRequested;
    delete record;
    return false;
}

void VQThreadIO::CloseOnErrorThread(void* errorClose)
{
    std::unique_ptr<ErrorClose> record(static_cast<ErrorClose*>(errorClose));
    VQThreadIO* self = record->transport;
    ++self->errorCloseStarted;
    if (ErrorCloseHook hook = g_errorCloseHook.load())
        hook(self);
    // The owner may have closed and opened again meanwhile: that connection stays.
    self->CloseGeneration(record->generation);
    ++self->errorCloseFinished;
}

int VQThreadIO::ReadBuffered(unsigned char* buffer, int length, unsigned timeout)
{
    SecondDeadline deadline(timeout);
    if (!opened || error || readCanceled)
        return -1;
    if (length < 0 || (!buffer && length > 0))
        return -1;
    if (stopRequested)
        return 0;
    int count = 0;
    for (;;) {
        if (!opened || error || readCanceled)
            return count > 0 ? count : -1;
        if (count >= length)
            return count;
        if (deadline.Expired())
            return count;
        // Read before looking at the ring: every byte stored before the stream
        // ended is then seen below.
        bool ended = readEnd || !IsReceiveThreadAlive();
        unsigned char byte;
        if (ring->Pop(&byte)) {
            buffer[count++] = byte;
            continue;
        }
        if (ended)
            return count > 0 ? count : -1;
        SleepOneMs();
        if (stopRequested)
            return count;
    }
}

void VQThreadIO::ClearReadBuffer() { ring->Clear(); }

void VQThreadIO::SkipAvailable(unsigned count) { ring->Skip(count); }
