/*
 * Wraps one UDP socket aimed at a single IPv4 remote and runs a receive thread that hands each
 * accepted datagram to a caller's handler. Open must succeed before StartReceiver, and the loop
 * reads from that same socket, keeping only datagrams from the remote unless the remote is a
 * broadcast address. Close sets the stop flag, shuts the socket down to release a blocked
 * recvfrom, joins the thread and only then closes the socket. The destructor runs Close, so
 * whatever the handler captures must outlive the object.
 */
#include "vqioudpbroadcasthandler.h"

#include "debugoutput.h"
#include "hostinterfaces.h"

#include <arpa/inet.h>
#include <cstring>
#include <sys/socket.h>
#include <chrono>
#include <vector>

bool BroadcastUdpIO::BindToDevice(const char* device)
{
    // With no socket yet or no device name, this returns false without any system call.
    if (socket < 0 || !device)
        return false;
    // The option length is the name's length without its NUL.
    return setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, device, socklen_t(std::strlen(device))) == 0;
}

void BroadcastUdpIO::WakeReceiver()
{
    // Closing a socket does not wake a thread blocked in recvfrom; a shutdown does.
    if (socket >= 0)
        shutdown(socket, SHUT_RDWR);
}

// An acquire load, so a flag stored by another thread is seen without a lock; a null flag never
// cancels.
bool CancelRequested(const int* flag) { return flag && __atomic_load_n(flag, __ATOMIC_ACQUIRE) != 0; }

VQIOUdpBroadcastHandler::~VQIOUdpBroadcastHandler() { Close(); }

bool VQIOUdpBroadcastHandler::Open(const char* localAddress, int localPort, const char* remote, int remotePort, int recvTimeoutMs,
                       int sendTimeoutMs, const std::string& device)
{
    in_addr parsed{};
    // Parsed before anything is opened, so a remote that is not a dotted IPv4 address, such as a
    // host name, leaves no socket behind.
    if (!remote || inet_pton(AF_INET, remote, &parsed) != 1)
        return false;
    if (!io.OpenUnthreaded(localAddress, localPort, remote, remotePort))
        return false;
    // Unbound, the socket would send from another port and never hear the answers
    // that come back to the fixed one.
    if (io.BindFailed()) {
        DebugOutputFormat("VQIOUdpBroadcastHandler: cannot bind %s:%d, giving up\n",
                          localAddress && *localAddress ? localAddress : "0.0.0.0", localPort);
        io.Close();
        return false;
    }
    // Kept for the sender filter in ReceiveLoop.
    remoteAddress = parsed.s_addr;
    // A broadcast is answered by hosts other than the one we aimed at.
    anySender = IsBroadcastAddress(parsed.s_addr);
    io.SetBroadcast(true);
    io.SetRecvTimeout(recvTimeoutMs);
    io.SetSendTimeout(sendTimeoutMs);
    // Failing to tie the socket to the interface is logged and the open still succeeds.
    if (!device.empty() && !io.BindToDevice(device.c_str()))
        DebugOutput("VQIOUdpBroadcastHandler: could not bind to the interface; using the routing table\n");
    return true;
}

bool VQIOUdpBroadcastHandler::StartReceiver(int bufferSize, Handler h, const std::atomic<bool>* cancelFlag, const int* cancelIntFlag)
{
    handler = std::move(h);
    cancel = cancelFlag;
    cancelInt = cancelIntFlag;
    // Cleared so a receiver can start again after an earlier Close set it.
    stop = false;
    try {
        // std::thread's constructor throws when no thread can be started; that becomes false.
        receiver = std::thread(&VQIOUdpBroadcastHandler::ReceiveLoop, this, bufferSize);
    } catch (...) {
        return false;
    }
    return true;
}

void VQIOUdpBroadcastHandler::ReceiveLoop(int bufferSize)
{
    std::vector<unsigned char> buffer(static_cast<size_t>(bufferSize));
    // Rechecked on every pass: a closed socket, Close, either cancel flag or a handler returning
    // false ends the loop.
    while (io.IsOpened() && !stop && !(cancel && *cancel) && !CancelRequested(cancelInt)) {
        unsigned address = 0;
        unsigned short port = 0;
        // The receive timeout set in Open bounds each wait, so the conditions above are checked
        // again even when nothing arrives.
        int n = io.socket_recvfrom(reinterpret_cast<char*>(buffer.data()), bufferSize, &address, &port);
        // A failed read after stop was set is the shutdown from Close waking this call.
        if (n < 0 && stop)
            break;
        // Empty datagrams are dropped, and so are datagrams from other hosts when the remote is a
        // single host; the port reaches the handler in host order.
        if (n >= 1 && handler && (anySender || address == remoteAddress)) {
            if (!handler(buffer.data(), n, address, ntohs(port)))
                break;
        } else if (n <= 0) {
            // A failed or empty read waits 1 ms so that errors returned at once do not spin.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

int VQIOUdpBroadcastHandler::Send(const unsigned char* data, int length, unsigned timeoutMs)
{
    return io.Write(data, length, timeoutMs);
}

bool VQIOUdpBroadcastHandler::IsOpened() { return io.IsOpened(); }

void VQIOUdpBroadcastHandler::Close()
{
    // Set before the wake, so the woken loop leaves instead of reading again.
    stop = true;
    io.WakeReceiver();
    if (receiver.joinable())
        receiver.join();
    // The socket is closed only after the join, so the thread never reads from a closed
    // descriptor.
    io.Close();
}
