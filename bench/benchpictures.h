#pragma once
// The pictures the picture benchmarks share, made once per run in a temporary
// directory: a 1152 x 864 photo-like picture (ImageMagick's plasma when
// convert-im6.q16 is installed, else a synthetic one), its 576 x 432 reduction, each
// as JPEG (quality 90), PNG and 24-bit BMP, and a 576 x 800 text receipt; and the
// timing of single runs that their reports print.
#include <algorithm>
#include <chrono>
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
// The benchmarks, then the report, then the pictures removed: a picture benchmark's main.
int RunWithReport(int argc, char** argv, void (*report)());

bool HaveMagick();
// stb_image's decode of the file alone, as RGB (the yardstick of the picture roads).
bool StbDecodes(const Bytes& file);
void WriteFile(const std::string& path, const Bytes& bytes);
Bytes ReadFile(const std::string& path);

// The times of runs of fn in milliseconds, fastest first.
template <class Fn>
std::vector<double> TimesMs(Fn fn, int runs)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        fn();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

template <class Fn>
double MedianMs(Fn fn, int runs)
{
    return TimesMs(fn, runs)[size_t(runs / 2)];
}
