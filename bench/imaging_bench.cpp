// Pictures to raster commands: a photo at its own size and scaled, against ImageMagick 6
// single-threaded doing the same grey + ordered dither; bytes on the wire of GS v 0,
// run-length rows and JBIG bands; the cost of JBIG bands against one coder pass.
//
// Fixtures are made once per run in a temporary directory: a 1152 x 864 photo-like
// picture (ImageMagick's plasma when convert-im6.q16 is installed, else a synthetic
// one), its 576 x 432 reduction, each as JPEG (quality 90), PNG and 24-bit BMP, and a
// 576 x 800 text receipt. ImageMagick is needed only here; without it the peers are
// skipped.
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

void AppendTo(void* context, void* data, int size)
{
    Bytes* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HaveMagick() { return std::system("command -v convert-im6.q16 >/dev/null 2>&1") == 0; }

Picture SyntheticPhoto(int width, int height)
{
    Picture p{width, height, Bytes(size_t(width) * size_t(height) * 3)};
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double v = 128 + 70 * std::sin(x / (41.0 + 9 * c)) * std::cos(y / (29.0 + 7 * c)) +
                           30 * std::sin((x + 2 * y) / 17.0) + int(random() % 9) - 4;
                p.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] =
                    static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
            }
    return p;
}

Picture LoadPicture(const std::string& path)
{
    Bytes file = ReadFile(path);
    int w = 0, h = 0, c = 0;
    unsigned char* rgb = file.empty() ? nullptr : stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &c, 3);
    Picture p;
    if (rgb) {
        p = {w, h, Bytes(rgb, rgb + size_t(w) * size_t(h) * 3)};
        stbi_image_free(rgb);
    }
    return p;
}

// A receipt set by ImageMagick in DejaVu Sans, black on white as a receipt printer
// gets it (no anti-aliasing): a title, twelve item lines, rules and a total.
Picture MagickReceipt(const std::string& dir)
{
    std::string command = "convert-im6.q16 -size 576x800 xc:white +antialias -fill black -font DejaVu-Sans";
    command += " -pointsize 30 -annotate +150+50 'CORNER CAFE'";
    command += " -pointsize 18 -annotate +160+80 '12 Harbour Street, Bay 7' -annotate +20+120 'Till 3   2026-12-15 09:41'";
    command += " -draw 'line 20,140 556,140'";
    for (int line = 0; line < 12; ++line) {
        char text[96];
        std::snprintf(text, sizeof text, "%d x %-14s", 1 + line % 3, line % 3 ? "Coffee" : "Bread roll");
        char price[16];
        std::snprintf(price, sizeof price, "%6.2f", 1.25 * (line + 3));
        const std::string y = std::to_string(180 + line * 36);
        command += " -annotate +20+" + y + " '" + text + "' -annotate +460+" + y + " '" + price + "'";
    }
    command += " -draw 'line 20,620 556,620' -pointsize 26 -annotate +20+670 'TOTAL' -annotate +430+670 '131.25'";
    command += " -pointsize 18 -annotate +170+740 'Thank you for your visit'";
    command += " " + dir + "/receipt.ppm 2>/dev/null";
    return std::system(command.c_str()) == 0 ? LoadPicture(dir + "/receipt.ppm") : Picture();
}

// Without ImageMagick: lines of characters from a fixed set of 5 x 7 glyphs.
Picture TextReceipt(int width, int height)
{
    Picture p{width, height, Bytes(size_t(width) * size_t(height) * 3, 255)};
    std::mt19937 random(3);
    uint64_t glyphs[40];
    for (uint64_t& g : glyphs)
        g = (uint64_t(random()) << 32 | random()) & ((uint64_t(1) << 35) - 1);
    for (int line = 0; line * 32 + 24 < height; ++line) {
        const int characters = 10 + int(random() % 35);
        for (int ch = 0; ch < characters && ch * 12 + 15 < width; ++ch) {
            if (random() % 6 == 0)
                continue;  // a space
            const uint64_t glyph = glyphs[random() % 40];
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx) {
                    if (!((glyph >> (gy * 5 + gx)) & 1))
                        continue;
                    for (int dy = 0; dy < 3; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            const size_t x = size_t(ch * 12 + gx * 2 + dx + 8), y = size_t(line * 32 + gy * 3 + dy + 4);
                            std::fill_n(p.rgb.begin() + long((y * size_t(width) + x) * 3), 3, 0);
                        }
                }
        }
    }
    return p;
}

Bytes Bmp24(const Picture& p)
{
    Bytes out;
    stbi_write_bmp_to_func(AppendTo, &out, p.width, p.height, 3, p.rgb.data());
    return out;
}

Fixtures& Fx()
{
    static Fixtures f = [] {
        Fixtures f;
        char pattern[] = "/tmp/imaging-bench-XXXXXX";
        f.dir = mkdtemp(pattern) ? pattern : "/tmp";
        f.magick = HaveMagick();
        if (f.magick) {
            const std::string ppm = f.dir + "/big.ppm";
            const std::string command = "convert-im6.q16 -seed 7 -size 1152x864 plasma:fractal -blur 0x3 -depth 8 " + ppm;
            if (std::system(command.c_str()) == 0)
                f.big = LoadPicture(ppm);
            f.receipt = MagickReceipt(f.dir);
        }
        if (f.big.rgb.empty())
            f.big = SyntheticPhoto(1152, 864);
        unsigned char* reduced = ScaleRgbBicubic(f.big.width, f.big.height, f.big.rgb.data(), 576, 432);
        f.small = {576, 432, Bytes(reduced, reduced + 576 * 432 * 3)};
        free(reduced);
        if (f.receipt.rgb.empty())
            f.receipt = TextReceipt(576, 800);
        stbi_write_jpg_to_func(AppendTo, &f.bigJpeg, f.big.width, f.big.height, 3, f.big.rgb.data(), 90);
        stbi_write_png_to_func(AppendTo, &f.bigPng, f.big.width, f.big.height, 3, f.big.rgb.data(), f.big.width * 3);
        f.bigBmp = Bmp24(f.big);
        stbi_write_jpg_to_func(AppendTo, &f.smallJpeg, 576, 432, 3, f.small.rgb.data(), 90);
        stbi_write_png_to_func(AppendTo, &f.smallPng, 576, 432, 3, f.small.rgb.data(), 576 * 3);
        f.smallBmp = Bmp24(f.small);
        WriteFile(f.dir + "/big.jpg", f.bigJpeg);
        WriteFile(f.dir + "/small.jpg", f.smallJpeg);
        WriteFile(f.dir + "/small.png", f.smallPng);
        WriteFile(f.dir + "/small.bmp", f.smallBmp);
        return f;
    }();
    return f;
}

// Picture bytes -> MonoBitmap (ordered dither) -> GS v 0 bands of 24 rows.
size_t PrintPath(const Bytes& file, int width, int height)
{
    size_t total = 0, length = 0;
    int bpr = 0;
    unsigned char* bits =
        ImageDataToMonoBitmap(file.data(), file.size(), width, height, BinarizeMethod::ORDERED_DITHER, &total, &bpr);
    unsigned char* command = bits ? BuildRasterGSv0(bpr, height, bits, 24, &length) : nullptr;
    free(bits);
    free(command);
    return length;
}

void BM_OwnSize(benchmark::State& state, const Bytes* (*file)())
{
    const Bytes& bytes = *file();
    for (auto _ : state)
        benchmark::DoNotOptimize(PrintPath(bytes, 576, 432));
}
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

struct Mono {
    int bpr = 0, rows = 0;
    Bytes bits;
};

Mono Binarized(const Picture& p, BinarizeMethod method)
{
    Mono m;
    m.rows = p.height;
    unsigned char* bits = PixelsToMonoBitmap(p.rgb.data(), p.width, p.height, p.width * 3, ImagePixelsFormat::RGB,
                                             method, nullptr, &m.bpr);
    m.bits.assign(bits, bits + size_t(m.bpr) * size_t(m.rows));
    free(bits);
    return m;
}

void BM_JbigBands(benchmark::State& state)
{
    static const Mono m = Binarized(Fx().small, BinarizeMethod::ORDERED_DITHER);
    for (auto _ : state) {
        size_t length = 0;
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
        EncodeJbig(m.bpr, m.bpr * 8, m.rows, m.bits.data(), nullptr, 0, &length);
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_JbigOnePass)->Unit(benchmark::kMicrosecond);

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

// The fastest run: the least disturbed by other work on a shared machine.
template <class Fn>
double BestMs(Fn fn, int runs)
{
    return TimesMs(fn, runs).front();
}

double RunMs(const std::string& command)
{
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
    const std::string prefix = "MAGICK_THREAD_LIMIT=1 convert-im6.q16 ";
    const std::string command = prefix + arguments + " >/dev/null 2>&1";
    const std::string empty = prefix + "-size 1x1 xc:white null: >/dev/null 2>&1";
    std::vector<double> full, bare;
    for (int i = 0; i < 5; ++i) {
        bare.push_back(RunMs(empty));
        full.push_back(RunMs(command));
    }
    std::sort(full.begin(), full.end());
    std::sort(bare.begin(), bare.end());
    return {full[2] - bare[2], bare[2]};
}

size_t Length(unsigned char* block, size_t length)
{
    free(block);
    return length;
}

void WireRow(const char* name, const Mono& m)
{
    size_t gsv0 = 0, rle = 0, jbig = 0;
    Length(BuildRasterGSv0(m.bpr, m.rows, m.bits.data(), 24, &gsv0), 0);
    Length(BuildRasterRleRows(m.bpr, m.rows, m.bits.data(), &rle), 0);
    Length(BuildRasterJbigBands(m.bpr, m.rows, m.bits.data(), 255, &jbig), 0);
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

    const Mono m = Binarized(f.small, BinarizeMethod::ORDERED_DITHER);
    const double bands = BestMs([&] {
        size_t n = 0;
        free(BuildRasterJbigBands(m.bpr, m.rows, m.bits.data(), 255, &n));
    }, 41);
    const double pass = BestMs([&] {
        size_t n = 0;
        EncodeJbig(m.bpr, m.bpr * 8, m.rows, m.bits.data(), nullptr, 0, &n);
    }, 41);
    std::printf("\nJBIG bands %.3f ms, one coder pass %.3f ms (best of 41): %.2fx\n", bands, pass, bands / pass);

    const double ownBmp = MedianMs([&] { PrintPath(f.smallBmp, 576, 432); }, 21);
    const double ownJpeg = MedianMs([&] { PrintPath(f.smallJpeg, 576, 432); }, 21);
    const double ownPng = MedianMs([&] { PrintPath(f.smallPng, 576, 432); }, 21);
    const double scaled = MedianMs([&] { PrintPath(f.bigJpeg, 576, 432); }, 21);
    std::printf("\nOurs (median of 21): own size BMP %.2f ms, JPEG %.2f ms, PNG %.2f ms; scaled JPEG %.2f ms\n", ownBmp,
                ownJpeg, ownPng, scaled);
    if (!f.magick) {
        std::printf("convert-im6.q16 not installed: ImageMagick peers skipped\n");
        return;
    }
    const std::string dither = " -colorspace Gray -ordered-dither o8x8 null:";
    const PeerTime pBmp = MagickMs(f.dir + "/small.bmp" + dither), pJpeg = MagickMs(f.dir + "/small.jpg" + dither),
                   pPng = MagickMs(f.dir + "/small.png" + dither);
    const PeerTime pScaled = MagickMs(f.dir + "/big.jpg -filter Cubic -define filter:b=0 -define filter:c=1 -resize 576x" +
                                      dither);
    std::printf("ImageMagick 6, one thread (median of 5 minus the median of 5 empty runs):\n");
    std::printf("  own size BMP  %.2f ms (empty %.1f ms; ours %.2fx faster)\n", pBmp.work, pBmp.empty, pBmp.work / ownBmp);
    std::printf("  own size JPEG %.2f ms (empty %.1f ms; ours %.2fx faster)\n", pJpeg.work, pJpeg.empty,
                pJpeg.work / ownJpeg);
    std::printf("  own size PNG  %.2f ms (empty %.1f ms; ours %.2fx faster)\n", pPng.work, pPng.empty, pPng.work / ownPng);
    std::printf("  scaled JPEG   %.2f ms (empty %.1f ms; ours %.2fx faster)\n", pScaled.work, pScaled.empty,
                pScaled.work / scaled);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Report();
    benchmark::Shutdown();
    std::string clean = "rm -rf " + Fx().dir;
    if (Fx().dir.rfind("/tmp/imaging-bench-", 0) == 0)
        (void)std::system(clean.c_str());
    return 0;
}
