#include "monobitmap.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

// Bit-exact results: keep the expressions and their order as they are, and build
// this folder with -ffp-contract=off (no fused multiply-add).

const unsigned char kDitherMatrix[16][16] = {
    {  0, 128,  32, 160,   8, 136,  40, 168,   2, 130,  34, 162,  10, 138,  42, 170},
    {192,  64, 224,  96, 200,  72, 232, 104, 194,  66, 226,  98, 202,  74, 234, 106},
    { 48, 176,  16, 144,  56, 184,  24, 152,  50, 178,  18, 146,  58, 186,  26, 154},
    {240, 112, 208,  80, 248, 120, 216,  88, 242, 114, 210,  82, 250, 122, 218,  90},
    { 12, 140,  44, 172,   4, 132,  36, 164,  14, 142,  46, 174,   6, 134,  38, 166},
    {204,  76, 236, 108, 196,  68, 228, 100, 206,  78, 238, 110, 198,  70, 230, 102},
    { 60, 188,  28, 156,  52, 180,  20, 148,  62, 190,  30, 158,  54, 182,  22, 150},
    {252, 124, 220,  92, 244, 116, 212,  84, 254, 126, 222,  94, 246, 118, 214,  86},
    {  3, 131,  35, 163,  11, 139,  43, 171,   1, 129,  33, 161,   9, 137,  41, 169},
    {195,  67, 227,  99, 203,  75, 235, 107, 193,  65, 225,  97, 201,  73, 233, 105},
    { 51, 179,  19, 147,  59, 187,  27, 155,  49, 177,  17, 145,  57, 185,  25, 153},
    {243, 115, 211,  83, 251, 123, 219,  91, 241, 113, 209,  81, 249, 121, 217,  89},
    { 15, 143,  47, 175,   7, 135,  39, 167,  13, 141,  45, 173,   5, 133,  37, 165},
    {207,  79, 239, 111, 199,  71, 231, 103, 205,  77, 237, 109, 197,  69, 229, 101},
    { 63, 191,  31, 159,  55, 183,  23, 151,  61, 189,  29, 157,  53, 181,  21, 149},
    {254, 127, 223,  95, 247, 119, 215,  87, 253, 125, 221,  93, 245, 117, 213,  85},
};

const unsigned char kBitReverse[256] = {
    0x00, 0x80, 0x40, 0xC0, 0x20, 0xA0, 0x60, 0xE0, 0x10, 0x90, 0x50, 0xD0, 0x30, 0xB0, 0x70, 0xF0,
    0x08, 0x88, 0x48, 0xC8, 0x28, 0xA8, 0x68, 0xE8, 0x18, 0x98, 0x58, 0xD8, 0x38, 0xB8, 0x78, 0xF8,
    0x04, 0x84, 0x44, 0xC4, 0x24, 0xA4, 0x64, 0xE4, 0x14, 0x94, 0x54, 0xD4, 0x34, 0xB4, 0x74, 0xF4,
    0x0C, 0x8C, 0x4C, 0xCC, 0x2C, 0xAC, 0x6C, 0xEC, 0x1C, 0x9C, 0x5C, 0xDC, 0x3C, 0xBC, 0x7C, 0xFC,
    0x02, 0x82, 0x42, 0xC2, 0x22, 0xA2, 0x62, 0xE2, 0x12, 0x92, 0x52, 0xD2, 0x32, 0xB2, 0x72, 0xF2,
    0x0A, 0x8A, 0x4A, 0xCA, 0x2A, 0xAA, 0x6A, 0xEA, 0x1A, 0x9A, 0x5A, 0xDA, 0x3A, 0xBA, 0x7A, 0xFA,
    0x06, 0x86, 0x46, 0xC6, 0x26, 0xA6, 0x66, 0xE6, 0x16, 0x96, 0x56, 0xD6, 0x36, 0xB6, 0x76, 0xF6,
    0x0E, 0x8E, 0x4E, 0xCE, 0x2E, 0xAE, 0x6E, 0xEE, 0x1E, 0x9E, 0x5E, 0xDE, 0x3E, 0xBE, 0x7E, 0xFE,
    0x01, 0x81, 0x41, 0xC1, 0x21, 0xA1, 0x61, 0xE1, 0x11, 0x91, 0x51, 0xD1, 0x31, 0xB1, 0x71, 0xF1,
    0x09, 0x89, 0x49, 0xC9, 0x29, 0xA9, 0x69, 0xE9, 0x19, 0x99, 0x59, 0xD9, 0x39, 0xB9, 0x79, 0xF9,
    0x05, 0x85, 0x45, 0xC5, 0x25, 0xA5, 0x65, 0xE5, 0x15, 0x95, 0x55, 0xD5, 0x35, 0xB5, 0x75, 0xF5,
    0x0D, 0x8D, 0x4D, 0xCD, 0x2D, 0xAD, 0x6D, 0xED, 0x1D, 0x9D, 0x5D, 0xDD, 0x3D, 0xBD, 0x7D, 0xFD,
    0x03, 0x83, 0x43, 0xC3, 0x23, 0xA3, 0x63, 0xE3, 0x13, 0x93, 0x53, 0xD3, 0x33, 0xB3, 0x73, 0xF3,
    0x0B, 0x8B, 0x4B, 0xCB, 0x2B, 0xAB, 0x6B, 0xEB, 0x1B, 0x9B, 0x5B, 0xDB, 0x3B, 0xBB, 0x7B, 0xFB,
    0x07, 0x87, 0x47, 0xC7, 0x27, 0xA7, 0x67, 0xE7, 0x17, 0x97, 0x57, 0xD7, 0x37, 0xB7, 0x77, 0xF7,
    0x0F, 0x8F, 0x4F, 0xCF, 0x2F, 0xAF, 0x6F, 0xEF, 0x1F, 0x9F, 0x5F, 0xDF, 0x3F, 0xBF, 0x7F, 0xFF,

};

bool MethodValid(BinarizeMethod method)
{
    return method == BinarizeMethod::ORDERED_DITHER || method == BinarizeMethod::MEAN_THRESHOLD ||
           method == BinarizeMethod::ERROR_DIFFUSION;
}

namespace {

bool SizesValid(int width, int height) { return width >= 1 && height >= 1; }

unsigned char* ZeroedBlock(int64_t size)
{
    if (size <= 0 || uint64_t(size) > SIZE_MAX)
        return nullptr;
    return static_cast<unsigned char*>(calloc(size_t(size), 1));
}

// Cubic convolution kernel with a = -1.
inline double Cubic(double d)
{
    d = std::fabs(d);
    if (d <= 1)
        return d * d * d - 2 * d * d + 1;
    if (d <= 2)
        return -d * d * d + 5 * d * d - 8 * d + 4;
    return 0;
}

// The four taps (clamped source indices) and their weights for one target column or row.
struct Taps {
    int index[4];
    double weight[4];
};

std::vector<Taps> TapsFor(int targetSize, int sourceSize)
{
    std::vector<Taps> taps(static_cast<size_t>(targetSize));
    const double ratio = double(sourceSize) / double(targetSize);
    for (int t = 0; t < targetSize; ++t) {
        double s = (t + 0.4999999) * ratio - 0.5;
        double s0 = std::floor(s);
        double f = s - s0;
        int base = int(s0);
        Taps& tap = taps[size_t(t)];
        tap.weight[0] = Cubic(f + 1);
        tap.weight[1] = Cubic(f);
        tap.weight[2] = Cubic(1 - f);
        tap.weight[3] = Cubic(2 - f);
        for (int k = 0; k < 4; ++k) {
            int i = base - 1 + k;
            tap.index[k] = i < 0 ? 0 : (i >= sourceSize ? sourceSize - 1 : i);
        }
    }
    return taps;
}

inline unsigned char ClampChannel(double sum)
{
    double v = sum + 0.5;
    if (v <= 0)
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<unsigned char>(int(v));
}

// The grey formula's products, one table a channel: 0.299 x R and so on are the same
// doubles the formula makes, added in its order, so the sums are the formula's to the bit.
// Likewise the terms of laying over white for each alpha: t = 1 - A / 255, 1 - t and
// 255 x t.
struct GreyTables {
    double red[256], green[256], blue[256];
    unsigned char ofGrey[256];  // a grey sample v as the colour (v, v, v)
    double keep[256], white[256];
};

const GreyTables& Greys()
{
    static const GreyTables tables = [] {
        GreyTables t;
        for (unsigned v = 0; v < 256; ++v) {
            t.red[v] = 0.299 * v;
            t.green[v] = 0.587 * v;
            t.blue[v] = 0.114 * v;
        }
        for (unsigned v = 0; v < 256; ++v) {
            t.ofGrey[v] = static_cast<unsigned char>(int(t.red[v] + t.green[v] + t.blue[v]));
            const double transparency = 1 - v / 255.0;
            t.keep[v] = 1 - transparency;
            t.white[v] = 255 * transparency;
        }
        return t;
    }();
    return tables;
}

// 0.299 R + 0.587 G + 0.114 B, truncated.
inline int GreyOf(const GreyTables& t, unsigned r, unsigned g, unsigned b)
{
    return int(t.red[r] + t.green[g] + t.blue[b]);
}

// The grey value laid over white by the pixel's alpha: g0 x (1 - t) + 255 x t + 0.5,
// truncated.
inline unsigned char OverWhite(const GreyTables& t, int grey, unsigned alpha)
{
    const double g0 = double(grey & 0xFF);
    return static_cast<unsigned char>(int(g0 * t.keep[alpha] + t.white[alpha] + 0.5));
}

// How the dots of a row become grey: the caller formats 3-9 and the grey samples of a
// decoded picture, which stand for colours.
enum class Layout { GRAY8, RGB, BGR, ARGB, RGBA, ABGR, BGRA, GREY_SAMPLE, GREY_SAMPLE_ALPHA };

template <Layout L>
inline int GreyAt(const GreyTables& t, const unsigned char* row, int x)
{
    const unsigned char* p = row + size_t(x) * (L == Layout::GRAY8 || L == Layout::GREY_SAMPLE ? 1
                                                  : L == Layout::GREY_SAMPLE_ALPHA               ? 2
                                                  : L == Layout::RGB || L == Layout::BGR         ? 3
                                                                                                 : 4);
    switch (L) {
    case Layout::GRAY8:
        return p[0];
    case Layout::RGB:
        return GreyOf(t, p[0], p[1], p[2]);
    case Layout::BGR:
        return GreyOf(t, p[2], p[1], p[0]);
    case Layout::ARGB:
        return OverWhite(t, GreyOf(t, p[1], p[2], p[3]), p[0]);
    case Layout::RGBA:
        return OverWhite(t, GreyOf(t, p[0], p[1], p[2]), p[3]);
    case Layout::ABGR:
        return OverWhite(t, GreyOf(t, p[3], p[2], p[1]), p[0]);
    case Layout::BGRA:
        return OverWhite(t, GreyOf(t, p[2], p[1], p[0]), p[3]);
    case Layout::GREY_SAMPLE:
        return t.ofGrey[p[0]];
    case Layout::GREY_SAMPLE_ALPHA:
        return OverWhite(t, t.ofGrey[p[0]], p[1]);
    }
    return 0;
}

// f called with the layout as a compile-time constant, so each gets its own loops.
template <class F>
void WithLayout(Layout layout, F f)
{
    switch (layout) {
    case Layout::GRAY8:
        return f(std::integral_constant<Layout, Layout::GRAY8>());
    case Layout::RGB:
        return f(std::integral_constant<Layout, Layout::RGB>());
    case Layout::BGR:
        return f(std::integral_constant<Layout, Layout::BGR>());
    case Layout::ARGB:
        return f(std::integral_constant<Layout, Layout::ARGB>());
    case Layout::RGBA:
        return f(std::integral_constant<Layout, Layout::RGBA>());
    case Layout::ABGR:
        return f(std::integral_constant<Layout, Layout::ABGR>());
    case Layout::BGRA:
        return f(std::integral_constant<Layout, Layout::BGRA>());
    case Layout::GREY_SAMPLE:
        return f(std::integral_constant<Layout, Layout::GREY_SAMPLE>());
    case Layout::GREY_SAMPLE_ALPHA:
        return f(std::integral_constant<Layout, Layout::GREY_SAMPLE_ALPHA>());
    }
}

// Of caller formats 3-9, after their check.
Layout LayoutOf(ImagePixelsFormat format)
{
    static const Layout kLayouts[7] = {Layout::GRAY8, Layout::RGB,  Layout::BGR, Layout::ARGB,
                                       Layout::RGBA,  Layout::ABGR, Layout::BGRA};
    return kLayouts[int(format) - int(ImagePixelsFormat::GRAY8)];
}

Layout LayoutOfDecoded(int channels)
{
    static const Layout kLayouts[4] = {Layout::GREY_SAMPLE, Layout::GREY_SAMPLE_ALPHA, Layout::RGB, Layout::RGBA};
    return kLayouts[channels - 1];
}

bool DecodedChannelsValid(int channels) { return channels >= 1 && channels <= 4; }

// Rows of pixels (each at the stride) to a grey image of width x height.
unsigned char* GreyImage(const unsigned char* pixels, int width, int height, int64_t stride, Layout layout)
{
    unsigned char* gray = ZeroedBlock(int64_t(width) * height);
    if (!gray)
        return nullptr;
    const GreyTables& t = Greys();
    WithLayout(layout, [&](auto l) {
        constexpr Layout L = decltype(l)::value;
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = pixels + y * stride;
            unsigned char* out = gray + size_t(y) * size_t(width);
            if (L == Layout::GRAY8) {
                memcpy(out, row, size_t(width));
                continue;
            }
            for (int x = 0; x < width; ++x)
                out[x] = static_cast<unsigned char>(GreyAt<L>(t, row, x));
        }
    });
    return gray;
}

// Width dots of a row, eight a byte, black where black(x) says.
template <class Black>
inline void PackRow(int width, unsigned char* out, Black black)
{
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        unsigned byte = 0;
        for (int k = 0; k < 8; ++k)
            byte = byte << 1 | (black(x + k) ? 1u : 0u);
        out[x / 8] = static_cast<unsigned char>(byte);
    }
    for (; x < width; ++x)
        if (black(x))
            out[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
}

void OrderedDither(const unsigned char* pixels, int width, int height, int64_t stride, Layout layout,
                   unsigned char* bits, int bpr)
{
    const GreyTables& t = Greys();
    WithLayout(layout, [&](auto l) {
        constexpr Layout L = decltype(l)::value;
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = pixels + y * stride;
            const unsigned char* thresholds = kDitherMatrix[y % 16];
            PackRow(width, bits + size_t(y) * size_t(bpr),
                    [&](int x) { return GreyAt<L>(t, row, x) <= thresholds[x % 16]; });
        }
    });
}

void MeanThreshold(const unsigned char* gray, int width, int height, int64_t stride, unsigned char* bits, int bpr)
{
    // Whole numbers: the sum is exact (at most 2^34), in whatever order it is made.
    uint64_t sum = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = gray + y * stride;
        for (int x = 0; x < width; ++x)
            sum += row[x];
    }
    const double mean = double(sum) / width / height;
    bool black[256];
    for (int v = 0; v < 256; ++v)
        black[v] = v < mean;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = gray + y * stride;
        PackRow(width, bits + size_t(y) * size_t(bpr), [&](int x) { return black[row[x]]; });
    }
}

// One row of serpentine error diffusion (ahead = +1 left to right, -1 right to left)
// over a 5-wide, 3-high neighbourhood whose weights sum to 44, to the bit as the
// whole-picture form that divides every share as it spreads it: each cell gets its
// shares in the same order, and a share is error x weight / 44 made once a weight.
// Only three divisions a dot: scaling by a power of two is exact (no share comes near
// the subnormals), so error x 6 / 44 is twice error x 3 / 44 and error x 4 / 44 four
// times error / 44. The dot set next is carried in a register: its last share, this
// dot's error x 6 / 44, is the chain every dot waits for, and the rest is done beside
// it. So are the five cells of each row below that a dot's shares reach (x - 2 ahead
// to x + 2 ahead): a cell is read once, with the first share that reaches it, and
// written once, after its last; the row two below starts from its grey, read then.
// The rows carry two cells of margin each side, which take the shares falling outside.
template <int ahead, class Grey>
void DiffuseRow(double* current, double* next, double* after, int width, Grey grey, bool lastRows,
                unsigned char* out)
{
    const auto start = [&](int x, bool inside) { return inside && !lastRows ? grey(x) : 0.0; };
    int x = ahead > 0 ? 0 : width - 1;
    double value = current[x], near = current[x + ahead];
    // Cells x - 2 ahead to x + 2 ahead of the next row (n) and of the one after (a).
    double n0 = 0, n1 = 0, n2 = next[x], n3 = next[x + ahead];
    double a0 = 0, a1 = 0, a2 = start(x, true), a3 = start(x + ahead, width > 1);
    for (int i = 0; i < width; ++i, x += ahead) {
        const double n4 = next[x + 2 * ahead], a4 = start(x + 2 * ahead, i + 2 < width);
        const bool black = value < 128;
        const double error = black ? value : value - 255;
        const double e6 = error * 6 / 44, e1 = error * 1 / 44, e5 = error * 5 / 44;
        const double e3 = e6 * 0.5, e4 = e1 * 4;
        value = near + e6;
        near = current[x + 2 * ahead] + e4;
        next[x - 2 * ahead] = n0 + e3;
        after[x - 2 * ahead] = a0 + e1;
        n0 = n1 + e5;
        n1 = n2 + e6;
        n2 = n3 + e5;
        n3 = n4 + e3;
        a0 = a1 + e3;
        a1 = a2 + e4;
        a2 = a3 + e3;
        a3 = a4 + e1;
        out[x / 8] |= static_cast<unsigned char>(unsigned(black) << (7 - x % 8));
    }
    next[x - 2 * ahead] = n0;
    next[x - ahead] = n1;
    after[x - 2 * ahead] = a0;
    after[x - ahead] = a1;
}

// Serpentine error diffusion on a window of three rows of doubles: the one being set
// and the two its error reaches.
bool ErrorDiffusion(const unsigned char* pixels, int width, int height, int64_t stride, Layout layout,
                    unsigned char* bits, int bpr)
{
    const size_t span = size_t(width) + 4;
    std::unique_ptr<double[]> window(new (std::nothrow) double[3 * span]());
    if (!window)
        return false;
    const auto rowOf = [&](int y) { return window.get() + size_t(y % 3) * span + 2; };
    const GreyTables& t = Greys();
    WithLayout(layout, [&](auto l) {
        constexpr Layout L = decltype(l)::value;
        for (int y = 0; y < 2 && y < height; ++y) {
            const unsigned char* row = pixels + y * stride;
            for (int x = 0; x < width; ++x)
                rowOf(y)[x] = GreyAt<L>(t, row, x);
        }
        for (int y = 0; y < height; ++y) {
            // Row y + 2 takes the place of row y - 1, which is done; past the last row
            // it only takes shares, as the margins do.
            double* after = rowOf(y + 2);
            const bool lastRows = y + 2 >= height;
            const unsigned char* source = lastRows ? pixels : pixels + (y + 2) * stride;
            const auto grey = [&](int x) { return double(GreyAt<L>(t, source, x)); };
            unsigned char* out = bits + size_t(y) * size_t(bpr);
            if (y % 2 == 0)
                DiffuseRow<1>(rowOf(y), rowOf(y + 1), after, width, grey, lastRows, out);
            else
                DiffuseRow<-1>(rowOf(y), rowOf(y + 1), after, width, grey, lastRows, out);
        }
    });
    return true;
}

// Rows of pixels binarised as BinarizeGray does their grey. The mean threshold needs
// the mean before a dot is set, so it keeps the grey image; the others read each
// pixel's grey as they set its dot.
unsigned char* BinarizeRows(const unsigned char* pixels, int width, int height, int64_t stride, Layout layout,
                            BinarizeMethod method, size_t* totalBytes, int* bytesPerRow)
{
    if (!MethodValid(method))
        return nullptr;
    const int bpr = int(MonoRowBytes(width));
    const int64_t total = int64_t(bpr) * height;
    if (bytesPerRow)
        *bytesPerRow = bpr;
    if (totalBytes)
        *totalBytes = size_t(total);
    unsigned char* bits = ZeroedBlock(total);
    if (!bits)
        return nullptr;
    bool done = true;
    switch (method) {
    case BinarizeMethod::ORDERED_DITHER:
        OrderedDither(pixels, width, height, stride, layout, bits, bpr);
        break;
    case BinarizeMethod::MEAN_THRESHOLD:
        if (layout == Layout::GRAY8) {
            MeanThreshold(pixels, width, height, stride, bits, bpr);
        } else {
            std::unique_ptr<unsigned char, void (*)(void*)> gray(GreyImage(pixels, width, height, stride, layout),
                                                                  free);
            done = gray != nullptr;
            if (done)
                MeanThreshold(gray.get(), width, height, width, bits, bpr);
        }
        break;
    case BinarizeMethod::ERROR_DIFFUSION:
        done = ErrorDiffusion(pixels, width, height, stride, layout, bits, bpr);
        break;
    }
    if (!done) {
        free(bits);
        return nullptr;
    }
    return bits;
}

bool Monochrome(ImagePixelsFormat format)
{
    return format == ImagePixelsFormat::MONO_MSB || format == ImagePixelsFormat::MONO_LSB;
}

// Every bit from firstColumn to the end of each row set (fill != 0) or cleared, in place.
void FillTail(unsigned char* bits, int bytesPerRow, int firstColumn, int rows, int fill)
{
    const int64_t rowDots = int64_t(bytesPerRow) * 8;
    const int64_t first = firstColumn < 0 ? 0 : firstColumn;
    if (first >= rowDots)
        return;
    // The partial byte by mask, the whole bytes after it at once.
    const int64_t firstByte = first / 8;
    const unsigned char mask = static_cast<unsigned char>(0xFFu >> (first % 8));
    for (int y = 0; y < rows; ++y) {
        unsigned char* row = bits + int64_t(y) * bytesPerRow;
        if (fill)
            row[firstByte] |= mask;
        else
            row[firstByte] &= static_cast<unsigned char>(~mask);
        memset(row + firstByte + 1, fill ? 0xFF : 0x00, size_t(bytesPerRow - firstByte - 1));
    }
}

} // namespace

int64_t PixelsRowBytes(ImagePixelsFormat format, int width)
{
    if (width < 1)
        return 0;
    switch (format) {
    case ImagePixelsFormat::MONO_MSB:
    case ImagePixelsFormat::MONO_LSB:
        return (int64_t(width) + 7) / 8;
    case ImagePixelsFormat::GRAY8:
        return width;
    case ImagePixelsFormat::RGB:
    case ImagePixelsFormat::BGR:
        return int64_t(width) * 3;
    case ImagePixelsFormat::ARGB:
    case ImagePixelsFormat::RGBA:
    case ImagePixelsFormat::ABGR:
    case ImagePixelsFormat::BGRA:
        return int64_t(width) * 4;
    }
    return 0;
}

unsigned char* ScaleRgbBicubic(int sourceWidth, int sourceHeight, const unsigned char* rgb, int targetWidth,
                               int targetHeight)
{
    return ScaleBicubic(sourceWidth, sourceHeight, rgb, 3, 3, targetWidth, targetHeight);
}

unsigned char* ScaleBicubic(int sourceWidth, int sourceHeight, const unsigned char* pixels, int step, int channels,
                            int targetWidth, int targetHeight)
{
    if (!pixels || channels < 1 || step < channels || !SizesValid(sourceWidth, sourceHeight) ||
        !SizesValid(targetWidth, targetHeight))
        return nullptr;
    unsigned char* out = ZeroedBlock(int64_t(targetWidth) * targetHeight * channels);
    if (!out)
        return nullptr;
    std::vector<Taps> columns, rows;
    try {
        columns = TapsFor(targetWidth, sourceWidth);
        rows = TapsFor(targetHeight, sourceHeight);
    } catch (...) {
        free(out);
        return nullptr;
    }
    const size_t sourceStride = size_t(sourceWidth) * size_t(step);
    unsigned char* dst = out;
    for (int i = 0; i < targetHeight; ++i) {
        const Taps& ry = rows[size_t(i)];
        const unsigned char* line[4];
        for (int k = 0; k < 4; ++k)
            line[k] = pixels + size_t(ry.index[k]) * sourceStride;
        for (int j = 0; j < targetWidth; ++j) {
            const Taps& cx = columns[size_t(j)];
            const size_t c0 = size_t(cx.index[0]) * size_t(step), c1 = size_t(cx.index[1]) * size_t(step),
                         c2 = size_t(cx.index[2]) * size_t(step), c3 = size_t(cx.index[3]) * size_t(step);
            for (int ch = 0; ch < channels; ++ch) {
                double sum = 0;
                for (int k = 0; k < 4; ++k) {
                    const unsigned char* l = line[k];
                    double across = 0;
                    across += cx.weight[0] * l[c0 + size_t(ch)];
                    across += cx.weight[1] * l[c1 + size_t(ch)];
                    across += cx.weight[2] * l[c2 + size_t(ch)];
                    across += cx.weight[3] * l[c3 + size_t(ch)];
                    sum += ry.weight[k] * across;
                }
                *dst++ = ClampChannel(sum);
            }
        }
    }
    return out;
}

unsigned char* PixelsToGray(const void* pixels, int width, int height, int stride, ImagePixelsFormat format)
{
    const int64_t rowBytes = PixelsRowBytes(format, width);
    if (!pixels || !SizesValid(width, height) || Monochrome(format) || rowBytes == 0 || stride < rowBytes)
        return nullptr;
    return GreyImage(static_cast<const unsigned char*>(pixels), width, height, stride, LayoutOf(format));
}

unsigned char* DecodedToGray(const unsigned char* pixels, int width, int height, int channels)
{
    if (!pixels || !SizesValid(width, height) || !DecodedChannelsValid(channels))
        return nullptr;
    return GreyImage(pixels, width, height, int64_t(width) * channels, LayoutOfDecoded(channels));
}

bool DecodedTranslucent(const unsigned char* pixels, int width, int height, int channels)
{
    if (!pixels || channels % 2 != 0)
        return false;
    const size_t dots = size_t(width) * size_t(height);
    const unsigned char* alpha = pixels + channels - 1;
    for (size_t i = 0; i < dots; ++i, alpha += channels)
        if (*alpha != 0xFF)
            return true;
    return false;
}

unsigned char* DecodedToMonoBitmap(const unsigned char* pixels, int width, int height, int channels,
                                   BinarizeMethod method, size_t* totalBytes, int* bytesPerRow)
{
    if (!MethodValid(method) || !pixels || !SizesValid(width, height) || !DecodedChannelsValid(channels))
        return nullptr;
    return BinarizeRows(pixels, width, height, int64_t(width) * channels, LayoutOfDecoded(channels), method,
                        totalBytes, bytesPerRow);
}

unsigned char* BinarizeGray(const unsigned char* gray, int width, int height, int stride, BinarizeMethod method,
                            size_t* totalBytes, int* bytesPerRow)
{
    if (!MethodValid(method) || !gray || !SizesValid(width, height) || stride < width)
        return nullptr;
    return BinarizeRows(gray, width, height, stride, Layout::GRAY8, method, totalBytes, bytesPerRow);
}

int64_t MonoRowBytes(int width) { return (int64_t(width) + 7) / 8; }

int64_t PixelsMonoRowBytes(ImagePixelsFormat format, int width, int stride)
{
    if (PixelsRowBytes(format, width) == 0)
        return 0;
    return Monochrome(format) ? stride : MonoRowBytes(width);
}

bool PixelsWithinLimits(ImagePixelsFormat format, int width, int height, int stride)
{
    const int64_t rowBytes = PixelsRowBytes(format, width);
    if (rowBytes == 0 || height < 1 || stride < rowBytes || width > kMaxPictureSide || height > kMaxPictureSide)
        return false;
    const int64_t rowDots = Monochrome(format) ? int64_t(stride) * 8 : width;
    return rowDots * height <= kMaxPictureDots && int64_t(stride) * height <= INT_MAX;
}

unsigned char* PixelsToMonoBitmap(const void* pixels, int width, int height, int stride, ImagePixelsFormat format,
                                  BinarizeMethod method, size_t* totalBytes, int* bytesPerRow)
{
    if (!pixels || !PixelsWithinLimits(format, width, height, stride))
        return nullptr;
    const unsigned char* src = static_cast<const unsigned char*>(pixels);
    switch (format) {
    case ImagePixelsFormat::MONO_MSB:
    case ImagePixelsFormat::MONO_LSB: {
        // The caller's buffer may end with the last row's own bytes.
        const int64_t total = int64_t(height) * stride;
        const int64_t given = total - stride + PixelsRowBytes(format, width);
        unsigned char* bits = ZeroedBlock(total);
        if (!bits)
            return nullptr;
        if (format == ImagePixelsFormat::MONO_MSB) {
            memcpy(bits, src, size_t(given));
            FillTail(bits, stride, width, height, 0);
        } else {
            for (int64_t i = 0; i < given; ++i)
                bits[i] = kBitReverse[src[i]];
        }
        if (totalBytes)
            *totalBytes = size_t(total);
        if (bytesPerRow)
            *bytesPerRow = stride;
        return bits;
    }
    default:
        // Each pixel's grey is read as its dot is set: no grey image between.
        return BinarizeRows(src, width, height, stride, LayoutOf(format), method, totalBytes, bytesPerRow);
    }
}

unsigned char* CopyMonoBitmapFillTail(int bytesPerRow, int firstColumn, int rows, const unsigned char* bits, int fill)
{
    if (!bits || bytesPerRow < 1 || rows < 1)
        return nullptr;
    const int64_t total = int64_t(bytesPerRow) * rows;
    unsigned char* copy = ZeroedBlock(total);
    if (!copy)
        return nullptr;
    memcpy(copy, bits, size_t(total));
    FillTail(copy, bytesPerRow, firstColumn, rows, fill);
    return copy;
}
