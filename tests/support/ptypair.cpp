/*
 * Opens a pseudo-terminal pair and lets a test read and write the master end within deadlines,
 * while the slave descriptor stays open until CloseSlave. The master is non-blocking: ReadMaster
 * polls against a steady-clock deadline, and WriteMaster waits for room between partial writes.
 */
#include "ptypair.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

PtyPair::PtyPair(bool raw)
{
    char name[128];
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty");
    slavePath = name;
    // Both descriptors close on exec, so programs the test spawns never hold the line open.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // Only the master is made non-blocking; its reads and writes wait through poll instead.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    if (raw) {
        termios t{};
        tcgetattr(slave, &t);
        cfmakeraw(&t);
        tcsetattr(slave, TCSANOW, &t);
    }
}

PtyPair::~PtyPair()
{
    CloseSlave();
    CloseMaster();
}

Bytes PtyPair::ReadMaster(size_t count, int timeoutMs)
{
    Bytes out;
    // Returns fewer than count bytes if the deadline passes first; a closed master returns
    // nothing.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count && master >= 0) {
        int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
        if (left <= 0)
            break;
        pollfd p{master, POLLIN, 0};
        // A poll that times out or is interrupted loops back to the deadline check.
        if (poll(&p, 1, left) <= 0)
            continue;
        unsigned char buffer[4096];
        size_t want = count - out.size() < sizeof buffer ? count - out.size() : sizeof buffer;
        // EAGAIN and EINTR retry; any other error, such as EIO once the slave side is closed, ends
        // the read.
        ssize_t n = read(master, buffer, want);
        if (n > 0)
            out.insert(out.end(), buffer, buffer + n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
    }
    return out;
}

void PtyPair::WriteMaster(const Bytes& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(master, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EAGAIN && errno != EINTR)
            throw std::runtime_error("pty write");
        else {
            // When the buffer is full or the write returned 0, waits up to 100 ms for room and
            // tries again.
            pollfd p{master, POLLOUT, 0};
            poll(&p, 1, 100);
        }
    }
}

void PtyPair::CloseSlave()
{
    if (slave >= 0)
        close(slave);
    // Setting -1 makes a second close, including the destructor's, do nothing.
    slave = -1;
}

void PtyPair::CloseMaster()
{
    if (master >= 0)
        close(master);
    master = -1;
}
