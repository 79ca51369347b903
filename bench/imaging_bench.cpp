// Pictures to raster commands: a photo at its own size and scaled, against ImageMagick 6
// single-threaded doing the same grey + ordered dither; bytes on the wire of GS v 0,
// run-length rows and JBIG bands; the cost of JBIG bands against one coder pass.
//
// The pictures are those of benchpictures.h. ImageMagick is needed only here; without
// it the peers are skipped.
#include "benchpictures.h"
#include "jbigcodec.h"
#include "monobitmap.h"
#include "picturedecode.h"
#include "rastercommands.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

namespace {

// Picture bytes -> MonoBitmap (ordered dither) -> GS v 0 bands of 24 rows.
size_t PrintPath(const Bytes& file, int width, int height)
{
    // total receives the bitmap size and is not used; length is the result and stays 0 when
    // decoding fails.
    size_t total = 0, length = 0;
    int bpr = 0;
    // The same call serves the own-size files and the 1152 x 864 JPEG: all are asked for 576 x
    // 432, so any scaling happens inside ImageDataToMonoBitmap.
    unsigned char* bits =
        ImageDataToMonoBitmap(file.data(), file.size(), width, height, BinarizeMethod::ORDERED_DITHER, &total, &bpr);
    // Bands of 24 rows; when decoding fails, no command is built.
    unsigned char* command = bits ? BuildRasterGSv0(bpr, height, bits, 24, &length) : nullptr;
    // Both buffers are freed on every call, so only the byte count leaves.
    free(bits);
    free(command);
    return length;
}

// file is a function rather than a pointer so that Fx() runs when the benchmark runs, not during
// static registration, before RunWithReport has built the fixtures.
void BM_OwnSize(benchmark::State& state, const Bytes* (*file)())
{
    const Bytes& bytes = *file();
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintPath(bytes, 576, 432));
}
// A captureless lambda converts to the function pointer BM_OwnSize expects.
BENCHMARK_CAPTURE(BM_OwnSize, bmp, [] { return static_cast<const Bytes*>(&Fx().smallBmp); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OwnSize, jpeg, [] { return static_cast<const Bytes*>(&Fx().smallJpeg); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OwnSize, png, [] { return static_cast<const Bytes*>(&Fx().smallPng); })->Unit(benchmark::kMillisecond);

void BM_ScaledJpeg(benchmark::State& state)
{
    const Bytes& bytes = Fx().bigJpeg;
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintPath(bytes, 576, 432));
}
BENCHMARK(BM_ScaledJpeg)->Unit(benchmark::kMillisecond);

// A 1-bit bitmap of rows rows, each bpr bytes of 8 pixels.
struct Mono {
    int bpr = 0, rows = 0;
    Bytes bits;
};

Mono Binarized(const Picture& p, BinarizeMethod method)
{
    Mono m;
    m.rows = p.height;
    // Stride is width * 3 for packed RGB; only the bytes-per-row output is asked for.
    unsigned char* bits = PixelsToMonoBitmap(p.rgb.data(), p.width, p.height, p.width * 3, ImagePixelsFormat::RGB,
                                             method, nullptr, &m.bpr);
    // Copies bpr * rows bytes so the C buffer can be freed.
    m.bits.assign(bits, bits + size_t(m.bpr) * size_t(m.rows));
    free(bits);
    return m;
}

void BM_JbigBands(benchmark::State& state)
{
    // Static so the binarising runs once, outside the timed loop.
    static const Mono m = Binarized(Fx().small, BinarizeMethod::ORDERED_DITHER);
    for (auto _ : state) {
        size_t length = 0;
        // The encoded block is freed straight away; only its length is kept, so the optimiser
        // cannot drop the work.
        free(BuildRasterJbigBands(m.bpr, m.rows, m.bits.data(), 255, &length));
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_JbigBands)->Unit(benchmark::kMicrosecond);

void BM_JbigOnePass(benchmark::State& state)
{
    static const Mono m = Binarized(Fx().small, BinarizeMethod::ORDERED_DITHER);
    for (auto _ : state) {
        size_t length = 0;
        // One coder pass over the whole bitmap, with width given as bpr * 8 pixels: the baseline
        // that the banded encoder is compared with.
        EncodeJbig(m.bpr, m.bpr * 8, m.rows, m.bits.data(), nullptr, 0, &length);
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_JbigOnePass)->Unit(benchmark::kMicrosecond);

// The fastest run: the least disturbed by other work on a shared machine.
template <class Fn>
double BestMs(Fn fn, int runs)
{
    // TimesMs sorts ascending, so the front entry is the minimum.
    return TimesMs(fn, runs).front();
}

double RunMs(const std::string& command)
{
    // Wall time includes shell and process start-up, which MagickMs subtracts with its empty runs.
    const auto start = std::chrono::steady_clock::now();
    (void)std::system(command.c_str());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// ImageMagick's own work: the median of five runs minus the median of five empty runs
// (start-up, reading its configuration), taken in turns so that a change in the
// machine's load falls on both alike.
struct PeerTime {
    double work, empty;
};
PeerTime MagickMs(const std::string& arguments)
{
    // MAGICK_THREAD_LIMIT=1 holds ImageMagick to one thread.
    const std::string prefix = "MAGICK_THREAD_LIMIT=1 convert-im6.q16 ";
    const std::string command = prefix + arguments + " >/dev/null 2>&1";
    // A 1x1 white canvas written to null: measures only the cost of starting the tool.
    const std::string empty = prefix + "-size 1x1 xc:white null: >/dev/null 2>&1";
    std::vector<double> full, bare;
    for (int i = 0; i < 5; ++i) {
        // Empty and full runs alternate, so a change in machine load affects both sets.
        bare.push_back(RunMs(empty));
        full.push_back(RunMs(command));
    }
    std::sort(full.begin(), full.end());
    std::sort(bare.begin(), bare.end());
    // Index 2 of five sorted samples is the median. Example: full 40, 41, 42, 44, 50 and bare 20,
    // 21, 22, 23, 30 give work 20 ms and empty 22 ms.
    return {full[2] - bare[2], bare[2]};
}

// Frees a builder's block and passes a length through, so each build and its free fit in one
// expression.
size_t Length(unsigned char* block, size_t length)
{
    free(block);
    return length;
}

void WireRow(const char* name, const Mono& m)
{
    size_t gsv0 = 0, rle = 0, jbig = 0;
    // The byte counts arrive through the out-parameters; the returned 0 is discarded.
    Length(BuildRasterGSv0(m.bpr, m.rows, m.bits.data(), 24, &gsv0), 0);
    Length(BuildRasterRleRows(m.bpr, m.rows, m.bits.data(), &rle), 0);
    Length(BuildRasterJbigBands(m.bpr, m.rows, m.bits.data(), 255, &jbig), 0);
    // Ratios above 1 mean fewer bytes than GS v 0; e.g. 31104 bytes against 7776 gives 4.00x.
    std::printf("  %-28s GS v 0 %7zu  run-length %7zu (%.2fx)  JBIG bands %7zu (%.2fx)\n", name, gsv0, rle,
                double(gsv0) / double(rle), jbig, double(gsv0) / double(jbig));
}

void Report()
{
    Fixtures& f = Fx();
    std::printf("\nFixtures: photo and receipt %s, photo %dx%d; JPEG %zu, PNG %zu, BMP %zu bytes at 576x432\n",
                f.magick ? "from ImageMagick" : "synthetic", f.big.width, f.big.height, f.smallJpeg.size(),
                f.smallPng.size(), f.smallBmp.size());

    std::printf("\nBytes on the wire (576 x 432 picture, 576 x 800 text receipt):\n");
    WireRow("photo, ordered dither", Binarized(f.small, BinarizeMethod::ORDERED_DITHER));
    WireRow("photo, mean threshold", Binarized(f.small, BinarizeMethod::MEAN_THRESHOLD));
    WireRow("photo, error diffusion", Binarized(f.small, BinarizeMethod::ERROR_DIFFUSION));
    WireRow("text receipt, ordered dither", Binarized(f.receipt, BinarizeMethod::ORDERED_DITHER));

    // Same ordered-dither bitmap as BM_JbigBands, so the report and the benchmark time the same
    // input.
    const Mono m = Binarized(f.small, BinarizeMethod::ORDERED_DITHER);
    const double bands = BestMs([&] {
        size_t n = 0;
        free(BuildRasterJbigBands(m.bpr, m.rows, m.bits.data(), 255, &n));
    }, 41);
    const double pass = BestMs([&] {
        size_t n = 0;
        EncodeJbig(m.bpr, m.bpr * 8, m.rows, m.bits.data(), nullptr, 0, &n);
    }, 41);
    // A ratio above 1 means the bands cost more than one pass over the whole bitmap.
    std::printf("\nJBIG bands %.3f ms, one coder pass %.3f ms (best of 41): %.2fx\n", bands, pass, bands / pass);

    // With 21 sorted runs, MedianMs picks index 10.
    const double ownBmp = MedianMs([&] { PrintPath(f.smallBmp, 576, 432); }, 21);
    const double ownJpeg = MedianMs([&] { PrintPath(f.smallJpeg, 576, 432); }, 21);
    const double ownPng = MedianMs([&] { PrintPath(f.smallPng, 576, 432); }, 21);
    const double scaled = MedianMs([&] { PrintPath(f.bigJpeg, 576, 432); }, 21);
    std::printf("\nOurs (median of 21): own size BMP %.2f ms, JPEG %.2f ms, PNG %.2f ms; scaled JPEG %.2f ms\n", ownBmp,
                ownJpeg, ownPng, scaled);
    // Without ImageMagick the report stops after its own timings.
    if (!f.magick) {
        std::printf("convert-im6.q16 not installed: ImageMagick peers skipped\n");
        return;
    }
    // Grey conversion and an 8 x 8 ordered dither, with the result discarded to null:, matching
    // the work PrintPath does up to the bitmap.
    const std::string dither = " -colorspace Gray -ordered-dither o8x8 null:";
    const PeerTime pBmp = MagickMs(f.dir + "/small.bmp" + dither), pJpeg = MagickMs(f.dir + "/small.jpg" + dither),
                   pPng = MagickMs(f.dir + "/small.png" + dither);
    // -resize 576x fixes the width and keeps the aspect ratio, so 1152 x 864 becomes 576 x 432,
    // the size PrintPath is asked for.
    const PeerTime pScaled = MagickMs(f.dir + "/big.jpg -filter Cubic -define filter:b=0 -define filter:c=1 -resize 576x" +
                                      dither);
    std::printf("ImageMagick 6, one thread (median of 5 minus the median of 5 empty runs):\n");
    // The factor is ImageMagick's work time over ours, so a value above 1 means ours took less
    // time.
    std::printf("  own size BMP  %.2f ms (empty %.1f ms; ours %.2fx faster)\n", pBmp.work, pBmp.empty, pBmp.work / ownBmp);
    std::printf("  own size JPEG %.2f ms (empty %.1f ms; ours %.2fx faster)\n", pJpeg.work, pJpeg.empty,
                pJpeg.work / ownJpeg);
    std::printf("  own size PNG  %.2f ms (empty %.1f ms; ours %.2fx faster)\n", pPng.work, pPng.empty, pPng.work / ownPng);
    std::printf("  scaled JPEG   %.2f ms (empty %.1f ms; ours %.2fx faster)\n", pScaled.work, pScaled.empty,
                pScaled.work / scaled);
}

} // namespace

// Benchmarks, then Report, then removal of the fixture directory.
int main(int argc, char** argv) { return RunWithReport(argc, argv, Report); }
