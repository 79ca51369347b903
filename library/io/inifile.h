#pragma once
// The library's own small ini files: "[section]" lines and "key=value" lines;
// section and key names compare without regard to ASCII case.
#include <cstddef>
#include <string>

// Copies the value into out (outSize bytes with the terminating zero) and returns
// true. When the file, section or key is missing or the value does not fit, copies
// defaultValue instead (an empty text when that does not fit either) and returns false.
bool IniReadString(const char* path, const char* section, const char* key, const char* defaultValue, char* out,
                   size_t outSize);

// Sets key to value in section (a null value removes the key), rewriting the file
// through a temporary file and rename under an exclusive lock (on path + ".lock"),
// so concurrent writers lose nothing. Refuses (false, file untouched) a section or key that is empty or
// holds CR, LF, '=', ']' (section) or starts with '[' or ';', or a value holding CR or LF.
bool IniWriteString(const char* path, const char* section, const char* key, const char* value);

// The library's ini file: <temp folder "quillomat">/quillomat.ini, created when
// missing. False (and no ini is used) when the folder cannot be had safely.
bool GetLibraryIniPath(std::string* path);
