/*
 * Builds the lists of serial, parallel and USB printer device paths. It reads sysfs directories
 * under the configurable roots, sorts the names naturally and maps each name to a path under the
 * /dev root. The Enum functions hand each list to the list builder, which gives an empty list when
 * building it throws.
 */
#include "portenumeration.h"

#include "devicepaths.h"
#include "listbuilder.h"
#include "sysfsattribute.h"
#include "usbprinterscan.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> DirectoryNames(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A directory that cannot be opened or read gives the names collected so far, possibly none,
    // instead of an error.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Sorted so that ttyS2 comes before ttyS10, whatever order the directory gives.
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link counts as present even when its target
    // is gone.
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// First line of a small sysfs attribute, blanks trimmed; false when unreadable.
bool ReadAttribute(const std::string& path, std::string* value)
{
    std::string text;
    if (!ReadSysfsAttribute(path, &text))
        return false;
    std::string line = text.substr(0, text.find('\n'));
    size_t b = line.find_first_not_of(" \t\r\n");
    size_t e = line.find_last_not_of(" \t\r\n");
    *value = b == std::string::npos ? std::string() : line.substr(b, e - b + 1);
    return true;
}

bool IsSerialPort(const std::string& ttyDir, const std::string& name)
{
    if (!Exists(ttyDir + "/device"))
        return false;
    // Only ttyS names need the UART type check; any other tty with a device entry is taken as it
    // is.
    if (name.compare(0, 4, "ttyS") != 0)
        return true;
    std::string type;
    if (!ReadAttribute(ttyDir + "/type", &type) || type.empty())
        return false;
    char* end = nullptr;
    long value = std::strtol(type.c_str(), &end, 10);
    // A type of "0" or one that is not a number gives false, and "4" gives true.
    return end != type.c_str() && value != 0;
}

bool IsLpName(const std::string& name)
{
    // Accepts "lp0" and "lp12" but rejects "lp" and "lpx".
    return name.size() > 2 && name.compare(0, 2, "lp") == 0 &&
           std::all_of(name.begin() + 2, name.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

bool NaturalLess(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        unsigned char ca = a[i], cb = b[j];
        // Digit runs compare as numbers: leading zeros are skipped, then the shorter run is
        // smaller, then equal-length runs compare as text. So "ttyS2" < "ttyS10", and "a7" ties
        // with "a07" at this step.
        if (std::isdigit(ca) && std::isdigit(cb)) {
            size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0')
                ++si;
            while (sj < b.size() && b[sj] == '0')
                ++sj;
            size_t ei = si, ej = sj;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            if (ei - si != ej - sj)
                return ei - si < ej - sj;
            int c = a.compare(si, ei - si, b, sj, ej - sj);
            if (c != 0)
                return c < 0;
            i = ei;
            j = ej;
            continue;
        }
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // A longer remaining tail sorts later. Equal tails fall back to plain comparison, so "a07"
    // still orders before "a7".
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    return a < b;
}

std::vector<std::string> ComPortPaths()
{
    std::vector<std::string> paths;
    std::string classDir = SysfsPath("class/tty");
    // Each path comes from the name alone; the node under the /dev root is not looked at.
    for (const std::string& name : DirectoryNames(classDir))
        if (IsSerialPort(classDir + "/" + name, name))
            paths.push_back(DevPath(name));
    return paths;
}

std::vector<std::string> LptPortPaths()
{
    std::vector<std::string> paths;
    for (const std::string& name : DirectoryNames(SysfsPath("class/printer")))
        if (IsLpName(name))
            paths.push_back(DevPath(name));
    return paths;
}

std::vector<std::string> UsbPrinterPaths()
{
    std::vector<std::string> paths;
    for (const UsbPrinterInterface& i : ScanUsbPrinterInterfaces())
        if (!i.devNode.empty())
            paths.push_back(i.devNode);
    return paths;
}

int EnumComPorts(char* buffer, unsigned size, unsigned* needed)
{
    // FillListFrom catches any exception from the walk and returns an empty, terminated list
    // instead.
    return FillListFrom(ComPortPaths, buffer, size, needed);
}

int EnumLptPorts(char* buffer, unsigned size, unsigned* needed)
{
    return FillListFrom(LptPortPaths, buffer, size, needed);
}

int EnumUsbPrinterPaths(char* buffer, unsigned size, unsigned* needed)
{
    return FillListFrom(UsbPrinterPaths, buffer, size, needed);
}
