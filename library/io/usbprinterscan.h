#pragma once
// Reads the USB devices from sysfs (SysfsRoot()/bus/usb/devices) and lists every
// printer-class interface (bInterfaceClass 07) with what its device tells about
// itself. The USB walk, the VID/PID enumerator, the path lookup and the
// product/serial open are all built on this one scan.
#include <cstdint>
#include <string>
#include <vector>

struct UsbPrinterInterface {
    std::string deviceName;     // sysfs name of the device, "1-1.2"
    std::string interfaceName;  // sysfs name of the interface, "1-1.2:1.0"
    int busNumber = 0;
    std::vector<int> portChain;  // "1-1.2" -> {1, 2}
    uint8_t deviceClass = 0;
    uint8_t deviceSubClass = 0;
    uint8_t deviceProtocol = 0;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int interfaceNumber = 0;  // bInterfaceNumber (hexadecimal in sysfs)
    // More than one interface: the interface number is part of the device's name.
    bool composite = false;
    bool hasManufacturer = false;
    bool hasProduct = false;
    bool hasSerial = false;
    std::string manufacturer;
    std::string product;
    std::string serial;
    // The usblp character device ("/dev/usb/lp0" under DevRoot()); empty when no
    // usblp driver is bound to the interface.
    std::string devNode;
};

// Every printer interface present, ordered by bus, port chain and interface
// number. Unreadable entries are skipped; an absent tree gives an empty list.
std::vector<UsbPrinterInterface> ScanUsbPrinterInterfaces();
