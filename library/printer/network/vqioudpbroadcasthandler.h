#pragma once
// One unthreaded UDP socket with a receive thread of our own: the shape shared by
// the discovery handlers, the configuration exchanges and AirKiss.
#include "vqudpclientio_linux.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

// The unthreaded UDP transport with the two things a broadcast search needs on Linux:
// tying the socket to one interface, and waking a reader blocked in recvfrom.
class BroadcastUdpIO : public VQUdpClientIO_linux {
public:
    bool BindToDevice(const char* device);
    void WakeReceiver();
};

class VQIOUdpBroadcastHandler {
public:
    // Return false to end the receive thread.
    using Handler = std::function<bool(const unsigned char* data, int length, uint32_t senderAddress, uint16_t senderPort)>;

    VQIOUdpBroadcastHandler() = default;
    ~VQIOUdpBroadcastHandler();
    VQIOUdpBroadcastHandler(const VQIOUdpBroadcastHandler&) = delete;
    VQIOUdpBroadcastHandler& operator=(const VQIOUdpBroadcastHandler&) = delete;

    // Opens from (localAddress, localPort) to (remote, remotePort) with address reuse
    // and broadcast on. The remote must be a dotted IPv4 address; false as well when the
    // local address and port cannot be bound. With a device name the socket is tied to
    // that interface, so a broadcast leaves through it.
    bool Open(const char* localAddress, int localPort, const char* remote, int remotePort, int recvTimeoutMs,
              int sendTimeoutMs, const std::string& device = std::string());
    // Starts the receive thread. Datagrams from anyone but the remote are dropped
    // unless the remote is a broadcast address.
    bool StartReceiver(int bufferSize, Handler handler, const std::atomic<bool>* cancel = nullptr,
                       const int* cancelInt = nullptr);
    // Sends to the remote; the count sent or -1.
    int Send(const unsigned char* data, int length, unsigned timeoutMs);
    bool IsOpened();
    // Ends the receive thread, then closes the socket.
    void Close();

private:
    void ReceiveLoop(int bufferSize);

    BroadcastUdpIO io;
    Handler handler;
    std::thread receiver;
    std::atomic<bool> stop{false};
    const std::atomic<bool>* cancel = nullptr;
    const int* cancelInt = nullptr;
    uint32_t remoteAddress = 0;
    bool anySender = false;
};

// True when *flag (a plain int a caller may set from another thread) is non-zero.
bool CancelRequested(const int* flag);
