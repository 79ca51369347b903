#pragma once
// Owns the IPv4 socket of a network transport: the options and the close.
#include "vqsocketio.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

class VQSocketIO_linux : public virtual VQSocketIO {
public:
    VQSocketIO_linux() = default;
    // Closes silently when still open.
    ~VQSocketIO_linux() override;

    bool Bind(const char* address, int port) override;
    bool SetLinger(bool on, int seconds) override;
    bool SetReuseAddr(bool on) override;
    bool SetSendBufferSize(int bytes) override;
    bool SetRecvBufferSize(int bytes) override;
    bool SetRecvTimeout(int ms) override;
    bool SetSendTimeout(int ms) override;

    // Ends the receive thread, then closes the socket.
    void BaseClose() override;

protected:
    // A new socket of the type (SOCK_STREAM or SOCK_DGRAM); false when none is made.
    bool CreateSocket(int type);
    // Closes the descriptor, if any, and marks it invalid. The socket is shut down
    // first, so that a call blocked on it without a timeout returns and lets go.
    void CloseSocket();
    // The last step of a threaded open: opened, receive thread started. False (and
    // the socket closed) when the thread could not be started.
    bool FinishThreadedOpen();
    bool SetIntOption(int level, int name, int value);
    bool SetTimeoutOption(int name, int ms);
    bool ShutdownSocket(int how);

    // Keeps the descriptor from being closed (and its number reused) during one
    // call: the error close may come from another thread while the owner writes.
    class SocketUse {
    public:
        explicit SocketUse(VQSocketIO_linux& io) : lock(io.socketMutex), fd(io.socket.load()) {}
        std::shared_lock<std::shared_mutex> lock;
        const int fd;
    };

    std::shared_mutex socketMutex;
    // Serialises the owners of the descriptor (create and close), so the number a
    // close shuts down without socketMutex cannot be closed and reused meanwhile.
    std::mutex ownerMutex;
    std::atomic<int> socket{-1};
    // The send and receive timeouts the socket has now (-1: not known); set under
    // timeoutMutex, so that the value noted is the one the socket got last.
    std::atomic<int> sendTimeoutMs{-1};
    std::atomic<int> recvTimeoutMs{-1};
    std::mutex timeoutMutex;
};
