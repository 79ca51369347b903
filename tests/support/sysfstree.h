#pragma once
// A fixture sysfs tree and /dev root in a temporary directory. While it lives,
// the library's SysfsRoot() and DevRoot() point into it; the destructor restores
// them and removes the tree.
//
// AddStandardDevices() builds the set most device tests share (see kStd* below).
#include "tempdir.h"

#include <string>

class SysfsTree {
public:
    SysfsTree();
    ~SysfsTree();
    SysfsTree(const SysfsTree&) = delete;
    SysfsTree& operator=(const SysfsTree&) = delete;

    const std::string& Root() const { return root; }
    std::string SysPath(const std::string& relative) const { return root + "/sys/" + relative; }
    std::string DevPath(const std::string& relative) const { return root + "/dev/" + relative; }

    struct Device {
        std::string name;          // "1-1.2"
        std::string idVendor;      // "1a2b"
        std::string idProduct;     // "3c4d"
        std::string deviceClass = "00";
        int numInterfaces = 1;     // written as " 1", with the kernel's leading blank
        const char* manufacturer = nullptr;  // null: the file is absent
        const char* product = nullptr;
        const char* serial = nullptr;
    };
    void AddUsbDevice(const Device& device);
    // Interface "<device>:1.<n>" with bInterfaceNumber written as given ("0a"),
    // and usbmisc/lp<usblpMinor> when usblpMinor >= 0.
    void AddUsbInterface(const std::string& device, int configIndex, const std::string& numberHex,
                         const std::string& classHex, int usblpMinor = -1);
    // class/tty/<name>, with a device directory when hasDevice and a type file
    // when type is not empty.
    void AddTty(const std::string& name, bool hasDevice, const std::string& type = "");

    // Creates a FIFO at DevPath(relative) (parents included); returns its path.
    std::string MakeFifo(const std::string& relative);
    // Makes DevPath(relative) a link to target (a pty slave standing in for a
    // device node); returns its path.
    std::string LinkDevNode(const std::string& relative, const std::string& target);
    // Writes a file (parents included).
    void WriteFile(const std::string& path, const std::string& content);

    void AddStandardDevices();

    // The standard set, in walk order.
    static constexpr const char* kHub = "1-1";                 // hub, no printer interface
    static constexpr const char* kSinglePrinter = "1-1.2";     // 1a2b:3c4d, usb/lp0, "Acme" "Receipt 80" "SN0001"
    static constexpr const char* kCompositePrinter = "1-1.3";  // 0fe6:811e, HID if 00, printer if "0a" on usb/lp1,
                                                               // "Zed" "Label 58" "ZL-77"
    static constexpr const char* kNoSerialPrinter = "2-1";     // 28e9:0289, usb/lp2, "Tiny" "Ticket", no serial
    static constexpr const char* kNoProductDevice = "2-2";     // 1111:2222, usb/lp3, no product string
    static constexpr const char* kTwoPrinterDevice = "2-3";    // 4b43:3538, printer ifs 00 (usb/lp4) and 01
                                                               // (usb/lp5), "Duo" "Twin" "TW-2"
    // ttys: ttyS0 (UART, type "4"), ttyS1 (type "0", no UART), ttyUSB0 and ttyACM0
    // with devices, tty1 without a device.

private:
    TempDir dir;
    std::string root = dir.Path();
};
