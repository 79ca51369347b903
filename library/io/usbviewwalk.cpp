/*
 * Walks the printer interfaces from ScanUsbPrinterInterfaces, logging what it finds and filling a
 * caller-supplied array of fixed-size records. A device's header lines are printed only when its
 * name differs from the previous interface's, so this relies on the sorted scan keeping a device's
 * interfaces together. Each usblp path is logged as well. Afterwards every stored record is
 * printed in full through UsbViewPrint.
 */
#include "usbviewwalk.h"

#include "debugoutput.h"
#include "usbprinterscan.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Copies at most size - 1 bytes, backing off to the start of a UTF-8 character
// so a long device string is never cut inside one.
void CopyText(char* field, size_t size, const std::string& text)
{
    size_t n = text.size();
    // Example: with size 256 and a 300-byte string, n starts at 255. If byte 255 is a continuation
    // byte (10xxxxxx), n backs off to that character's lead byte, so the whole split character is
    // left out.
    if (n > size - 1) {
        n = size - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

void PrintLine(const char* label, const std::string& value)
{
    std::string line = label;
    line += value;
    UsbViewPrint(line.c_str());
}

void PrintRecord(const UsbDeviceRecord& r)
{
    char line[64];
    std::snprintf(line, sizeof line, "bDeviceClass %d\r\n", r.deviceClass);
    UsbViewPrint(line);
    std::snprintf(line, sizeof line, "bDeviceSubClass %d\r\n", r.deviceSubClass);
    UsbViewPrint(line);
    std::snprintf(line, sizeof line, "bDeviceProtocol %d\r\n", r.deviceProtocol);
    UsbViewPrint(line);
    std::snprintf(line, sizeof line, "idVendor %d\r\n", r.vendorId);
    UsbViewPrint(line);
    std::snprintf(line, sizeof line, "idProduct %d\r\n", r.productId);
    UsbViewPrint(line);
    PrintLine("szManufacturer ", std::string(r.manufacturer) + "\r\n");
    PrintLine("szProduct ", std::string(r.product) + "\r\n");
    PrintLine("szSerialNumber ", std::string(r.serialNumber) + "\r\n");
    PrintLine("szDriverKey ", std::string(r.driverKey) + "\r\n");
    PrintLine("szDevicePath ", std::string(r.devicePath) + "\r\n");
    UsbViewPrint("\r\n");
}

} // namespace

void UsbViewPrint(const char* text)
{
    std::string line = "[vqusbview]";
    if (text)
        line += text;
    // The cap counts the 11-byte tag, so at most 1012 bytes of the text survive.
    if (line.size() > 1023)
        line.resize(1023);
    DebugOutput(line.c_str());
}

void UsbViewWalk(UsbDeviceList* list)
{
    if (!list)
        return;
    list->count = 0;
    // A null records pointer counts as zero capacity, so nothing is cleared or stored and only log
    // lines are produced.
    if (!list->records)
        list->capacity = 0;
    if (list->capacity)
        std::memset(list->records, 0, sizeof(UsbDeviceRecord) * list->capacity);

    std::string lastDevice;
    for (const UsbPrinterInterface& item : ScanUsbPrinterInterfaces()) {
        if (item.deviceName != lastDevice) {
            lastDevice = item.deviceName;
            PrintLine("Device ", item.deviceName);
            if (item.hasManufacturer)
                PrintLine("Manufacturer ", item.manufacturer);
            if (item.hasProduct)
                PrintLine("Product ", item.product);
            if (item.hasSerial)
                PrintLine("SerialNumber ", item.serial);
        }
        if (!item.devNode.empty())
            PrintLine("Path ", item.devNode);
        // Interfaces without a product string or a usblp node are still logged above, but they
        // give no record.
        if (!item.hasProduct || item.devNode.empty())
            continue;
        if (item.devNode.size() > sizeof(UsbDeviceRecord::devicePath) - 1 ||
            item.deviceName.size() > sizeof(UsbDeviceRecord::driverKey) - 1)
            continue;
        // When the array is full the loop keeps going, so the remaining interfaces are still
        // logged.
        if (list->count >= list->capacity)
            continue;
        UsbDeviceRecord& r = list->records[list->count];
        r.deviceClass = item.deviceClass;
        r.deviceSubClass = item.deviceSubClass;
        r.deviceProtocol = item.deviceProtocol;
        r.vendorId = item.vendorId;
        r.productId = item.productId;
        CopyText(r.manufacturer, sizeof r.manufacturer, item.manufacturer);
        CopyText(r.product, sizeof r.product, item.product);
        CopyText(r.serialNumber, sizeof r.serialNumber, item.serial);
        CopyText(r.driverKey, sizeof r.driverKey, item.deviceName);
        CopyText(r.devicePath, sizeof r.devicePath, item.devNode);
        r.interfaceNumber = item.composite ? item.interfaceNumber : -1;
        ++list->count;
    }

    for (uint32_t i = 0; i < list->count; ++i)
        PrintRecord(list->records[i]);
}
