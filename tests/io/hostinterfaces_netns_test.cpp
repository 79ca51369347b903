// The host's address list where the interfaces are known: the test's own network
// namespace, with loopback up and the veth pair v0 = 192.0.2.1, v1 = 192.0.2.2.
#include "hostinterface.h"
#include "vqhostipenumerator_linux.h"

#include <arpa/inet.h>
#include <net/if.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(HostIPEnumerator, SystemListHasNoLoopback)
{
    // The system's list does hold the loopback address, up.
    bool loopback = false;
    for (const HostInterface& i : HostInterfaces())
        loopback = loopback || (i.family == AF_INET && (i.flags & IFF_UP) && (i.flags & IFF_LOOPBACK) &&
                                i.ipv4.s_addr == htonl(INADDR_LOOPBACK));
    ASSERT_TRUE(loopback);

    VQHostIPEnumerator_linux e;
    std::vector<std::string> entries = e.Entries();
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"192.0.2.1", "192.0.2.2"}));
}

} // namespace
