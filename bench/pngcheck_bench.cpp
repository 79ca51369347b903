// The PNG inflate check alone beside stb_image's decode of the same file, and the
// size probe (header, check and decode) beside the decode: the 1152 x 864 photo of
// benchpictures.h as stb_image_write writes it and, when ImageMagick is installed, as
// ImageMagick writes it (zlib at its default level, adaptive filters).
#include "benchpictures.h"
#include "picturechecks.h"
#include "picturedecode.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>


namespace {

// Builds the ImageMagick copy of the photo once per process: the fixture's RGB dots go out as a
// binary PPM, convert-im6.q16 turns it into a PNG, and the PNG is read back; it is empty when
// ImageMagick is absent or the command fails.
const Bytes& MagickPng()
{
    static const Bytes png = [] {
        const Fixtures& f = Fx();
        if (!f.magick)
            return Bytes();
        const std::string ppm = f.dir + "/photo.ppm", png = f.dir + "/photo.png";
        Bytes file;
        // A P6 header, so 1152 x 864 gives "P6\n1152 864\n255\n", followed directly by three bytes
        // per dot.
        const std::string head = "P6\n" + std::to_string(f.big.width) + " " + std::to_string(f.big.height) + "\n255\n";
        file.assign(head.begin(), head.end());
        file.insert(file.end(), f.big.rgb.begin(), f.big.rgb.end());
        WriteFile(ppm, file);
        // Errors from the command are discarded; any nonzero exit status leaves the picture empty.
        const std::string command = "convert-im6.q16 " + ppm + " " + png + " 2>/dev/null";
        return std::system(command.c_str()) == 0 ? ReadFile(png) : Bytes();
    }();
    return png;
}

// The inflate check alone: PngForStb fills the stream that PngInflatesWithin then checks, and the
// && skips the inflate when the first step refuses the file.
bool Check(const Bytes& png)
{
    int bytesPerDot = 0;
    PngStream stream;
    return PngForStb(png.data(), png.size(), &bytesPerDot, &stream) && PngInflatesWithin(png.data(), stream);
}

// Header, check and decode for the size only; the size values themselves are dropped.
bool Probe(const Bytes& png)
{
    int bits = 0, w = 0, h = 0;
    return ImageSizeFromData(png.data(), png.size(), &bits, &w, &h);
}

using Step = bool (*)(const Bytes&);

void BM_Png(benchmark::State& state, Step step, const Bytes& (*file)())
{
    const Bytes& png = file();
    // An empty picture, such as the ImageMagick one without ImageMagick, skips the benchmark
    // instead of timing a refusal.
    if (png.empty()) {
        state.SkipWithError("no such picture");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(step(png));
}

const Bytes& StbPng() { return Fx().bigPng; }

BENCHMARK_CAPTURE(BM_Png, check_stbwrite, Check, StbPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Png, decode_stbwrite, StbDecodes, StbPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Png, probe_stbwrite, Probe, StbPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Png, check_magick, Check, MagickPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Png, decode_magick, StbDecodes, MagickPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Png, probe_magick, Probe, MagickPng)->Unit(benchmark::kMillisecond);

void Row(const char* name, const Bytes& png)
{
    if (png.empty()) {
        std::printf("  %-22s not made (convert-im6.q16 not installed)\n", name);
        return;
    }
    // In turns, so that a change in the machine's load falls on all three alike.
    std::vector<double> check, decode, probe;
    // Each run takes one sample of each step in turn.
    for (int i = 0; i < 15; ++i) {
        check.push_back(MedianMs([&] { Check(png); }, 1));
        decode.push_back(MedianMs([&] { StbDecodes(png); }, 1));
        probe.push_back(MedianMs([&] { Probe(png); }, 1));
    }
    for (auto* times : {&check, &decode, &probe})
        std::sort(times->begin(), times->end());
    // Index 7 of 15 sorted samples is the median, with seven on each side.
    const double c = check[7], d = decode[7], p = probe[7];
    // Both ratios are taken against the decode, so values under 1 are faster than it.
    std::printf("  %-22s %7zu bytes: check %.2f ms, decode %.2f ms (check %.2fx of it), probe %.2f ms (%.2fx)\n",
                name, png.size(), c, d, c / d, p, p / d);
}

void Report()
{
    const Fixtures& f = Fx();
    std::printf("\nPNG of the %dx%d photo (%s), median of 15 runs taken in turns:\n", f.big.width, f.big.height,
                f.magick ? "from ImageMagick" : "synthetic");
    Row("stb_image_write", f.bigPng);
    Row("ImageMagick", MagickPng());
    std::printf("Goal: the check well under a third of the decode, so that the whole road can stay within 1.5x.\n");
}

} // namespace

int main(int argc, char** argv) { return RunWithReport(argc, argv, Report); }
