/*
 * Builds the shared benchmark pictures once per run, then removes them afterwards. Fx makes one
 * Fixtures on first use: a 1152 x 864 picture (ImageMagick's plasma, or a synthetic pattern), its
 * bicubic 576 x 432 reduction, and a receipt (from ImageMagick, or from random glyphs). It also
 * holds JPEG, PNG and BMP encodings of both pictures, gathered in memory through AppendTo. The big
 * JPEG and the small files are also written to a temporary directory so that ImageMagick can read
 * them by path. RunWithReport builds Fx before timing, runs the benchmarks and the report, then
 * deletes that directory.
 */
#include "benchpictures.h"

#include "monobitmap.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

#include <stb_image.h>
#include <stb_image_write.h>

namespace {

// Sink for stb_image_write's *_to_func writers: context must point to a Bytes, and each chunk the
// encoder emits is appended, so the whole file builds up in memory.
void AppendTo(void* context, void* data, int size)
{
    Bytes* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

// Makes the same photo-like pixels on every run: smooth per-channel waves (their periods differ by
// channel, so colours vary), a diagonal ripple, and small noise from a fixed seed.
Picture SyntheticPhoto(int width, int height)
{
    Picture p{width, height, Bytes(size_t(width) * size_t(height) * 3)};
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                // Example: at x = y = 0 the wave terms are 128 + 0 + 0, plus noise in -4..4 from
                // random() % 9 - 4. The amplitudes 70 and 30 can push v past 0..255, hence the
                // clamp.
                double v = 128 + 70 * std::sin(x / (41.0 + 9 * c)) * std::cos(y / (29.0 + 7 * c)) +
                           30 * std::sin((x + 2 * y) / 17.0) + int(random() % 9) - 4;
                // Packed row-major RGB: channel c of pixel (x, y) is at (y * width + x) * 3 + c.
                // The size_t arithmetic keeps the product from overflowing int.
                p.rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] =
                    static_cast<unsigned char>(std::clamp(v, 0.0, 255.0));
            }
    return p;
}

// Yields an empty Picture (0 x 0, no bytes) when the file is missing, empty or undecodable;
// callers test for this with rgb.empty().
Picture LoadPicture(const std::string& path)
{
    Bytes file = ReadFile(path);
    int w = 0, h = 0, c = 0;
    // Asking for 3 channels makes stb return RGB whatever the file's own channel count c is, so
    // the w * h * 3 copy below matches the buffer.
    unsigned char* rgb = file.empty() ? nullptr : stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &c, 3);
    Picture p;
    if (rgb) {
        // Copied into a Bytes so the stb buffer can be released at once.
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
    // If the command fails (tool or font missing), the result is an empty Picture, which Fx
    // replaces with TextReceipt.
    return std::system(command.c_str()) == 0 ? LoadPicture(dir + "/receipt.ppm") : Picture();
}

// Without ImageMagick: lines of characters from a fixed set of 5 x 7 glyphs.
Picture TextReceipt(int width, int height)
{
    // Starts all white (255 in every byte); glyph pixels are then zeroed to black.
    Picture p{width, height, Bytes(size_t(width) * size_t(height) * 3, 255)};
    std::mt19937 random(3);
    // Each of the 40 glyphs is a random 35-bit mask, with bit gy * 5 + gx standing for one cell of
    // a 5 x 7 grid.
    uint64_t glyphs[40];
    for (uint64_t& g : glyphs)
        g = (uint64_t(random()) << 32 | random()) & ((uint64_t(1) << 35) - 1);
    // Lines are 32 pixels apart. The lowest pixel row of a line is line * 32 + 24, so the test
    // keeps every drawn row below height.
    for (int line = 0; line * 32 + 24 < height; ++line) {
        // 10 to 44 characters per line, so lines end at different lengths.
        const int characters = 10 + int(random() % 35);
        for (int ch = 0; ch < characters && ch * 12 + 15 < width; ++ch) {
            // About one position in six is left blank.
            if (random() % 6 == 0)
                continue;  // a space
            const uint64_t glyph = glyphs[random() % 40];
            for (int gy = 0; gy < 7; ++gy)
                for (int gx = 0; gx < 5; ++gx) {
                    if (!((glyph >> (gy * 5 + gx)) & 1))
                        continue;
                    // Each glyph cell becomes a 2 x 3 block, so a glyph is 10 x 21 pixels inside a
                    // 12-pixel character cell, inset 8 from the left and 4 from the line top.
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

// Uncompressed 24-bit BMP of the picture, encoded in memory through AppendTo.
Bytes Bmp24(const Picture& p)
{
    Bytes out;
    stbi_write_bmp_to_func(AppendTo, &out, p.width, p.height, 3, p.rgb.data());
    return out;
}

} // namespace

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file byte for byte; a file that cannot be opened yields an empty Bytes,
    // which LoadPicture checks.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool StbDecodes(const Bytes& file)
{
    int w = 0, h = 0, c = 0;
    // Decodes only to learn whether stb_image accepts the file; the pixels are freed straight
    // away.
    unsigned char* rgb = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &c, 3);
    stbi_image_free(rgb);
    return rgb != nullptr;
}

// True when the shell finds convert-im6.q16; all of its output is silenced.
bool HaveMagick() { return std::system("command -v convert-im6.q16 >/dev/null 2>&1") == 0; }

Fixtures& Fx()
{
    // A function-local static initialised by a lambda: it is built on the first call only, and
    // every later call returns the same object.
    static Fixtures f = [] {
        Fixtures f;
        // mkdtemp rewrites the XXXXXX in place, so on success pattern names the new directory; on
        // failure the files go into /tmp itself.
        char pattern[] = "/tmp/bench-pictures-XXXXXX";
        f.dir = mkdtemp(pattern) ? pattern : "/tmp";
        f.magick = HaveMagick();
        if (f.magick) {
            const std::string ppm = f.dir + "/big.ppm";
            // The fixed seed makes plasma produce the same picture on each run.
            const std::string command = "convert-im6.q16 -seed 7 -size 1152x864 plasma:fractal -blur 0x3 -depth 8 " + ppm;
            if (std::system(command.c_str()) == 0)
                f.big = LoadPicture(ppm);
            f.receipt = MagickReceipt(f.dir);
        }
        // Falls back to the synthetic picture when ImageMagick is absent or its output did not
        // load.
        if (f.big.rgb.empty())
            f.big = SyntheticPhoto(1152, 864);
        // Halves each side for the own-size fixtures; the returned buffer of 576 * 432 * 3 bytes
        // is copied and then released with free.
        unsigned char* reduced = ScaleRgbBicubic(f.big.width, f.big.height, f.big.rgb.data(), 576, 432);
        f.small = {576, 432, Bytes(reduced, reduced + 576 * 432 * 3)};
        free(reduced);
        if (f.receipt.rgb.empty())
            f.receipt = TextReceipt(576, 800);
        stbi_write_jpg_to_func(AppendTo, &f.bigJpeg, f.big.width, f.big.height, 3, f.big.rgb.data(), 90);
        // PNG stride is width * 3, matching the tightly packed rows.
        stbi_write_png_to_func(AppendTo, &f.bigPng, f.big.width, f.big.height, 3, f.big.rgb.data(), f.big.width * 3);
        f.bigBmp = Bmp24(f.big);
        stbi_write_jpg_to_func(AppendTo, &f.smallJpeg, 576, 432, 3, f.small.rgb.data(), 90);
        stbi_write_png_to_func(AppendTo, &f.smallPng, 576, 432, 3, f.small.rgb.data(), 576 * 3);
        f.smallBmp = Bmp24(f.small);
        // Only these four go to disk, for ImageMagick to read by path; big.png and big.bmp stay in
        // memory.
        WriteFile(f.dir + "/big.jpg", f.bigJpeg);
        WriteFile(f.dir + "/small.jpg", f.smallJpeg);
        WriteFile(f.dir + "/small.png", f.smallPng);
        WriteFile(f.dir + "/small.bmp", f.smallBmp);
        return f;
    }();
    return f;
}

int RunWithReport(int argc, char** argv, void (*report)())
{
    benchmark::Initialize(&argc, argv);
    Fx();  // made here, or the first benchmark's one iteration times the making
    benchmark::RunSpecifiedBenchmarks();
    report();
    benchmark::Shutdown();
    // Deletes the directory only when its name carries the mkdtemp prefix, so the /tmp fallback is
    // left alone.
    const std::string clean = "rm -rf " + Fx().dir;
    if (Fx().dir.rfind("/tmp/bench-pictures-", 0) == 0)
        (void)std::system(clean.c_str());
    return 0;
}
