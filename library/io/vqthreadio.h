#pragma once
// Adds the receive thread to a transport: it reads all the time into a 16 KB ring,
// firing the received callback as bytes arrive, and hands a broken connection
// (error) to a short-lived error-close thread. Read of a threaded transport takes
// bytes from the ring.
//
// What a threaded transport does:
//   BaseOpen:   BeginOpen(); open the device; opened = true; then
//               if (!StartReceiveThread(chunk)) release the device and return false.
//   BaseClose:  StopReceiveThread() (sets readCanceled and stopRequested, waits for
//               the receive thread), then release the device.
//   destructor: CloseSilently() first, while BaseClose still reaches the device
//               and before the receive thread could see a half-destroyed object;
//               every class that derives from a concrete transport does the same.
#include "bytering.h"
#include "vqio.h"

#include <atomic>
#include <cstdint>
#include <memory>

class VQThreadIO : public virtual VQIO {
public:
    VQThreadIO();
    // Stops the receive thread and waits for it and for any error-close thread.
    ~VQThreadIO() override;

    // Drops up to count buffered bytes (fewer when the ring runs empty).
    virtual void SkipAvailable(unsigned count);
    // Drops every buffered byte.
    void ClearReadBuffer() override;
    // Takes up to length bytes from the ring, waiting N = (timeout + 999) / 1000 whole
    // seconds at most. Returns the count (0 when none came or a stop was asked for);
    // -1 when closed, failed, canceled, without a receive thread, or at the end of
    // the stream once the ring is drained. Bytes already taken are always returned.
    int ReadBuffered(unsigned char* buffer, int length, unsigned timeout) override;

    // The last step of a threaded open (the device is open and `opened` set): starts
    // the receive thread reading chunk bytes at a time and returns once it runs.
    // False when the thread could not be started; the caller then releases the device.
    // The ring is emptied first: bytes of an earlier connection are never read as
    // replies on this one.
    bool StartReceiveThread(int chunk);
    bool IsReceiveThreadAlive() const;

    // Test seam: runs on each error-close thread once it has started and before it
    // closes. Null removes it.
    using ErrorCloseHook = void (*)(VQThreadIO* transport);
    static void SetErrorCloseHookForTest(ErrorCloseHook hook);

    static constexpr int kMaxChunk = 1024;
    static constexpr unsigned kReceiveTimeoutMs = 100;

protected:
    // For BaseClose: sets readCanceled and stopRequested and waits until no receive
    // thread is alive.
    void StopReceiveThread();
    // For the destructor of a concrete transport: stops the receive thread, lets a
    // running error close finish, then closes through BaseClose without calling the
    // closed callback. Does nothing on a closed transport.
    void CloseSilently();
    // Waits until every error-close thread asked for has finished.
    void WaitForErrorClose();
    ByteRing* Ring() const { return ring.get(); }

    static void ReceiveThread(void* transport);
    // Takes an ErrorClose record.
    static void CloseOnErrorThread(void* errorClose);

    std::unique_ptr<ByteRing> ring;
    std::atomic<uint32_t> threadsRequested{0};
    std::atomic<uint32_t> threadsStarted{0};
    std::atomic<uint32_t> threadsFinished{0};
    std::atomic<bool> stopRequested{false};
    std::atomic<int> chunkSize{64};
    std::atomic<uint32_t> errorCloseRequested{0};
    std::atomic<uint32_t> errorCloseStarted{0};
    std::atomic<uint32_t> errorCloseFinished{0};

private:
    void ReceiveLoop();
    // False when the error-close thread could not be started.
    bool StartErrorClose(uint32_t generation);
};
