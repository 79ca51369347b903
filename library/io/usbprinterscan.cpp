/*
 * Builds the list of USB printer interfaces from sysfs. ScanUsbPrinterInterfaces walks the
 * bus/usb/devices entries and keeps those named like interfaces whose bInterfaceClass reads 07.
 * For each, ReadDevice reads the owning device and FindUsblpNode looks for the interface's usblp
 * node. Numbers come through ReadNumber and listings through ListDirectory. The result is sorted
 * by bus, port chain and interface number.
 */
#include "usbprinterscan.h"

#include "devicepaths.h"
#include "sysfsattribute.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <tuple>

namespace {

bool ReadNumber(const std::string& path, int base, long* value)
{
    std::string text;
    if (!ReadSysfsAttribute(path, &text))
        return false;
    // An empty or all-blank attribute is refused. Negative values and overflow (errno set) are
    // refused too, so a true result always gives zero or more. Any text after the digits is
    // ignored.
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    const char* begin = text.c_str() + start;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, base);
    if (end == begin || errno != 0 || v < 0)
        return false;
    *value = v;
    return true;
}

std::vector<std::string> ListDirectory(const std::string& path)
{
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    // Sorting makes the result independent of readdir order.
    std::sort(names.begin(), names.end());
    return names;
}

// "1-1.2" -> bus 1, ports {1, 2}. Root hubs ("usb1") and anything else do not parse.
bool ParseDeviceName(const std::string& name, int* bus, std::vector<int>* ports)
{
    size_t dash = name.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 >= name.size())
        return false;
    for (size_t i = 0; i < dash; ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    *bus = std::atoi(name.substr(0, dash).c_str());
    ports->clear();
    int value = -1;
    // The loop runs one step past the end and treats that step as '.', so the last port number is
    // pushed like the others. "1-1." and "1-1..2" fail because each dot needs digits before it.
    for (size_t i = dash + 1; i <= name.size(); ++i) {
        char c = i < name.size() ? name[i] : '.';
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            // Capping each port number at 1000 keeps a long digit run from overflowing value.
            if (value > 1000)
                return false;
        } else if (c == '.' && value >= 0) {
            ports->push_back(value);
            value = -1;
        } else {
            return false;
        }
    }
    return true;
}

// "DEVNAME=usb/lp0" from the class device's uevent; the entry's name when absent.
std::string FindUsblpNode(const std::string& interfaceDir)
{
    // Only entries beginning with "lp" are considered, and the first one giving an acceptable path
    // wins.
    for (const std::string& entry : ListDirectory(interfaceDir + "/usbmisc")) {
        if (entry.compare(0, 2, "lp") != 0)
            continue;
        std::string relative = "usb/" + entry;
        std::string uevent;
        if (ReadSysfsAttribute(interfaceDir + "/usbmisc/" + entry + "/uevent", &uevent)) {
            size_t pos = 0;
            while (pos < uevent.size()) {
                size_t end = uevent.find('\n', pos);
                if (end == std::string::npos)
                    end = uevent.size();
                std::string line = uevent.substr(pos, end - pos);
                // When several DEVNAME lines appear, the last one wins.
                if (line.compare(0, 8, "DEVNAME=") == 0)
                    relative = line.substr(8);
                pos = end + 1;
            }
        }
        // The node must stay under the /dev root.
        if (relative.empty() || relative[0] == '/' || relative.find("..") != std::string::npos)
            continue;
        return DevPath(relative);
    }
    return std::string();
}

struct DeviceInfo {
    bool valid = false;
    UsbPrinterInterface base;
};

DeviceInfo ReadDevice(const std::string& devicesDir, const std::string& name)
{
    DeviceInfo info;
    UsbPrinterInterface& d = info.base;
    if (!ParseDeviceName(name, &d.busNumber, &d.portChain))
        return info;
    std::string dir = devicesDir + "/" + name;
    long vendor = 0, product = 0;
    // The device is dropped unless both IDs read and fit in 16 bits. The class fields and strings
    // below are optional and keep their defaults or empty text when they cannot be read.
    if (!ReadNumber(dir + "/idVendor", 16, &vendor) || !ReadNumber(dir + "/idProduct", 16, &product) ||
        vendor > 0xFFFF || product > 0xFFFF)
        return info;
    d.deviceName = name;
    d.vendorId = uint16_t(vendor);
    d.productId = uint16_t(product);
    long v = 0;
    if (ReadNumber(dir + "/bDeviceClass", 16, &v))
        d.deviceClass = uint8_t(v);
    if (ReadNumber(dir + "/bDeviceSubClass", 16, &v))
        d.deviceSubClass = uint8_t(v);
    if (ReadNumber(dir + "/bDeviceProtocol", 16, &v))
        d.deviceProtocol = uint8_t(v);
    long interfaces = 1;
    // bNumInterfaces is read as decimal, unlike the hexadecimal fields. When it cannot be read,
    // composite stays false.
    if (ReadNumber(dir + "/bNumInterfaces", 10, &interfaces))
        d.composite = interfaces > 1;
    d.hasManufacturer = ReadSysfsAttribute(dir + "/manufacturer", &d.manufacturer);
    d.hasProduct = ReadSysfsAttribute(dir + "/product", &d.product);
    d.hasSerial = ReadSysfsAttribute(dir + "/serial", &d.serial);
    info.valid = true;
    return info;
}

} // namespace

std::vector<UsbPrinterInterface> ScanUsbPrinterInterfaces()
{
    std::vector<UsbPrinterInterface> result;
    const std::string devicesDir = SysfsPath("bus/usb/devices");
    const std::vector<std::string> names = ListDirectory(devicesDir);
    for (const std::string& ifName : names) {
        // Interfaces are named "<device>:<configuration>.<interface>".
        size_t colon = ifName.find(':');
        if (colon == std::string::npos)
            continue;
        std::string ifDir = devicesDir + "/" + ifName;
        long ifClass = 0, ifNumber = 0;
        if (!ReadNumber(ifDir + "/bInterfaceClass", 16, &ifClass) || ifClass != 0x07)
            continue;
        if (!ReadNumber(ifDir + "/bInterfaceNumber", 16, &ifNumber) || ifNumber > 0xFF)
            continue;
        // The device part is the text before the colon, "1-1.2" for "1-1.2:1.0", and it is read
        // again for each of its interfaces. An interface whose device name does not parse or lacks
        // IDs is skipped.
        DeviceInfo device = ReadDevice(devicesDir, ifName.substr(0, colon));
        if (!device.valid)
            continue;
        UsbPrinterInterface item = device.base;
        item.interfaceName = ifName;
        item.interfaceNumber = int(ifNumber);
        item.devNode = FindUsblpNode(ifDir);
        result.push_back(std::move(item));
    }
    // stable_sort keeps the sorted name order among entries with equal keys.
    std::stable_sort(result.begin(), result.end(), [](const UsbPrinterInterface& a, const UsbPrinterInterface& b) {
        return std::tie(a.busNumber, a.portChain, a.interfaceNumber) <
               std::tie(b.busNumber, b.portChain, b.interfaceNumber);
    });
    return result;
}
