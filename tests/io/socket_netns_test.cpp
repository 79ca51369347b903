// Socket transports inside the test's own network namespace (veth v0 = 192.0.2.1,
// v1 = 192.0.2.2): name look-ups and broadcasts cannot reach any real network here.
#include "hexbytes.h"
#include "vqtcpclientio_linux.h"
#include "vqudpclientio_linux.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exposes the transport's protected socket so the test can pin it to one interface after Open. The
// destructor uses CloseSilently, so a failed assertion never leaves a socket open.
class BoundUdp : public VQUdpClientIO_linux {
public:
    ~BoundUdp() override { CloseSilently(); }
    bool BindToDevice(const char* name)
    {
        // SO_BINDTODEVICE takes the interface name and its length, without the terminator. This
        // pins the socket to v0, so the limited broadcast leaves through v0 rather than by
        // whatever route the kernel picks.
        return setsockopt(socket, SOL_SOCKET, SO_BINDTODEVICE, name, socklen_t(std::strlen(name))) == 0;
    }
};

TEST(SocketNamespace, NamesThatDoNotResolveFailTheOpens)
{
    VQTcpClientIO_linux tcp;
    // Names under .invalid never resolve, so each form of Open must fail and leave the transport
    // closed.
    EXPECT_FALSE(tcp.Open(nullptr, "no-such-printer.invalid", 9100, 1000));
    EXPECT_FALSE(tcp.IsOpened());
    VQUdpClientIO_linux udp;
    EXPECT_FALSE(udp.Open("192.0.2.1", 0, "no-such-printer.invalid", 5100));
    EXPECT_FALSE(udp.IsOpened());
    EXPECT_FALSE(udp.Open("no-such-printer.invalid"));
}

TEST(SocketNamespace, BroadcastRemoteReachesTheLink)
{
    // Bound to any address on port 3289, this socket takes the broadcast that crosses the veth
    // pair onto v1.
    int receiver = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(receiver, 0);
    int on = 1;
    setsockopt(receiver, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(3289);
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(receiver, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);

    BoundUdp io;
    ASSERT_TRUE(io.Open("192.0.2.1", 0, "255.255.255.255", 3289));
    // Binding to the device can only follow Open, because the socket exists only from then on.
    ASSERT_TRUE(io.BindToDevice("v0"));
    const Bytes probe = HexBytes("03 10 00 00");
    ASSERT_EQ(io.Write(probe.data(), int(probe.size()), 1000), int(probe.size()));

    pollfd p{receiver, POLLIN, 0};
    // The 3 s bound makes a lost datagram fail the test instead of hanging it.
    ASSERT_GT(::poll(&p, 1, 3000), 0);
    unsigned char buf[64];
    ssize_t n = ::recv(receiver, buf, sizeof buf, 0);
    ASSERT_EQ(n, ssize_t(probe.size()));
    EXPECT_EQ(ToHex(buf, size_t(n)), ToHex(probe));
    io.Close();
    ::close(receiver);
}

} // namespace
