/*
 * Decides whether a device node path still belongs to the USB printer a port name describes. The
 * name is first parsed as a VID/PID text. Only the scanned printer interfaces whose usblp node
 * equals the path are compared: by IDs when the name parsed, otherwise by the product/serial
 * rules.
 */
#include "usbpathcheck.h"

#include "usbprinterscan.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct VidPidName {
    int vendorId = -1;
    int productId = -1;
    int interfaceNumber = -1; // -1: the name carries none
};

// Needs the prefix at pos, then 0x or 0X, then exactly four hex digits, so "VID:0x04b8" stores
// 0x04B8. On false, out is left untouched.
bool HexField(const std::string& text, size_t pos, const char* prefix, int* out)
{
    const size_t n = std::strlen(prefix);
    if (text.compare(pos, n, prefix) != 0)
        return false;
    pos += n;
    if (text.size() < pos + 6 || text[pos] != '0' || (text[pos + 1] != 'x' && text[pos + 1] != 'X'))
        return false;
    int value = 0;
    for (size_t i = pos + 2; i < pos + 6; ++i) {
        char c = text[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0)
            return false;
        value = value * 16 + d;
    }
    *out = value;
    return true;
}

bool ParseVidPid(const std::string& text, VidPidName* out)
{
    // 21 characters is the VID and PID part alone (ten characters each around a comma at index
    // 10); 27 adds ",MI:" and two decimal digits.
    if (text.size() != 21 && text.size() != 27)
        return false;
    if (!HexField(text, 0, "VID:", &out->vendorId) || text[10] != ',' || !HexField(text, 11, "PID:", &out->productId))
        return false;
    if (text.size() == 21)
        return true;
    if (text.compare(21, 4, ",MI:") != 0 || !isdigit(static_cast<unsigned char>(text[25])) ||
        !isdigit(static_cast<unsigned char>(text[26])))
        return false;
    out->interfaceNumber = (text[25] - '0') * 10 + (text[26] - '0');
    return true;
}

// The same two rules the product/serial open applies: the whole text, or a
// non-empty product followed in the name by the backslash.
bool ProductSerialFits(const UsbPrinterInterface& p, const std::string& name)
{
    // The expected text mirrors the port name: product, a backslash, the serial, and for a
    // composite device the interface number, as in ",MI:01".
    std::string text = p.product + "\\" + p.serial;
    if (p.composite) {
        char mi[16];
        std::snprintf(mi, sizeof mi, ",MI:%02d", p.interfaceNumber);
        text += mi;
    }
    if (text == name)
        return true;
    const size_t n = p.product.size();
    return n > 0 && name.size() > n && name.compare(0, n, p.product) == 0 && name[n] == '\\';
}

} // namespace

bool UsbPathShowsName(const char* name, const char* path)
{
    if (!name || !path || !*name || !*path)
        return false;
    const std::string wanted = name;
    VidPidName ids;
    const bool byIds = ParseVidPid(wanted, &ids);
    for (const UsbPrinterInterface& p : ScanUsbPrinterInterfaces()) {
        if (p.devNode.empty() || p.devNode != path)
            continue;
        if (byIds) {
            if (p.vendorId != ids.vendorId || p.productId != ids.productId)
                continue;
            // An ID name without ",MI:" accepts any printer interface of the device; with one, the
            // device must be composite and the interface number must match.
            if (ids.interfaceNumber >= 0 && (!p.composite || p.interfaceNumber != ids.interfaceNumber))
                continue;
            return true;
        }
        if (ProductSerialFits(p, wanted))
            return true;
    }
    return false;
}
