#pragma once
// Pictures and oracles shared by the imaging tests: heap blocks, noise and photo-like
// rasters, and JBIG-KIT's own command-line coder (jbigkit-bin) as the reference.
#include "hexbytes.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};
using Block = std::unique_ptr<unsigned char, FreeDeleter>;

// The bytes of a malloc block, which is freed; empty for null. The length is read
// after the call that fills it.
inline Bytes TakeBlock(unsigned char* block, const size_t& length)
{
    Block owned(block);
    return block ? Bytes(block, block + length) : Bytes();
}

inline Bytes NoiseBits(int bytesPerRow, int rows, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bits(size_t(bytesPerRow) * size_t(rows));
    for (unsigned char& b : bits)
        b = static_cast<unsigned char>(random());
    return bits;
}

// A smooth grey picture with some texture, like a photograph.
inline Bytes PhotoGrey(int width, int height)
{
    Bytes grey(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double v = 128 + 80 * std::sin(x / 37.0) * std::cos(y / 23.0) + 40 * std::sin((x + 2 * y) / 11.0);
            grey[size_t(y) * size_t(width) + size_t(x)] = static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    return grey;
}

inline Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Rows of (width + 7) / 8 bytes taken from rows of bytesPerRow bytes, bits past the
// width cleared.
inline Bytes PackedRows(int bytesPerRow, int width, int rows, const unsigned char* bits)
{
    Bytes packed;
    const size_t line = (size_t(width) + 7) / 8;
    for (int y = 0; y < rows; ++y) {
        packed.insert(packed.end(), bits + size_t(y) * size_t(bytesPerRow),
                      bits + size_t(y) * size_t(bytesPerRow) + line);
        if (width % 8)
            packed.back() &= static_cast<unsigned char>(0xFF00 >> (width % 8));
    }
    return packed;
}

// A P4 file of those rows.
inline Bytes PbmOf(int bytesPerRow, int width, int rows, const unsigned char* bits)
{
    const std::string head = "P4\n" + std::to_string(width) + " " + std::to_string(rows) + "\n";
    Bytes pbm(head.begin(), head.end());
    Bytes body = PackedRows(bytesPerRow, width, rows, bits);
    pbm.insert(pbm.end(), body.begin(), body.end());
    return pbm;
}

// pbmtojbg85 with the library's options: no option bits, stripes of 128, MX 127.
inline Bytes EncodeReference(int bytesPerRow, int width, int rows, const unsigned char* bits)
{
    TempDir dir;
    WriteFileBytes(dir / "in.pbm", PbmOf(bytesPerRow, width, rows, bits));
    const std::string command = "pbmtojbg85 -p 0 -m 127 -s 128 " + (dir / "in.pbm") + " " + (dir / "out.jbg");
    EXPECT_EQ(std::system(command.c_str()), 0) << command << " (jbigkit-bin)";
    return ReadFileBytes(dir / "out.jbg");
}

// jbgtopbm85 of a stream: the rows of the P4 file it writes (after "P4", width, height).
inline Bytes DecodeReference(const Bytes& stream)
{
    TempDir dir;
    WriteFileBytes(dir / "in.jbg", stream);
    const std::string command = "jbgtopbm85 " + (dir / "in.jbg") + " " + (dir / "out.pbm") + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command << " (jbigkit-bin)";
    Bytes pbm = ReadFileBytes(dir / "out.pbm");
    size_t at = 0;
    for (int field = 0; field < 3; ++field) {
        while (at < pbm.size() && std::isspace(pbm[at]))
            ++at;
        while (at < pbm.size() && !std::isspace(pbm[at]))
            ++at;
    }
    return at < pbm.size() ? Bytes(pbm.begin() + long(at) + 1, pbm.end()) : Bytes();
}
