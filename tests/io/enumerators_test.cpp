// The list format shared by every enumeration, its UTF-16 form, host addresses and
// the serial and parallel ports found in a fixture sysfs tree.
#include "devicepaths.h"
#include "hexbytes.h"
#include "ipv4address.h"
#include "namelist.h"
#include "listbuilder.h"
#include "portenumeration.h"
#include "quillomat.h"
#include "sysfstree.h"
#include "vqhostipenumerator_linux.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// The bytes of a list written as "COM1|COM12|" with '|' for each zero byte.
std::string ListHex(const std::string& spec)
{
    std::string bytes = spec;
    for (char& c : bytes)
        if (c == '|')
            c = '\0';
    // Two zeros end the list, so "COM1||" gives "43 4F 4D 31 00 00"; the zeros are kept because
    // the hex covers the whole byte count.
    return ToHex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}


// One row of the ListBuilder table: the entries, the size handed to the builder, and whether the
// buffer pointer is null. It also holds the count Finish must return and the byte total it must
// report.
struct BuilderCase {
    const char* what;
    Names entries;
    unsigned size;
    bool nullBuffer;
    int count;
    unsigned needed;
    // The first size + 2 bytes afterwards ('|' = 00, '.' = the untouched fill EE).
    std::string bytes;
};

// Same notation as ListHex plus '.', which stands for a byte the builder must not have touched.
std::string Expected(const std::string& spec)
{
    Bytes b;
    for (char c : spec)
        b.push_back(c == '|' ? 0x00 : c == '.' ? 0xEE : static_cast<unsigned char>(c));
    return ToHex(b);
}

// From the rows, each entry costs its length plus 2 in the reported size: COM1 and COM12 give 6 +
// 7 = 13. An entry that does not fit is skipped, not cut, and a later shorter one may still fit.
// With nothing written, a lone zero ends the list.
TEST(ListBuilder, Table)
{
    const BuilderCase cases[] = {
        {"two entries", {"COM1", "COM12"}, 32, false, 2, 13, "COM1|COM12||......................"},
        {"exact fit of 7", {"COM12"}, 7, false, 1, 7, "COM12||.."},
        {"5 is too small for COM12", {"COM12"}, 5, false, 0, 7, "|......"},
        {"6 is still too small", {"COM12"}, 6, false, 0, 7, "|......."},
        {"second entry skipped", {"COM12", "COM1"}, 7, false, 1, 13, "COM12||.."},
        {"later shorter entry fits", {"COM12", "COM1"}, 6, false, 1, 13, "COM1||.."},
        {"null buffer measures", {"COM1", "COM12"}, 16, true, 0, 13, ""},
        {"size 0 only measures", {"COM1"}, 0, false, 0, 6, ".."},
        {"no entries", {}, 4, false, 0, 0, "|....."},
        {"empty entry dropped", {"", "A"}, 8, false, 1, 3, "A||......."},
    };
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The EE fill makes any byte the builder writes, or fails to write, visible in the
        // comparison.
        std::vector<char> buffer(64, char(0xEE));
        // Preset so the test proves Finish overwrites the size even when it copies nothing.
        unsigned needed = 12345;
        NarrowListBuilder list(c.nullBuffer ? nullptr : buffer.data(), c.size);
        list.AddAll(c.entries);
        EXPECT_EQ(list.Finish(&needed), c.count);
        EXPECT_EQ(needed, c.needed);
        // With a null buffer only the count and size are checked; there are no bytes to compare.
        if (c.nullBuffer)
            continue;
        // Two bytes past the given size are compared as well, so a write beyond the size fails the
        // row.
        EXPECT_EQ(ToHex(reinterpret_cast<const unsigned char*>(buffer.data()), c.size + 2), Expected(c.bytes));
    }
}

// Measure with a null buffer, then fill a buffer of exactly that size: 12 + 14 + 3 + 15 = 44 bytes
// must hold all four entries and the final zero.
TEST(ListBuilder, ReportedSizeHoldsEveryEntry)
{
    Names names = {"/dev/ttyS0", "/dev/ttyUSB0", "x", "/dev/ttyACM12"};
    unsigned needed = 0;
    EXPECT_EQ(FillList(names, nullptr, 0, &needed), 0);
    std::vector<char> buffer(needed);
    EXPECT_EQ(FillList(names, buffer.data(), needed, nullptr), 4);
    EXPECT_EQ(ListEntries(buffer.data(), buffer.size()), names);
}

// An enumerator over a fixed list, to drive the UTF-16 form.
class FixedEnumerator : public VQEnumerator {
public:
    // Enumerate fills the narrow list from the fixed names, which is what the inherited EnumerateW
    // is driven through here.
    explicit FixedEnumerator(Names names) : names(std::move(names)) {}
    int Enumerate(char* buffer, unsigned size, unsigned* needed) override
    {
        return FillList(names, buffer, size, needed);
    }
    Names names;
};

struct WideResult {
    int count;
    unsigned needed;
    std::u16string units; // the buffer up to the size given, as code units
};

// The buffer is one code unit longer than the capture, and the capture reaches one unit past the
// given byte size. This shows whether EnumerateW stopped inside the size.
WideResult RunWide(const Names& names, unsigned size)
{
    FixedEnumerator e(names);
    std::vector<char16_t> buffer(size / 2 + 2, u'\x2222');
    WideResult r;
    // Preset so a result of 0 is known to come from EnumerateW.
    r.needed = 999;
    r.count = e.EnumerateW(buffer.data(), size, &r.needed);
    r.units.assign(buffer.begin(), buffer.begin() + size / 2 + 1);
    return r;
}

// The reported size is in bytes of UTF-16, 2 per unit plus 4 per entry: COM1 gives 12 and COM12
// gives 14, 26 in all. The UTF-8 entry has 9 bytes but 6 UTF-16 units, so it needs 2 x 6 + 4 = 16.
TEST(EnumerateW, CountsTwoBytesPerUnitAndNeedsTwoSpare)
{
    // 2 x 5 + 4 = 14 bytes for COM12: 13 copy nothing (a lone zero ends the list).
    WideResult small = RunWide({"COM12"}, 13);
    EXPECT_EQ(small.count, 0);
    EXPECT_EQ(small.needed, 14u);
    EXPECT_EQ(small.units.substr(0, 2), std::u16string(u"\0\x2222", 2));

    for (unsigned size : {14u, 15u}) {
        WideResult fit = RunWide({"COM12"}, size);
        EXPECT_EQ(fit.count, 1) << size;
        EXPECT_EQ(fit.needed, 14u);
        // For both 14 and 15 the entry, its zero and the list's zero are written, and the unit
        // after them is left as filled.
        EXPECT_EQ(fit.units, std::u16string(u"COM12\0\0\x2222", 8)) << size;
    }

    WideResult two = RunWide({"COM1", "COM12"}, 100);
    EXPECT_EQ(two.count, 2);
    EXPECT_EQ(two.needed, 12u + 14u);
    EXPECT_EQ(two.units.substr(0, 12), std::u16string(u"COM1\0COM12\0\0", 12));

    WideResult utf8 = RunWide({"caf\xC3\xA9 \xE6\x89\x93"}, 100);
    EXPECT_EQ(utf8.count, 1);
    EXPECT_EQ(utf8.needed, 2u * 6 + 4);
    EXPECT_EQ(utf8.units.substr(0, 8), std::u16string(u"caf\u00e9 \u6253\0\0", 8));

    WideResult none = RunWide({}, 8);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.needed, 0u);
    EXPECT_EQ(none.units[0], u'\0');
}

TEST(EnumerateW, TwoLongEntriesFillTheFormBuffer)
{
    // 8192 bytes: two entries of 2046 units take 4096 bytes each in the count and
    // leave 4 bytes, too few for any further entry.
    Names names = {std::string(2046, 'a'), std::string(2046, 'b'), "c"};
    FixedEnumerator e(names);
    std::vector<char16_t> buffer(4096 + 4, u'\x2222');
    unsigned needed = 0;
    EXPECT_EQ(e.EnumerateW(buffer.data(), 8192, &needed), 2);
    EXPECT_EQ(needed, 4096u + 4096u + 6u);
    // Unit 2046 ends the first entry, 4093 the second, 4094 the list; 4095 is untouched although
    // the byte size allows more.
    EXPECT_EQ(buffer[2045], u'a');
    EXPECT_EQ(buffer[2046], u'\0');
    EXPECT_EQ(buffer[2047], u'b');
    EXPECT_EQ(buffer[4093], u'\0');
    EXPECT_EQ(buffer[4094], u'\0');
    EXPECT_EQ(buffer[4095], u'\x2222');
    EXPECT_EQ(buffer[4096], u'\x2222');

    // A null buffer measures.
    EXPECT_EQ(e.EnumerateW(nullptr, 0, &needed), 0);
    EXPECT_EQ(needed, 4096u + 4096u + 6u);
}

// Only IPv4 entries are given an address; for other families the ipv4 field keeps its default.
HostInterface Interface(const char* name, unsigned flags, int family, const char* address)
{
    HostInterface i;
    i.name = name;
    i.flags = flags;
    i.family = family;
    if (address)
        inet_pton(AF_INET, address, &i.ipv4);
    return i;
}

// Mixes a loopback, an IPv6 and a packet entry, a down eth1 and wlan0 without IFF_RUNNING. It also
// has a second IPv4 address on eth0, so the filter and order of the enumerator are each exercised.
std::vector<HostInterface> SampleInterfaces()
{
    return {
        Interface("lo", IFF_UP | IFF_LOOPBACK | IFF_RUNNING, AF_INET, "127.0.0.1"),
        Interface("eth0", IFF_UP | IFF_RUNNING | IFF_BROADCAST, AF_INET, "10.1.2.3"),
        Interface("eth0", IFF_UP | IFF_RUNNING, AF_INET6, nullptr),
        Interface("eth1", IFF_BROADCAST, AF_INET, "192.168.5.5"),
        Interface("eth2", IFF_UP, AF_PACKET, nullptr),
        Interface("wlan0", IFF_UP | IFF_BROADCAST, AF_INET, "172.16.0.9"),
        Interface("eth0", IFF_UP | IFF_RUNNING | IFF_BROADCAST, AF_INET, "10.1.2.4"),
    };
}

std::vector<HostInterface> NoInterfaces() { return {}; }

// Installs a fake interface source for the scope and clears the override when the scope ends, so
// later tests do not see the fake list.
struct InterfaceSourceGuard {
    explicit InterfaceSourceGuard(HostInterfaceSource s) { SetHostInterfaceSourceForTest(s); }
    ~InterfaceSourceGuard() { SetHostInterfaceSourceForTest(nullptr); }
};

TEST(HostIPEnumerator, UpNonLoopbackIPv4InSystemOrder)
{
    InterfaceSourceGuard guard(&SampleInterfaces);
    VQHostIPEnumerator_linux e;
    char buffer[100];
    unsigned needed = 0;
    // Only eth0 twice and wlan0 pass: being up and not loopback is enough, IFF_RUNNING is not
    // required, and eth1 is left out because it is not up.
    EXPECT_EQ(e.Enumerate(buffer, sizeof buffer, &needed), 3);
    EXPECT_EQ(ToHex(reinterpret_cast<unsigned char*>(buffer), 30), ListHex("10.1.2.3|172.16.0.9|10.1.2.4||"));
    // Each address counts its length plus 2: 8 + 2, 10 + 2 and 8 + 2.
    EXPECT_EQ(needed, 10u + 12u + 10u);

    // sizeof gives 80 bytes, and the wide form needs 20 + 24 + 20 = 64, so all three addresses
    // fit.
    char16_t wide[40];
    EXPECT_EQ(e.EnumerateW(wide, sizeof wide, &needed), 3);
    EXPECT_EQ(std::u16string(wide, 9), std::u16string(u"10.1.2.3", 9));
}

TEST(HostIPEnumerator, NoInterfacesGiveAnEmptyList)
{
    InterfaceSourceGuard guard(&NoInterfaces);
    VQHostIPEnumerator_linux e;
    // The 'x' bytes and the preset size show that Enumerate writes the lone zero and resets the
    // size itself.
    char buffer[8] = {'x', 'x'};
    unsigned needed = 7;
    EXPECT_EQ(e.Enumerate(buffer, sizeof buffer, &needed), 0);
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(buffer[0], '\0');
}

std::vector<HostInterface> BroadcastInterfaces()
{
    std::vector<HostInterface> list = SampleInterfaces();
    list[1].hasBroadcast = true; // eth0 10.1.2.3
    inet_pton(AF_INET, "10.1.2.255", &list[1].broadcast);
    // The broadcast check must accept this address although the enumerator leaves eth1 out.
    list[3].hasBroadcast = true; // eth1, down: still the host's broadcast address
    inet_pton(AF_INET, "192.168.5.255", &list[3].broadcast);
    return list;
}

TEST(HostIPEnumerator, BroadcastCheckReadsTheSameInterfaceList)
{
    InterfaceSourceGuard guard(&BroadcastInterfaces);
    struct Case {
        const char* address;
        bool broadcast;
    } cases[] = {
        {"255.255.255.255", true}, {"10.1.2.255", true},   {"192.168.5.255", true},
        {"10.1.2.3", false},       {"172.16.0.255", false}, {"0.0.0.0", false},
    };
    for (const Case& c : cases) {
        in_addr a{};
        ASSERT_EQ(inet_pton(AF_INET, c.address, &a), 1);
        // s_addr is in network byte order, as inet_pton stored it.
        EXPECT_EQ(IsBroadcastIPv4(a.s_addr), c.broadcast) << c.address;
    }
}

TEST(PortEnumeration, SerialPortsWithADeviceBehindThem)
{
    SysfsTree tree;
    tree.AddStandardDevices();
    // Per the rows, a tty is listed when it has a device behind it; ttyS2 and console are left out
    // of the expected list.
    tree.AddTty("ttyS2", true);  // no type: not known to be a UART
    tree.AddTty("ttyS10", true, "4");
    tree.AddTty("console", false);
    // The kernel's device entry is a link; a dangling one still names a device.
    fs::create_directories(tree.SysPath("class/tty/ttyUSB1"));
    fs::create_symlink("../../../devices/gone", tree.SysPath("class/tty/ttyUSB1/device"));

    // In natural order: ACM before S, and S0 before S10.
    Names expected = {tree.DevPath("ttyACM0"), tree.DevPath("ttyS0"), tree.DevPath("ttyS10"),
                      tree.DevPath("ttyUSB0"), tree.DevPath("ttyUSB1")};
    EXPECT_EQ(ComPortPaths(), expected);

    char buffer[4096];
    EXPECT_EQ(ZK_Port_EnumCom(buffer, sizeof buffer, nullptr), 5);
    EXPECT_EQ(ListEntries(buffer, sizeof buffer), expected);
    unsigned needed = 0;
    EXPECT_EQ(ZK_Port_EnumCom(nullptr, 0, &needed), 0);
    unsigned sum = 0;
    // Each path counts its length plus 2, as in the list builder.
    for (const std::string& e : expected)
        sum += unsigned(e.size()) + 2;
    EXPECT_EQ(needed, sum);
}

TEST(PortEnumeration, ParallelPortsOfTheLpDriver)
{
    SysfsTree tree;
    for (const char* name : {"lp10", "lp0", "lp1", "lpx", "lp"})
        tree.WriteFile(tree.SysPath(std::string("class/printer/") + name + "/dev"), "6:0\n");

    char buffer[256];
    unsigned needed = 0;
    EXPECT_EQ(ZK_Port_EnumLpt(buffer, sizeof buffer, &needed), 3);
    Names expected = {tree.DevPath("lp0"), tree.DevPath("lp1"), tree.DevPath("lp10")};
    EXPECT_EQ(ListEntries(buffer, sizeof buffer), expected);
    EXPECT_EQ(needed, unsigned(expected[0].size() + expected[1].size() + expected[2].size() + 6));
}

TEST(PortEnumeration, DefaultNamesAreUnderDev)
{
    SysfsTree tree;
    tree.AddTty("ttyUSB3", true);
    // With the device root set back, names fall under /dev while sysfs is still read from the
    // fixture.
    SetDevRootForTest("");
    EXPECT_EQ(ComPortPaths(), Names{"/dev/ttyUSB3"});
}

TEST(PortEnumeration, MissingTreeGivesAnEmptyTerminatedList)
{
    SysfsTree tree;
    // Without the class directory neither enumeration finds any port.
    fs::remove_all(tree.SysPath("class"));
    char buffer[16];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    unsigned needed = 5;
    EXPECT_EQ(ZK_Port_EnumCom(buffer, sizeof buffer, &needed), 0);
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(buffer[0], '\0');
    // Only the terminating zero is written; the rest of the buffer keeps its fill.
    EXPECT_EQ(buffer[1], 'x');
    // A buffer of one byte still holds the lone zero that ends an empty list.
    EXPECT_EQ(ZK_Port_EnumLpt(buffer, 1, &needed), 0);
    EXPECT_EQ(needed, 0u);
}

TEST(PortEnumeration, NaturalOrder)
{
    // Runs of digits compare as numbers, so 2 sorts before 10.
    EXPECT_TRUE(NaturalLess("ttyS2", "ttyS10"));
    EXPECT_FALSE(NaturalLess("ttyS10", "ttyS2"));
    EXPECT_TRUE(NaturalLess("ttyACM0", "ttyS0"));
    EXPECT_TRUE(NaturalLess("lp", "lp0"));
    // Equal names are not less than each other, which a sort needs from its ordering.
    EXPECT_FALSE(NaturalLess("ttyS1", "ttyS1"));
}

} // namespace
