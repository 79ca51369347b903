// USB printer names by vendor and product id, their device paths and the export
// that lists both, on the shared fixture sysfs tree.
#include "devicepaths.h"
#include "hexbytes.h"
#include "namelist.h"
#include "portenumeration.h"
#include "quillomat.h"
#include "sysfstree.h"
#include "vqusbvidpidenumerator_linux.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;
using IdPair = VQUsbVidPidEnumerator_linux::IdPair;


// The six names the standard fixture tree yields, in enumeration order. Ids are four uppercase hex
// digits, and the MI suffix carries the interface number for composite devices.
const Names kStandardNames = {
    "VID:0x1A2B,PID:0x3C4D",       "VID:0x0FE6,PID:0x811E,MI:10", "VID:0x28E9,PID:0x0289",
    "VID:0x1111,PID:0x2222",       "VID:0x4B43,PID:0x3538,MI:00", "VID:0x4B43,PID:0x3538,MI:01",
};

// Device 3-1 has a printer-class interface but no driver-bound node, so it adds no name. needed
// counts each name's length plus two.
TEST(UsbVidPidEnumerator, OneNamePerPrinterInterfaceWithAUsblpDevice)
{
    SysfsTree tree;
    tree.AddStandardDevices();
    // A printer interface that no driver holds has no path to open.
    tree.AddUsbDevice({"3-1", "aaaa", "bbbb", "00", 1, "Raw", "Unbound", nullptr});
    tree.AddUsbInterface("3-1", 1, "00", "07");

    VQUsbVidPidEnumerator_linux e;
    char buffer[512];
    unsigned needed = 0;
    EXPECT_EQ(e.Enumerate(buffer, sizeof buffer, &needed), 6);
    EXPECT_EQ(ListEntries(buffer, sizeof buffer), kStandardNames);
    unsigned sum = 0;
    for (const std::string& n : kStandardNames)
        sum += unsigned(n.size()) + 2;
    EXPECT_EQ(needed, sum);

    Names paths;
    // The paths come in the same order as the names, lp0 through lp5.
    for (int minor = 0; minor <= 5; ++minor)
        paths.push_back(tree.DevPath("usb/lp" + std::to_string(minor)));
    EXPECT_EQ(EnumUsbPrinterPaths(buffer, sizeof buffer, &needed), 6);
    EXPECT_EQ(ListEntries(buffer, sizeof buffer), paths);
}

// Vendor -1 or 65535 matches any vendor, but 65534 is compared as a real id. A product of -1
// matches any product. With the pair {0x0FE6, 70000}, the device with product 0x811E still
// matches.
TEST(UsbVidPidEnumerator, FilterTable)
{
    SysfsTree tree;
    tree.AddStandardDevices();
    struct Row {
        const char* what;
        std::vector<IdPair> pairs;
        Names expected;
    };
    const Row rows[] = {
        {"exact pair", {{0x1A2B, 0x3C4D}}, {kStandardNames[0]}},
        {"wrong product", {{0x1A2B, 0x3C4E}}, {}},
        {"any product", {{0x4B43, -1}}, {kStandardNames[4], kStandardNames[5]}},
        {"65535 is any vendor", {{65535, 0x0289}}, {kStandardNames[2]}},
        {"65534 is a real id", {{65534, 0x0289}}, {}},
        {"two pairs", {{0x0FE6, 70000}, {0x1111, 0x2222}}, {kStandardNames[1], kStandardNames[3]}},
        {"match anything", {{-1, -1}}, kStandardNames},
    };
    for (const Row& r : rows) {
        VQUsbVidPidEnumerator_linux e(int(r.pairs.size()), r.pairs.data());
        EXPECT_EQ(e.Entries(), r.expected) << r.what;
    }
    IdPair unused{1, 1};
    // A pair count of 0 ignores the array and lists every printer.
    EXPECT_EQ(VQUsbVidPidEnumerator_linux(0, &unused).Entries(), kStandardNames);
}

// Adds one printer device, 1-4, whose single class-07 interface has a node at usb/lp0.
void OnePrinter(SysfsTree& tree)
{
    tree.AddUsbDevice({"1-4", "1a2b", "3c4d", "00", 1, "Acme", "Receipt 80", "SN0001"});
    tree.AddUsbInterface("1-4", 1, "00", "07", 0);
}

// All names come first, then all paths. With one printer that is 2 entries; adding the six
// standard printers gives 7 names at indices 0–6 and 7 paths at indices 7–13.
TEST(PortEnumUsb, NamesThenPaths)
{
    SysfsTree tree;
    OnePrinter(tree);
    char buffer[4096];
    EXPECT_EQ(ZK_Port_EnumUsb(buffer, sizeof buffer, nullptr), 2);
    EXPECT_EQ(ListEntries(buffer, sizeof buffer), (Names{"VID:0x1A2B,PID:0x3C4D", tree.DevPath("usb/lp0")}));

    tree.AddStandardDevices();
    unsigned needed = 0;
    EXPECT_EQ(ZK_Port_EnumUsb(buffer, sizeof buffer, &needed), 14);
    Names all = ListEntries(buffer, sizeof buffer);
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(all[0], "VID:0x1A2B,PID:0x3C4D");
    EXPECT_EQ(all[6], "VID:0x4B43,PID:0x3538,MI:01");
    EXPECT_EQ(all[7], tree.DevPath("usb/lp0"));
    EXPECT_EQ(all[13], tree.DevPath("usb/lp5"));
    unsigned sum = 0;
    for (const std::string& n : all)
        sum += unsigned(n.size()) + 2;
    EXPECT_EQ(needed, sum);
}

// 23 is the 21-character name plus two, and the path adds its length plus two. A null buffer or a
// size of 0 returns 0 and only fills needed; the buffer's bytes stay as they were.
TEST(PortEnumUsb, NullOrEmptyBufferOnlyMeasures)
{
    SysfsTree tree;
    OnePrinter(tree);
    const unsigned expected = 23 + unsigned(tree.DevPath("usb/lp0").size()) + 2;
    unsigned needed = 0;
    EXPECT_EQ(ZK_Port_EnumUsb(nullptr, 4096, &needed), 0);
    EXPECT_EQ(needed, expected);
    char untouched[4] = {'s', 't', 'a', 'l'};
    needed = 0;
    EXPECT_EQ(ZK_Port_EnumUsb(untouched, 0, &needed), 0);
    EXPECT_EQ(needed, expected);
    EXPECT_EQ(std::string(untouched, 4), "stal");
}

// With the /d root, the 10-byte path needs 12 bytes and the name needs 23, so needed is 35. At
// size 11 nothing fits, and only the first byte is zeroed. At 12 the path alone is copied. From 23
// the name replaces it, and at 34 both fit: 21 + 1 + 10 + 2.
TEST(PortEnumUsb, SmallBuffersUseWhatWasCopiedNotTheOldBytes)
{
    SysfsTree tree;
    OnePrinter(tree);
    SetDevRootForTest("/d"); // a path shorter than the name: "/d/usb/lp0"
    struct Row {
        unsigned size;
        int count;
        const char* bytes; // the first size + 4 bytes ('|' = 00, '.' = stale byte 53)
    };
    const Row rows[] = {
        {4, 0, "|......."},
        {11, 0, "|.............."},
        {12, 1, "/d/usb/lp0||...."},
        {22, 1, "/d/usb/lp0||.............."},
        {23, 1, "VID:0x1A2B,PID:0x3C4D||...."},
        {33, 1, "VID:0x1A2B,PID:0x3C4D||.............."},
        {34, 2, "VID:0x1A2B,PID:0x3C4D|/d/usb/lp0||...."},
    };
    for (const Row& r : rows) {
        // Filled with 'S' (byte 53), the stale byte shown as '.' in the rows.
        std::vector<char> buffer(64, 'S');
        unsigned needed = 0;
        EXPECT_EQ(ZK_Port_EnumUsb(buffer.data(), r.size, &needed), r.count) << r.size;
        EXPECT_EQ(needed, 23u + 12u);
        std::string want = r.bytes;
        Bytes expected;
        for (char c : want)
            expected.push_back(c == '|' ? 0 : c == '.' ? 'S' : static_cast<unsigned char>(c));
        EXPECT_EQ(ToHex(reinterpret_cast<const unsigned char*>(buffer.data()), r.size + 4), ToHex(expected))
            << r.size;
    }
}

// With no printers, needed is reset from 9 to 0 and only the first buffer byte is written, as a
// zero.
TEST(PortEnumUsb, NoPrintersGiveAnEmptyList)
{
    SysfsTree tree;
    char buffer[8] = {'x', 'x', 'x'};
    unsigned needed = 9;
    EXPECT_EQ(ZK_Port_EnumUsb(buffer, sizeof buffer, &needed), 0);
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], 'x');
}

} // namespace
