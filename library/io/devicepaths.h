#pragma once
// Where the library looks for devices: the sysfs root ("/sys") and the /dev root
// ("/dev"). Tests point them at a fixture tree; nothing else may move them (outside
// input must not decide which device is opened).
#include <string>

std::string SysfsRoot();
std::string DevRoot();
// Joins a root and a relative path ("bus/usb/devices") with one slash.
std::string SysfsPath(const std::string& relative);
std::string DevPath(const std::string& relative);

// Test seams; an empty string restores the default.
void SetSysfsRootForTest(const std::string& root);
void SetDevRootForTest(const std::string& root);
