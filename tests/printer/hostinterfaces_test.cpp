#include "hostinterface.h"
#include "hostinterfaces.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>

namespace {

// Address and broadcast are parsed as dotted IPv4 into network byte order; a null broadcast leaves
// hasBroadcast at its default.
HostInterface Entry(const char* name, unsigned flags, int family, const char* address, const char* broadcast)
{
    HostInterface i;
    i.name = name;
    i.flags = flags;
    i.family = family;
    if (address)
        inet_pton(AF_INET, address, &i.ipv4);
    if (broadcast) {
        i.hasBroadcast = true;
        inet_pton(AF_INET, broadcast, &i.broadcast);
    }
    return i;
}

std::vector<HostInterface> Sample()
{
    // Each dropped entry fails one rule: lo is loopback, the second eth0 is IPv6, eth1 lacks
    // IFF_UP. That leaves eth0 and tun0 in source order, and tun0 has no broadcast.
    return {
        Entry("lo", IFF_UP | IFF_LOOPBACK, AF_INET, "127.0.0.1", nullptr),
        Entry("eth0", IFF_UP | IFF_BROADCAST, AF_INET, "10.1.2.3", "10.1.2.255"),
        Entry("eth0", IFF_UP, AF_INET6, nullptr, nullptr),
        Entry("eth1", IFF_BROADCAST, AF_INET, "192.168.5.5", "192.168.5.255"),
        Entry("tun0", IFF_UP | IFF_POINTOPOINT, AF_INET, "172.16.0.9", nullptr),
    };
}

struct SourceGuard {
    explicit SourceGuard(HostInterfaceSource s) { SetHostInterfaceSourceForTest(s); }
    ~SourceGuard() { SetHostInterfaceSourceForTest(nullptr); }
};

// Returns s_addr in network order, the same form as the broadcast fields it is compared with.
uint32_t Address(const char* text)
{
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

} // namespace

TEST(HostInterfaces, UpNonLoopbackIPv4WithNamesAndBroadcasts)
{
    SourceGuard guard(&Sample);
    std::vector<LocalInterface> list = LocalIPv4Interfaces();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "eth0");
    EXPECT_EQ(list[0].address, "10.1.2.3");
    EXPECT_EQ(list[0].broadcast, Address("10.1.2.255"));
    EXPECT_EQ(list[1].name, "tun0");
    EXPECT_EQ(list[1].address, "172.16.0.9");
    EXPECT_EQ(list[1].broadcast, 0u);
}

TEST(HostInterfaces, BroadcastOnlyOfInterfacesInTheSearch)
{
    SourceGuard guard(&Sample);
    EXPECT_TRUE(IsBroadcastAddress(0xFFFFFFFFu));
    EXPECT_TRUE(IsBroadcastAddress(Address("10.1.2.255")));
    EXPECT_FALSE(IsBroadcastAddress(Address("192.168.5.255"))); // eth1 is down
    EXPECT_FALSE(IsBroadcastAddress(Address("10.1.2.3")));
    // tun0 reports broadcast 0 in the list, yet 0 must still not count as a broadcast address.
    EXPECT_FALSE(IsBroadcastAddress(0));
}
