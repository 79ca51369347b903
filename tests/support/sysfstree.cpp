/*
 * Builds a fake sysfs and /dev tree inside a TempDir and points the library's sysfs and dev roots
 * at it while the fixture lives. Each Add* call writes small text files shaped like kernel
 * attribute files and creates their parent directories on the way, so devices can be added in any
 * order after construction.
 */
#include "sysfstree.h"

#include "devicepaths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates each prefix of path that ends at a '/', then the path itself, so "/t/a/b" makes "/t",
// "/t/a" and "/t/a/b". Starting at 1 skips the empty prefix before a leading slash, and EEXIST is
// accepted so repeated calls are harmless.
void MakeDirs(const std::string& path)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                throw std::runtime_error("mkdir " + part);
        }
    }
}

// Everything before the last '/': "/t/sys/x/f" gives "/t/sys/x".
std::string Parent(const std::string& path) { return path.substr(0, path.rfind('/')); }

} // namespace

SysfsTree::SysfsTree()
{
    // root is already set here because dir is declared before it; the base directories are made
    // before the roots are redirected.
    MakeDirs(root + "/sys/bus/usb/devices");
    MakeDirs(root + "/sys/class/tty");
    MakeDirs(root + "/dev");
    SetSysfsRootForTest(root + "/sys");
    SetDevRootForTest(root + "/dev");
}

SysfsTree::~SysfsTree()
{
    // Runs before the TempDir member is destroyed, so the roots are handed empty paths before the
    // tree is removed.
    SetSysfsRootForTest("");
    SetDevRootForTest("");
}

void SysfsTree::WriteFile(const std::string& path, const std::string& content)
{
    MakeDirs(Parent(path));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("write " + path);
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

void SysfsTree::AddUsbDevice(const Device& d)
{
    const std::string dir = SysPath("bus/usb/devices/" + d.name);
    WriteFile(dir + "/idVendor", d.idVendor + "\n");
    WriteFile(dir + "/idProduct", d.idProduct + "\n");
    WriteFile(dir + "/bDeviceClass", d.deviceClass + "\n");
    WriteFile(dir + "/bDeviceSubClass", "00\n");
    WriteFile(dir + "/bDeviceProtocol", "00\n");
    // The count is padded to two characters, so 1 is written " 1\n" and 12 "12\n".
    WriteFile(dir + "/bNumInterfaces", (d.numInterfaces < 10 ? " " : "") + std::to_string(d.numInterfaces) + "\n");
    if (d.manufacturer)
        WriteFile(dir + "/manufacturer", std::string(d.manufacturer) + "\n");
    if (d.product)
        WriteFile(dir + "/product", std::string(d.product) + "\n");
    if (d.serial)
        WriteFile(dir + "/serial", std::string(d.serial) + "\n");
}

void SysfsTree::AddUsbInterface(const std::string& device, int configIndex, const std::string& numberHex,
                                const std::string& classHex, int usblpMinor)
{
    // The directory name uses the decimal interface number while bInterfaceNumber keeps the hex
    // text: "0a" gives directory "1-1.3:1.10" holding a file with "0a".
    int number = int(std::strtol(numberHex.c_str(), nullptr, 16));
    const std::string name = device + ":" + std::to_string(configIndex) + "." + std::to_string(number);
    const std::string dir = SysPath("bus/usb/devices/" + name);
    WriteFile(dir + "/bInterfaceNumber", numberHex + "\n");
    WriteFile(dir + "/bInterfaceClass", classHex + "\n");
    WriteFile(dir + "/bInterfaceSubClass", "01\n");
    WriteFile(dir + "/bInterfaceProtocol", "02\n");
    // A non-negative minor adds usbmisc/lp<minor> with major 180; minor 1 writes "180:1" and
    // DEVNAME=usb/lp1.
    if (usblpMinor >= 0) {
        const std::string lp = "lp" + std::to_string(usblpMinor);
        WriteFile(dir + "/usbmisc/" + lp + "/uevent",
                  "MAJOR=180\nMINOR=" + std::to_string(usblpMinor) + "\nDEVNAME=usb/" + lp + "\n");
        WriteFile(dir + "/usbmisc/" + lp + "/dev", "180:" + std::to_string(usblpMinor) + "\n");
    }
}

void SysfsTree::AddTty(const std::string& name, bool hasDevice, const std::string& type)
{
    const std::string dir = SysPath("class/tty/" + name);
    MakeDirs(dir);
    WriteFile(dir + "/dev", "4:64\n");
    if (hasDevice)
        MakeDirs(dir + "/device");
    if (!type.empty())
        WriteFile(dir + "/type", type + "\n");
}

std::string SysfsTree::MakeFifo(const std::string& relative)
{
    const std::string path = DevPath(relative);
    MakeDirs(Parent(path));
    // EEXIST is accepted, so asking for the same FIFO twice returns its path again.
    if (mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST)
        throw std::runtime_error("mkfifo " + path);
    return path;
}

std::string SysfsTree::LinkDevNode(const std::string& relative, const std::string& target)
{
    const std::string path = DevPath(relative);
    MakeDirs(Parent(path));
    // Any existing entry is removed first so the link can be replaced; a failing unlink when
    // nothing is there is ignored.
    unlink(path.c_str());
    if (symlink(target.c_str(), path.c_str()) != 0)
        throw std::runtime_error("symlink " + path);
    return path;
}

void SysfsTree::AddStandardDevices()
{
    AddUsbDevice({kHub, "1d6b", "0002", "09", 1, "Linux Foundation", "Hub", nullptr});
    AddUsbInterface(kHub, 1, "00", "09");

    AddUsbDevice({kSinglePrinter, "1a2b", "3c4d", "00", 1, "Acme", "Receipt 80", "SN0001"});
    AddUsbInterface(kSinglePrinter, 1, "00", "07", 0);

    AddUsbDevice({kCompositePrinter, "0fe6", "811e", "00", 2, "Zed", "Label 58", "ZL-77"});
    AddUsbInterface(kCompositePrinter, 1, "00", "03");
    // The composite's printer interface is numbered "0a", so it lands at "1-1.3:1.10" beside its
    // HID interface at "1-1.3:1.0".
    AddUsbInterface(kCompositePrinter, 1, "0a", "07", 1);

    AddUsbDevice({kNoSerialPrinter, "28e9", "0289", "00", 1, "Tiny", "Ticket", nullptr});
    AddUsbInterface(kNoSerialPrinter, 1, "00", "07", 2);

    AddUsbDevice({kNoProductDevice, "1111", "2222", "00", 1, "Anon", nullptr, "X1"});
    AddUsbInterface(kNoProductDevice, 1, "00", "07", 3);

    AddUsbDevice({kTwoPrinterDevice, "4b43", "3538", "00", 2, "Duo", "Twin", "TW-2"});
    AddUsbInterface(kTwoPrinterDevice, 1, "00", "07", 4);
    AddUsbInterface(kTwoPrinterDevice, 1, "01", "07", 5);

    AddTty("ttyS0", true, "4");
    AddTty("ttyS1", true, "0");
    AddTty("ttyUSB0", true);
    AddTty("ttyACM0", true);
    AddTty("tty1", false);
}
