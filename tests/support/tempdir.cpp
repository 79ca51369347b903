/*
 * Makes a unique directory under /tmp and removes it depth-first on destruction; the helpers read
 * or write a whole file in one call.
 */
#include "tempdir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <stdexcept>

namespace {
// Returning 0 keeps the walk going after a failed removal; FTW_DEPTH visits children before their
// directory, so each directory is empty when removed.
int RemoveEntry(const char* path, const struct stat*, int, FTW*)
{
    remove(path);
    return 0;
}
} // namespace

TempDir::TempDir()
{
    char pattern[] = "/tmp/quillomat-test-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp");
    path = pattern;
}

TempDir::~TempDir() { nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }

std::string ReadFileText(const std::string& path)
{
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        text.append(buffer, n);
    std::fclose(f);
    return text;
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
