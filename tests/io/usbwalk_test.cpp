// The USB printer scan and the device walk over a fixture sysfs tree.
#include "debugcapture.h"
#include "devicepaths.h"
#include "sysfstree.h"
#include "usbprinterscan.h"
#include "usbviewwalk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Hands UsbViewWalk a list of capacity empty records with count 0, then trims the vector to the
// count the walk set.
std::vector<UsbDeviceRecord> Walk(uint32_t capacity = 256)
{
    std::vector<UsbDeviceRecord> records(capacity);
    UsbDeviceList list{records.data(), capacity, 0};
    UsbViewWalk(&list);
    records.resize(list.count);
    return records;
}

// The scan lists the six printer interfaces in walk order. 2-1 has no serial and 2-2 has no
// product, yet both are still listed.
TEST(UsbPrinterScan, ListsEveryPrinterInterfaceInWalkOrder)
{
    SysfsTree tree;
    tree.AddStandardDevices();
    struct Row {
        const char* interfaceName;
        uint16_t vid, pid;
        int number;
        bool composite;
        const char* node;  // under the /dev root, "" = none
        bool hasSerial, hasProduct;
    };
    const Row rows[] = {
        {"1-1.2:1.0", 0x1a2b, 0x3c4d, 0, false, "usb/lp0", true, true},
        {"1-1.3:1.10", 0x0fe6, 0x811e, 10, true, "usb/lp1", true, true},
        {"2-1:1.0", 0x28e9, 0x0289, 0, false, "usb/lp2", false, true},
        {"2-2:1.0", 0x1111, 0x2222, 0, false, "usb/lp3", true, false},
        {"2-3:1.0", 0x4b43, 0x3538, 0, true, "usb/lp4", true, true},
        {"2-3:1.1", 0x4b43, 0x3538, 1, true, "usb/lp5", true, true},
    };
    std::vector<UsbPrinterInterface> found = ScanUsbPrinterInterfaces();
    ASSERT_EQ(found.size(), std::size(rows));
    for (size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(rows[i].interfaceName);
        EXPECT_EQ(found[i].interfaceName, rows[i].interfaceName);
        EXPECT_EQ(found[i].vendorId, rows[i].vid);
        EXPECT_EQ(found[i].productId, rows[i].pid);
        EXPECT_EQ(found[i].interfaceNumber, rows[i].number);
        EXPECT_EQ(found[i].composite, rows[i].composite);
        EXPECT_EQ(found[i].devNode, tree.DevPath(rows[i].node));
        EXPECT_EQ(found[i].hasSerial, rows[i].hasSerial);
        EXPECT_EQ(found[i].hasProduct, rows[i].hasProduct);
    }
    EXPECT_EQ(found[1].product, "Label 58");
    EXPECT_EQ(found[1].serial, "ZL-77");
    EXPECT_EQ(found[0].manufacturer, "Acme");
}

// Ports are ordered by number: 1-2, 1-2.1, 1-10, 3-1, where plain string order would put 1-10
// first. The last argument -1 gives no node, so every devNode is empty.
TEST(UsbPrinterScan, OrdersPortsNumericallyAndSkipsOddEntries)
{
    SysfsTree tree;
    for (const char* name : {"1-10", "1-2.1", "1-2", "3-1"}) {
        tree.AddUsbDevice({name, "1a2b", "0001", "00", 1, nullptr, "P", nullptr});
        tree.AddUsbInterface(name, 1, "00", "07", -1);
    }
    // An interface whose device has no descriptor files, and one with a bad class.
    tree.AddUsbInterface("4-1", 1, "00", "07", -1);
    // A class that is not a number makes the scan skip 3-1:1.1. Interface 4-1 has no device
    // descriptor files, so it is skipped too.
    tree.WriteFile(tree.SysPath("bus/usb/devices/3-1:1.1/bInterfaceClass"), "zz\n");
    std::vector<std::string> order;
    for (const UsbPrinterInterface& p : ScanUsbPrinterInterfaces()) {
        order.push_back(p.interfaceName);
        EXPECT_TRUE(p.devNode.empty());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"1-2:1.0", "1-2.1:1.0", "1-10:1.0", "3-1:1.0"}));
}

TEST(UsbPrinterScan, NoTreeGivesNothing)
{
    SysfsTree tree;
    // Pointing the sysfs root at a directory that does not exist makes the scan return nothing,
    // not fail.
    SetSysfsRootForTest(tree.Root() + "/absent");
    EXPECT_TRUE(ScanUsbPrinterInterfaces().empty());
}

// driverKey is the device's port name. interfaceNumber is -1 for single-interface devices and the
// interface number for composite ones.
TEST(UsbViewWalk, OneRecordPerPrinterPathWithItsDeviceStrings)
{
    SysfsTree tree;
    tree.AddStandardDevices();
    DebugCapture capture;
    std::vector<UsbDeviceRecord> r = Walk();
    struct Row {
        const char* path;
        uint16_t vid;
        const char* product;
        const char* serial;
        const char* key;
        int interfaceNumber;
    };
    // The device without a product string gives no record; the two-interface
    // device gives two with the same strings.
    const Row rows[] = {
        {"usb/lp0", 0x1a2b, "Receipt 80", "SN0001", "1-1.2", -1},
        {"usb/lp1", 0x0fe6, "Label 58", "ZL-77", "1-1.3", 10},
        {"usb/lp2", 0x28e9, "Ticket", "", "2-1", -1},
        {"usb/lp4", 0x4b43, "Twin", "TW-2", "2-3", 0},
        {"usb/lp5", 0x4b43, "Twin", "TW-2", "2-3", 1},
    };
    ASSERT_EQ(r.size(), std::size(rows));
    for (size_t i = 0; i < r.size(); ++i) {
        SCOPED_TRACE(rows[i].path);
        EXPECT_EQ(std::string(r[i].devicePath), tree.DevPath(rows[i].path));
        EXPECT_EQ(r[i].vendorId, rows[i].vid);
        EXPECT_STREQ(r[i].product, rows[i].product);
        EXPECT_STREQ(r[i].serialNumber, rows[i].serial);
        EXPECT_STREQ(r[i].driverKey, rows[i].key);
        EXPECT_EQ(r[i].interfaceNumber, rows[i].interfaceNumber);
    }
    EXPECT_STREQ(r[0].manufacturer, "Acme");
    EXPECT_EQ(r[0].productId, 0x3c4d);
}

TEST(UsbViewWalk, PrintsRecordsToTheDebugOutputOnly)
{
    SysfsTree tree;
    tree.AddStandardDevices();
    DebugCapture capture;
    // Flush before redirecting, so that earlier buffered output does not land in the temporary
    // file.
    fflush(stdout);
    char outName[] = "/tmp/walk-stdout-XXXXXX";
    int outFd = mkstemp(outName);
    ASSERT_GE(outFd, 0);
    int saved = dup(STDOUT_FILENO);
    dup2(outFd, STDOUT_FILENO);
    Walk();
    fflush(stdout);
    // Restore stdout before any assertion can print.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    off_t stdoutBytes = lseek(outFd, 0, SEEK_END);
    close(outFd);
    unlink(outName);
    EXPECT_EQ(stdoutBytes, 0);

    const std::string text = capture.Text();
    // idVendor and idProduct are printed in decimal: 6699 is 0x1a2b and 15437 is 0x3c4d. Each line
    // carries the [vqusbview] prefix and ends in CR LF, and a blank prefixed line closes the
    // record.
    const std::string first = "[vqusbview]bDeviceClass 0\r\n"
                              "[vqusbview]bDeviceSubClass 0\r\n"
                              "[vqusbview]bDeviceProtocol 0\r\n"
                              "[vqusbview]idVendor 6699\r\n"
                              "[vqusbview]idProduct 15437\r\n"
                              "[vqusbview]szManufacturer Acme\r\n"
                              "[vqusbview]szProduct Receipt 80\r\n"
                              "[vqusbview]szSerialNumber SN0001\r\n"
                              "[vqusbview]szDriverKey 1-1.2\r\n"
                              "[vqusbview]szDevicePath " + tree.DevPath("usb/lp0") + "\r\n"
                              "[vqusbview]\r\n";
    EXPECT_NE(text.find(first), std::string::npos) << text;
    // An empty serial still prints its line, with nothing after the space.
    EXPECT_NE(text.find("[vqusbview]szSerialNumber \r\n"), std::string::npos);
}

// Format specifiers in device strings are printed literally, not taken as a format.
TEST(UsbViewWalk, DeviceTextIsDataNotAFormat)
{
    SysfsTree tree;
    tree.AddUsbDevice({"1-4", "1a2b", "0001", "00", 1, "%s%n%s", "%x%x", "%d"});
    tree.AddUsbInterface("1-4", 1, "00", "07", 0);
    DebugCapture capture;
    std::vector<UsbDeviceRecord> r = Walk();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(capture.Text().find("[vqusbview]szManufacturer %s%n%s\r\n"), std::string::npos);
    EXPECT_NE(capture.Text().find("[vqusbview]szProduct %x%x\r\n"), std::string::npos);
}

// A capacity of 2 stores two records and leaves the third record's 0x5A fill untouched. A list
// with no storage and a count of 7 comes back with count 0.
TEST(UsbViewWalk, FullListStoresNoMoreAndLeavesTheRestAlone)
{
    SysfsTree tree;
    tree.AddStandardDevices();
    std::vector<UsbDeviceRecord> records(3);
    std::memset(&records[2], 0x5A, sizeof(UsbDeviceRecord));
    UsbDeviceList list{records.data(), 2, 0};
    UsbViewWalk(&list);
    EXPECT_EQ(list.count, 2u);
    EXPECT_STREQ(records[1].product, "Label 58");
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&records[2])[0], 0x5A);

    UsbDeviceList empty{nullptr, 0, 7};
    UsbViewWalk(&empty);
    EXPECT_EQ(empty.count, 0u);
}

// 200 two-byte characters make 400 bytes. The product is cut to 254 bytes, which is 127 whole
// characters, and the missing manufacturer becomes an empty string.
TEST(UsbViewWalk, LongStringsAreCutAtACharacterBoundary)
{
    SysfsTree tree;
    std::string longProduct;
    for (int i = 0; i < 200; ++i)
        longProduct += "\xC3\xA9";  // two bytes each
    tree.AddUsbDevice({"1-5", "1a2b", "0001", "00", 1, nullptr, longProduct.c_str(), nullptr});
    tree.AddUsbInterface("1-5", 1, "00", "07", 0);
    std::vector<UsbDeviceRecord> r = Walk();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(std::strlen(r[0].product), 254u);
    EXPECT_EQ(std::string(r[0].product), longProduct.substr(0, 254));
    EXPECT_STREQ(r[0].manufacturer, "");
}

} // namespace
