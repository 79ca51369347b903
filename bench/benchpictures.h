#pragma once
// The pictures the picture benchmarks share, made once per run in a temporary
// directory: a 1152 x 864 photo-like picture (ImageMagick's plasma when
// convert-im6.q16 is installed, else a synthetic one), its 576 x 432 reduction, each
// as JPEG (quality 90), PNG and 24-bit BMP, and a 576 x 800 text receipt.
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

struct Picture {
    int width = 0, height = 0;
    Bytes rgb;
};

struct Fixtures {
    std::string dir;
    bool magick = false;
    Picture big, small, receipt;
    Bytes bigJpeg, bigPng, bigBmp, smallJpeg, smallPng, smallBmp;
};

// Made on the first call.
Fixtures& Fx();
// Removes the directory of the pictures.
void RemoveFixtures();

bool HaveMagick();
void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);
