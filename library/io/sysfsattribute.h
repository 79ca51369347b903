#pragma once
// Reading one sysfs attribute file.
#include <string>

// The file's text with trailing line ends removed; false when it cannot be read.
// Attribute files are short; a bounded read keeps a strange file from growing a scan.
bool ReadSysfsAttribute(const std::string& path, std::string* out);
