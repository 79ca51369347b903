#pragma once
// A temporary directory for one test, removed with everything in it at the end.
#include "hexbytes.h"

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return path; }
    std::string operator/(const std::string& relative) const { return path + "/" + relative; }

private:
    std::string path;
};

// The whole content of a file ("" when it cannot be read).
std::string ReadFileText(const std::string& path);
// The bytes as the whole content of a file, made or emptied first.
void WriteFileBytes(const std::string& path, const Bytes& bytes);
