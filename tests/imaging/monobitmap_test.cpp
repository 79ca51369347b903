// Grey conversion, binarising, bicubic scaling and the tail fill, to the bit.
#include "hexbytes.h"
#include "imagingtestdata.h"
#include "monobitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

// Copies size bytes out of the block; the block keeps ownership and frees them later.
Bytes BlockBytes(const Block& block, size_t size) { return Bytes(block.get(), block.get() + size); }

// An RGB picture whose every row holds the given grey columns.
Bytes GreyColumnsRgb(const std::vector<int>& columns, int rows)
{
    // Each column value becomes three equal samples, so n columns and rows rows make n * rows * 3
    // bytes with no row padding.
    Bytes rgb;
    for (int y = 0; y < rows; ++y)
        for (int v : columns)
            rgb.insert(rgb.end(), 3, static_cast<unsigned char>(v));
    return rgb;
}

// One pixel as a 1 x 1 picture whose stride is the pixel's own size; -1 marks a refused
// conversion, apart from every grey 0..255.
int OneGrey(ImagePixelsFormat format, const Bytes& pixel)
{
    Block grey(PixelsToGray(pixel.data(), 1, 1, int(pixel.size()), format));
    return grey ? grey.get()[0] : -1;
}

// Grey 80 80 80 comes out 127, so the weighted sum lands under 128 and is cut, not rounded. BGR FF
// 00 00 is pure blue: 0.114 * 255 = 29.07, cut to 29. ARGB 80 FF 00 00 has grey int(0.299 * 255) =
// 76 and t = 1 - 128 / 255 ≈ 0.498, so 76 * 0.502 + 255 * 0.498 + 0.5 ≈ 165.6 gives 165; alpha 0
// gives white 255.
TEST(GreyConversion, FormulaTruncatesAndAlphaLaysOverWhite)
{
    struct Row {
        ImagePixelsFormat format;
        const char* pixel;
        int grey;
    } rows[] = {
        {ImagePixelsFormat::RGB, "80 80 80", 127},        {ImagePixelsFormat::RGB, "FE FE FE", 253},
        {ImagePixelsFormat::RGB, "01 01 01", 0},          {ImagePixelsFormat::RGB, "FF FF FF", 255},
        {ImagePixelsFormat::BGR, "FF 00 00", 29},         {ImagePixelsFormat::RGBA, "00 00 00 00", 255},
        {ImagePixelsFormat::RGBA, "00 00 00 FF", 0},      {ImagePixelsFormat::RGBA, "64 64 64 80", 177},
        {ImagePixelsFormat::ARGB, "80 FF 00 00", 165},    {ImagePixelsFormat::ABGR, "80 FF 00 00", 142},
        {ImagePixelsFormat::BGRA, "FF 00 00 80", 142},    {ImagePixelsFormat::GRAY8, "7B", 0x7B},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i)
        EXPECT_EQ(OneGrey(rows[i].format, HexBytes(rows[i].pixel)), rows[i].grey) << "row " << i;
}

// The table equals the recursive 16 x 16 index matrix with row 15, column 0 lowered to 254.
TEST(Binarize, DitherMatrixIsTheRecursiveMatrix)
{
    // Each step doubles the side: entry (i, j) is 4 times the smaller matrix at (i mod n, j mod n)
    // plus the 2 x 2 base at quadrant (i / n, j / n). After four steps the 16 x 16 holds 0..255
    // once each, and (15, 0) is 4 * 63 + 3 = 255 before it is lowered.
    std::vector<std::vector<int>> m = {{0}};
    const int base[2][2] = {{0, 2}, {3, 1}};
    for (int n = 1; n < 16; n *= 2) {
        std::vector<std::vector<int>> next(size_t(2 * n), std::vector<int>(size_t(2 * n)));
        for (int i = 0; i < 2 * n; ++i)
            for (int j = 0; j < 2 * n; ++j)
                next[size_t(i)][size_t(j)] = 4 * m[size_t(i % n)][size_t(j % n)] + base[i / n][j / n];
        m = next;
    }
    m[15][0] = 254;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j)
            EXPECT_EQ(kDitherMatrix[i][j], m[size_t(i)][size_t(j)]) << i << "," << j;
    // kBitReverse[b] must be b with its eight bits in reverse order, e.g. 0x01 to 0x80 and 0x03 to
    // 0xC0.
    for (int b = 0; b < 256; ++b) {
        int r = 0;
        for (int k = 0; k < 8; ++k)
            r |= ((b >> k) & 1) << (7 - k);
        EXPECT_EQ(kBitReverse[b], r);
    }
}

// The stride passed is the width, so the grey rows are packed; bpr must be (width + 7) / 8 and
// total bpr * height, and a null result fails the test and gives empty bytes.
Bytes Binarized(const Bytes& grey, int width, int height, BinarizeMethod method)
{
    size_t total = 0;
    int bpr = 0;
    Block bits(BinarizeGray(grey.data(), width, height, width, method, &total, &bpr));
    EXPECT_TRUE(bits);
    EXPECT_EQ(bpr, (width + 7) / 8);
    EXPECT_EQ(total, size_t(bpr) * size_t(height));
    return bits ? BlockBytes(bits, total) : Bytes();
}

TEST(Binarize, OrderedDitherOfGrey254PrintsTheTwo254Entries)
{
    // A dot is set where grey <= entry, so grey 254 prints only under the two entries of 254. Each
    // row is 2 bytes, so column 8 is the top bit of the row's second byte.
    Bytes bits = Binarized(Bytes(16 * 16, 254), 16, 16, BinarizeMethod::ORDERED_DITHER);
    Bytes expected(32, 0);
    expected[7 * 2 + 1] = 0x80;  // row 7, column 8
    expected[15 * 2 + 0] = 0x80; // row 15, column 0
    EXPECT_EQ(ToHex(bits), ToHex(expected));
}

TEST(Binarize, ExactRows)
{
    // bits is the expected hex, rows packed MSB first with a set bit for a dark dot. Mean
    // threshold needs grey strictly under the mean: one level, or all black, gives none, and 10
    // 200 30 250 has mean 122.5, so dots 0 and 2 give A0. Error diffusion sets 127 and not 128.
    struct Row {
        const char* name;
        Bytes grey;
        int width, height;
        BinarizeMethod method;
        const char* bits;
    } rows[] = {
        // Serpentine with the 44-weight spread; left-to-right only or Floyd-Steinberg differ.
        {"diffusion 4x4 of 128", Bytes(16, 128), 4, 4, BinarizeMethod::ERROR_DIFFUSION, "50 60 40 B0"},
        {"diffusion 127", Bytes(1, 127), 1, 1, BinarizeMethod::ERROR_DIFFUSION, "80"},
        {"diffusion 128", Bytes(1, 128), 1, 1, BinarizeMethod::ERROR_DIFFUSION, "00"},
        {"mean of one level", Bytes(20, 90), 10, 2, BinarizeMethod::MEAN_THRESHOLD, "00 00 00 00"},
        {"mean splits", {10, 200, 30, 250}, 4, 1, BinarizeMethod::MEAN_THRESHOLD, "A0"},
        {"black dither", Bytes(10, 0), 10, 1, BinarizeMethod::ORDERED_DITHER, "FF C0"},
        {"black diffusion", Bytes(10, 0), 10, 1, BinarizeMethod::ERROR_DIFFUSION, "FF C0"},
        {"black mean", Bytes(10, 0), 10, 1, BinarizeMethod::MEAN_THRESHOLD, "00 00"},
        {"white dither", Bytes(10, 255), 10, 1, BinarizeMethod::ORDERED_DITHER, "00 00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ToHex(Binarized(row.grey, row.width, row.height, row.method)), row.bits) << row.name;
}

// Each method in its plainest form, dot by dot: the oracle of the fast forms.
Bytes PlainBinarized(const Bytes& grey, int width, int height, BinarizeMethod method)
{
    // Bits are packed MSB first with bpr (width + 7) / 8 and a set bit for a dark dot. Ordered
    // dither sets a dot where grey <= kDitherMatrix at (y mod 16, x mod 16); mean threshold where
    // grey is under the whole picture's mean, computed in double.
    const int bpr = (width + 7) / 8;
    Bytes bits(size_t(bpr) * size_t(height), 0);
    const auto set = [&](int x, int y) { bits[size_t(y) * size_t(bpr) + size_t(x / 8)] |= 0x80 >> (x % 8); };
    const auto at = [&](int x, int y) { return size_t(y) * size_t(width) + size_t(x); };
    if (method == BinarizeMethod::ORDERED_DITHER) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (grey[at(x, y)] <= kDitherMatrix[y % 16][x % 16])
                    set(x, y);
    } else if (method == BinarizeMethod::MEAN_THRESHOLD) {
        double sum = 0;
        for (unsigned char v : grey)
            sum += v;
        const double mean = sum / width / height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (grey[at(x, y)] < mean)
                    set(x, y);
    } else {
        // The whole picture in doubles, every share divided as it is spread.
        std::vector<double> v(grey.begin(), grey.end());
        // Each entry is dx, dy, weight; the twelve weights sum to 44, so an error is spread whole
        // when every neighbour lies inside, and near an edge the shares falling outside are
        // dropped. dy is never negative, so only dots not yet visited receive any.
        const int spread[12][3] = {{1, 0, 6},  {2, 0, 4}, {-2, 1, 3}, {-1, 1, 5}, {0, 1, 6},  {1, 1, 5},
                                   {2, 1, 3}, {-2, 2, 1}, {-1, 2, 3}, {0, 2, 4}, {1, 2, 3}, {2, 2, 1}};
        for (int y = 0; y < height; ++y) {
            // Serpentine: even rows run left to right and odd rows right to left, and ahead
            // mirrors each dx to follow the direction.
            const int ahead = y % 2 == 0 ? 1 : -1;
            for (int i = 0; i < width; ++i) {
                const int x = ahead > 0 ? i : width - 1 - i;
                const double old = v[at(x, y)];
                // The dot itself is never in the spread list, so it stays 0 or 255 and the check
                // below equals old < 128; a 1 x 1 of 127 becomes 0 and is set.
                v[at(x, y)] = old < 128 ? 0 : 255;
                const double error = old - v[at(x, y)];
                for (const auto& s : spread) {
                    const int nx = x + s[0] * ahead, ny = y + s[1];
                    if (nx >= 0 && nx < width && ny < height)
                        v[at(nx, ny)] += error * s[2] / 44;
                }
                if (v[at(x, y)] <= 127)
                    set(x, y);
            }
        }
    }
    return bits;
}

// Random grey on odd sizes (one dot, one row, one column, part bytes, a few hundred
// rows that wrap any window of rows) and a photo: every method as its plainest form.
TEST(Binarize, EachMethodAsItsPlainForm)
{
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 23}, {23, 1}, {3, 2}, {2, 3}, {9, 7}, {17, 301}, {64, 48}};
    // One generator seeded 11 runs on through every size and method, so each case gets its own
    // grey.
    std::mt19937 random(11);
    for (BinarizeMethod method :
         {BinarizeMethod::ORDERED_DITHER, BinarizeMethod::MEAN_THRESHOLD, BinarizeMethod::ERROR_DIFFUSION}) {
        for (const auto& size : sizes) {
            Bytes grey(size_t(size.first) * size_t(size.second));
            for (unsigned char& v : grey)
                v = static_cast<unsigned char>(random());
            EXPECT_EQ(ToHex(Binarized(grey, size.first, size.second, method)),
                      ToHex(PlainBinarized(grey, size.first, size.second, method)))
                << "method " << int(method) << ", " << size.first << " x " << size.second;
        }
        const Bytes photo = PhotoGrey(203, 61);
        EXPECT_EQ(Binarized(photo, 203, 61, method), PlainBinarized(photo, 203, 61, method))
            << "method " << int(method) << ", photo";
    }
}

// Caller pixels of every colour format, at a stride past their rows, binarised as
// their grey is read: the plain form of the formula's grey.
TEST(PixelsToMonoBitmap, ColourFormatsAsThePlainFormOfTheirGrey)
{
    struct Format {
        ImagePixelsFormat format;
        int size, r, g, b, a;  // bytes a pixel, the place of each sample (a: -1 none)
    } formats[] = {
        {ImagePixelsFormat::RGB, 3, 0, 1, 2, -1},  {ImagePixelsFormat::BGR, 3, 2, 1, 0, -1},
        {ImagePixelsFormat::ARGB, 4, 1, 2, 3, 0},  {ImagePixelsFormat::RGBA, 4, 0, 1, 2, 3},
        {ImagePixelsFormat::ABGR, 4, 3, 2, 1, 0},  {ImagePixelsFormat::BGRA, 4, 2, 1, 0, 3},
    };
    std::mt19937 random(17);
    const int width = 19, height = 13;
    for (const Format& f : formats) {
        // Three padding bytes end each row, random like the pixels, so reading them as pixels
        // would change the grey and the bits.
        const int stride = width * f.size + 3;
        Bytes pixels(size_t(stride) * size_t(height));
        for (unsigned char& v : pixels)
            v = static_cast<unsigned char>(random());
        Bytes grey;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = pixels.data() + y * stride + x * f.size;
                // The expected grey: the formula cut by int, then, with alpha, laid over white by
                // weight t = 1 - a / 255 and rounded by + 0.5.
                const int g0 = int(0.299 * p[f.r] + 0.587 * p[f.g] + 0.114 * p[f.b]);
                const double t = f.a < 0 ? 0 : 1 - p[f.a] / 255.0;
                grey.push_back(static_cast<unsigned char>(f.a < 0 ? g0 : int(g0 * (1 - t) + 255 * t + 0.5)));
            }
        for (BinarizeMethod method :
             {BinarizeMethod::ORDERED_DITHER, BinarizeMethod::MEAN_THRESHOLD, BinarizeMethod::ERROR_DIFFUSION}) {
            size_t total = 0;
            Block bits(PixelsToMonoBitmap(pixels.data(), width, height, stride, f.format, method, &total, nullptr));
            ASSERT_TRUE(bits);
            EXPECT_EQ(ToHex(BlockBytes(bits, total)), ToHex(PlainBinarized(grey, width, height, method)))
                << "format " << int(f.format) << ", method " << int(method);
        }
    }
}

// The formula's grey of colours across the cube, alone and laid over white.
TEST(GreyConversion, EveryFormatAsTheFormula)
{
    // 4096 random colours, each with a random alpha: RGB and BGR must give the cut formula, RGBA
    // and ARGB that grey laid over white and rounded; ASSERT stops at the first mismatch instead
    // of repeating it.
    std::mt19937 random(5);
    for (int i = 0; i < 4096; ++i) {
        const unsigned r = random() & 0xFF, g = random() & 0xFF, b = random() & 0xFF, a = random() & 0xFF;
        const int grey = int(0.299 * r + 0.587 * g + 0.114 * b);
        const double t = 1 - a / 255.0;
        const int over = int(grey * (1 - t) + 255 * t + 0.5);
        const auto byte = [](unsigned v) { return static_cast<unsigned char>(v); };
        ASSERT_EQ(OneGrey(ImagePixelsFormat::RGB, {byte(r), byte(g), byte(b)}), grey) << r << " " << g << " " << b;
        ASSERT_EQ(OneGrey(ImagePixelsFormat::BGR, {byte(b), byte(g), byte(r)}), grey);
        ASSERT_EQ(OneGrey(ImagePixelsFormat::RGBA, {byte(r), byte(g), byte(b), byte(a)}), over) << a;
        ASSERT_EQ(OneGrey(ImagePixelsFormat::ARGB, {byte(a), byte(r), byte(g), byte(b)}), over);
    }
}

TEST(Binarize, UnknownMethodOrFormatLeavesOutputsAlone)
{
    const Bytes grey(4, 0);
    size_t total = 77;
    int bpr = 55;
    // Method 3 and format 10 are taken as unknown: each call returns null, and total and bpr keep
    // the 77 and 55 they held, so neither output is written on failure.
    EXPECT_EQ(BinarizeGray(grey.data(), 2, 2, 2, static_cast<BinarizeMethod>(3), &total, &bpr), nullptr);
    EXPECT_EQ(PixelsToMonoBitmap(grey.data(), 2, 2, 2, static_cast<ImagePixelsFormat>(10),
                                 BinarizeMethod::ORDERED_DITHER, &total, &bpr),
              nullptr);
    EXPECT_EQ(PixelsToMonoBitmap(grey.data(), 2, 2, 2, ImagePixelsFormat::GRAY8, static_cast<BinarizeMethod>(3),
                                 &total, &bpr),
              nullptr);
    EXPECT_EQ(total, 77u);
    EXPECT_EQ(bpr, 55);
}

TEST(PixelsToMonoBitmap, OneBitFormatsKeepTheStride)
{
    size_t total = 0;
    int bpr = 0;
    const Bytes msb = HexBytes("FF FF FF FF AB CD EF 01");
    Block a(PixelsToMonoBitmap(msb.data(), 12, 2, 4, ImagePixelsFormat::MONO_MSB, BinarizeMethod::ORDERED_DITHER,
                               &total, &bpr));
    // A 12-dot MSB row at stride 4 keeps bpr 4 rather than 2; row 0 keeps only its 12 dots, FF F0,
    // with 0 in the two bytes past them, and row 1 keeps AB and the top half of CD, C0.
    ASSERT_TRUE(a);
    EXPECT_EQ(bpr, 4);
    EXPECT_EQ(ToHex(BlockBytes(a, total)), "FF F0 00 00 AB C0 00 00");
    // The method is not used for 1-bit input. The buffer ends with the last row's own
    // byte: the rest of that row is 0, and nothing past the buffer is read.
    const Bytes lsb = HexBytes("01 F0 03");
    Block b(PixelsToMonoBitmap(lsb.data(), 3, 2, 2, ImagePixelsFormat::MONO_LSB, static_cast<BinarizeMethod>(9),
                               &total, &bpr));
    // Each LSB byte is bit-reversed: row 0's 01 reads as 80, and row 1's lone 03 as C0, dots 0 and
    // 1 set and dot 2 clear.
    ASSERT_TRUE(b);
    EXPECT_EQ(ToHex(BlockBytes(b, total)), "80 0F C0 00");
    // 8 dots in 2 rows at a stride of 64: 65 bytes hold them.
    std::unique_ptr<unsigned char[]> tight(new unsigned char[65]);
    std::fill_n(tight.get(), 65, 0xFF);
    Block c(PixelsToMonoBitmap(tight.get(), 8, 2, 64, ImagePixelsFormat::MONO_MSB, BinarizeMethod::ORDERED_DITHER,
                               &total, &bpr));
    ASSERT_TRUE(c);
    const Bytes bits = BlockBytes(c, total);
    // The stride 64 is kept, 2 rows of 64 bytes; only each row's first byte carries dots, and the
    // 0xFF in row 0's other 63 bytes comes out cleared.
    ASSERT_EQ(bits.size(), 128u);
    EXPECT_EQ(bits[0], 0xFF);
    EXPECT_EQ(bits[64], 0xFF);
    EXPECT_EQ(std::count(bits.begin(), bits.end(), 0), 126);
}

TEST(PixelsToMonoBitmap, RefusesBadPixelsBeforeReading)
{
    const Bytes p(64, 0);
    // The first ten rows fail plain checks: null pixels, a side of 0 or -1, a negative stride, or
    // a stride under the row, as 7 < 2 * 4 for RGBA, 8 < 3 * 3 for RGB, 1 byte for 9 one-bit dots,
    // and 4 < 5 for GRAY8.
    struct Row {
        const void* pixels;
        int width, height, stride;
        ImagePixelsFormat format;
    } rows[] = {
        {nullptr, 2, 2, 8, ImagePixelsFormat::RGBA},   {p.data(), 0, 2, 8, ImagePixelsFormat::RGBA},
        {p.data(), 2, 0, 8, ImagePixelsFormat::RGBA},  {p.data(), 2, 2, 7, ImagePixelsFormat::RGBA},
        {p.data(), 2, 2, -8, ImagePixelsFormat::RGBA}, {p.data(), 3, 2, 8, ImagePixelsFormat::RGB},
        {p.data(), 9, 2, 1, ImagePixelsFormat::MONO_MSB}, {p.data(), 9, 2, 1, ImagePixelsFormat::MONO_LSB},
        {p.data(), 5, 2, 4, ImagePixelsFormat::GRAY8}, {p.data(), -1, 2, 4, ImagePixelsFormat::GRAY8},
        // The limits, all refused before a byte of the 64 is read: sides above 65 535,
        // more than 2^26 dots (a 1-bit row counts its stride x 8), stride x height
        // beyond an int.
        {p.data(), 8, INT_MAX, 8, ImagePixelsFormat::MONO_MSB}, {p.data(), 8, INT_MAX, INT_MAX, ImagePixelsFormat::MONO_MSB},
        {p.data(), 65536, 1, 65536, ImagePixelsFormat::GRAY8}, {p.data(), 1, 65536, 1, ImagePixelsFormat::GRAY8},
        {p.data(), 8193, 8192, 8193, ImagePixelsFormat::GRAY8}, {p.data(), 8, 1025, 8192, ImagePixelsFormat::MONO_LSB},
        {p.data(), 1, 2, INT_MAX, ImagePixelsFormat::GRAY8}, {p.data(), 65535, 8193, 65535 * 4, ImagePixelsFormat::RGBA},
    };
    // Every row must give null; the limit rows describe far more than these 64 bytes.
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Row& r = rows[i];
        EXPECT_EQ(PixelsToMonoBitmap(r.pixels, r.width, r.height, r.stride, r.format, BinarizeMethod::ORDERED_DITHER,
                                     nullptr, nullptr),
                  nullptr)
            << "row " << i;
    }
    // The shortest stride that holds a row is enough; so is one the size of the buffer
    // for a single row, however long.
    Block ok(PixelsToMonoBitmap(p.data(), 2, 2, 6, ImagePixelsFormat::RGB, BinarizeMethod::ORDERED_DITHER, nullptr,
                                nullptr));
    // 2 RGB dots need 6 bytes, so a stride of 6 passes.
    EXPECT_TRUE(ok);
    Block one(PixelsToMonoBitmap(p.data(), 16, 1, INT_MAX, ImagePixelsFormat::GRAY8, BinarizeMethod::ORDERED_DITHER,
                                 nullptr, nullptr));
    EXPECT_TRUE(one);
    // The largest that fits: 8192 x 8192 dots.
    EXPECT_TRUE(PixelsWithinLimits(ImagePixelsFormat::GRAY8, 8192, 8192, 8192));
    // A 1-bit row counts its stride: 1024 * 8 = 8192 dots, so 8192 rows make 2^26 dots, the most
    // allowed, and 8193 exceed it. By the same count 8193 x 8192 grey, and 1025 rows of 65 536
    // dots at an 8192-byte 1-bit stride, are refused above.
    EXPECT_TRUE(PixelsWithinLimits(ImagePixelsFormat::MONO_MSB, 8, 8192, 1024));
    EXPECT_FALSE(PixelsWithinLimits(ImagePixelsFormat::MONO_MSB, 8, 8193, 1024));
}

TEST(CopyMonoBitmapFillTail, ClearsOrSetsFromTheColumn)
{
    const Bytes rows = HexBytes("FF FF FF 00 00 00");
    // Arguments are bytes a row, the first column to fill, rows, the rows and the fill bit; from
    // column 20, 0 clears bits 20..23, so FF becomes F0 in the third byte. The input is left as it
    // was, as each call reads the same bytes.
    Block cleared(CopyMonoBitmapFillTail(3, 20, 2, rows.data(), 0));
    ASSERT_TRUE(cleared);
    EXPECT_EQ(ToHex(BlockBytes(cleared, 6)), "FF FF F0 00 00 00");
    // From column 5, 1 sets bits 5..7 of the first byte, 07, and every later byte; row 0, already
    // all set, stays FF FF FF.
    Block set(CopyMonoBitmapFillTail(3, 5, 2, rows.data(), 1));
    ASSERT_TRUE(set);
    EXPECT_EQ(ToHex(BlockBytes(set, 6)), "FF FF FF 07 FF FF");
    // Column 24 is 3 * 8, the end of each row, so nothing is filled.
    Block none(CopyMonoBitmapFillTail(3, 24, 2, rows.data(), 0));
    ASSERT_TRUE(none);
    EXPECT_EQ(ToHex(BlockBytes(none, 6)), "FF FF FF 00 00 00");
}

// The result is tw * th RGB triples with no row padding; the block is freed on return.
Bytes Scaled(const Bytes& rgb, int w, int h, int tw, int th)
{
    Block out(ScaleRgbBicubic(w, h, rgb.data(), tw, th));
    EXPECT_TRUE(out);
    return out ? BlockBytes(out, size_t(tw) * size_t(th) * 3) : Bytes();
}

TEST(Bicubic, ExactSamples)
{
    // 2 x 2 to 4 x 4: the first column reads source column -1 (clamped to 0).
    Bytes up = Scaled(GreyColumnsRgb({0, 255}, 2), 2, 2, 4, 4);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(ToHex(Bytes(up.begin() + y * 12, up.begin() + y * 12 + 12)), "00 00 00 40 40 40 BF BF BF FF FF FF");
    // Halving 10 20 30 40 gives 14 and 36, not 15 and 35, the averages of the pairs.
    EXPECT_EQ(ToHex(Scaled(GreyColumnsRgb({10, 20, 30, 40}, 1), 4, 1, 2, 1)), "0E 0E 0E 24 24 24");
    // a = -1 and not -0.5 (124/137) or bilinear (110/150).
    EXPECT_EQ(ToHex(Scaled(GreyColumnsRgb({0, 110, 110, 0}, 4), 4, 4, 1, 1)), "89 89 89");
    EXPECT_EQ(ToHex(Scaled(GreyColumnsRgb({255, 150, 150, 255}, 4), 4, 4, 1, 1)), "7C 7C 7C");
}

TEST(Bicubic, ClampsAtTheEdges)
{
    // Zero padding instead of clamping would give B0 in the last row.
    Bytes rgb = Scaled(GreyColumnsRgb({255, 0}, 2), 2, 2, 4, 4);
    // The scaled picture is turned to grey and dithered: column 3 must be dotted in every row and
    // column 2 only in rows 1 and 3.
    Block grey(PixelsToGray(rgb.data(), 4, 4, 12, ImagePixelsFormat::RGB));
    ASSERT_TRUE(grey);
    EXPECT_EQ(ToHex(Binarized(Bytes(grey.get(), grey.get() + 16), 4, 4, BinarizeMethod::ORDERED_DITHER)),
              "10 30 10 30");
}

TEST(Bicubic, RefusesEmptySides)
{
    const Bytes rgb(12, 0);
    // A source width or height of 0, a target width of 0, or a null source all return null.
    EXPECT_EQ(ScaleRgbBicubic(0, 2, rgb.data(), 4, 4), nullptr);
    EXPECT_EQ(ScaleRgbBicubic(2, 0, rgb.data(), 4, 4), nullptr);
    EXPECT_EQ(ScaleRgbBicubic(2, 2, rgb.data(), 0, 4), nullptr);
    EXPECT_EQ(ScaleRgbBicubic(2, 2, nullptr, 4, 4), nullptr);
}

} // namespace
