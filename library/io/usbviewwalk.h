#pragma once
// The USB device walk: one record per USB printer interface that has a device
// node, with the descriptor fields and strings of its device, in walk order (bus,
// port chain, interface). What the walk finds is described on the debug output.
#include <cstdint>

struct UsbDeviceRecord {
    uint8_t deviceClass;
    uint8_t deviceSubClass;
    uint8_t deviceProtocol;
    uint16_t vendorId;
    uint16_t productId;
    char manufacturer[256];  // empty when the device has none
    char product[256];
    char serialNumber[256];  // empty when the device has none
    char driverKey[256];     // the device's sysfs name ("1-1.2")
    char devicePath[260];    // the interface's usblp node ("/dev/usb/lp0")
    // The interface number when the device is composite (several interfaces),
    // otherwise -1: only then does the number belong to the device's name.
    int interfaceNumber;
};

struct UsbDeviceList {
    UsbDeviceRecord* records;  // capacity records, owned by whoever made the list
    uint32_t capacity;
    uint32_t count;
};

// Zero-fills the list's records and fills at most capacity of them. A device
// without a product string, or an interface without a usblp node, gives no record;
// a path or string that does not fit its field is not stored cut: strings are cut
// at a character boundary, a record whose path does not fit is left out.
void UsbViewWalk(UsbDeviceList* list);

// One debug line: "[vqusbview]" and the text (at most 1023 bytes in all). The text
// is data, never a format.
void UsbViewPrint(const char* text);
