#pragma once
// The device ports that can be opened, in the library's list format (see
// ListBuilder), read from sysfs under SysfsRoot(); names are paths under DevRoot().
#include <string>
#include <vector>

// Serial ports: "/dev/<name>" for every tty with a device behind it; a ttyS* port
// only when its UART type is not 0 (the kernel keeps unused 8250 slots).
int EnumComPorts(char* buffer, unsigned size, unsigned* needed);
// Parallel ports: "/dev/lpN" for every port the lp driver holds.
int EnumLptPorts(char* buffer, unsigned size, unsigned* needed);

// USB printers: the usblp device ("/dev/usb/lp0") of every USB printer interface
// that has one, in the order of the USB scan.
int EnumUsbPrinterPaths(char* buffer, unsigned size, unsigned* needed);

std::vector<std::string> ComPortPaths();
std::vector<std::string> LptPortPaths();
std::vector<std::string> UsbPrinterPaths();

// Orders "ttyS2" before "ttyS10".
bool NaturalLess(const std::string& a, const std::string& b);
