// The picture road on arbitrary bytes: the signature gate, the own bitmap reader, its
// checks and stb_image, for a MonoBitmap, a size and a logo's column bitmap. Whatever
// comes out has the size asked for, or the size the probe reported; whatever decodes
// has a header that gives that size, as the exports size pictures by it. The seeds
// hold one small picture of each kind read (bitmaps, PNG, JPEG, GIF and Targa
// files), so that every decoder is reached at once, and inputs that once stopped a
// run. Built with -DPICTURE_FUZZ_ONLY=GIF (a PictureFormat name) it takes that
// format's files alone, to fuzz one decoder on its own.
#include "picturedecode.h"
#include "pictureformat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
constexpr int64_t kMaxFuzzDots = int64_t(1) << 16;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
#ifdef PICTURE_FUZZ_ONLY
    if (PictureFormatOf(data + 1, size - 1) != PictureFormat::PICTURE_FUZZ_ONLY)
        return 0;
#endif
    const BinarizeMethod method = static_cast<BinarizeMethod>(data[0] % 3);
    // The header's checks walk every input; only pictures of at most kMaxFuzzDots are
    // decoded too: mutations grow the sizes, and a picture of millions of dots decoded
    // under the sanitizers each run would leave the checks hardly fuzzed.
    int headerWidth = 0, headerHeight = 0;
    const bool header = ImageHeaderSizeFromData(data + 1, size - 1, &headerWidth, &headerHeight);
    if (header && int64_t(headerWidth) * headerHeight > kMaxFuzzDots)
        return 0;
    size_t total = 0;
    int bytesPerRow = 0;
    unsigned char* bits = ImageDataToMonoBitmap(data + 1, size - 1, 24, 9, method, &total, &bytesPerRow);
    if (bits) {
        if (bytesPerRow != 3 || total != 27 || !header)
            std::abort();
        free(bits);
    }
    int bpp = 0, width = 0, height = 0;
    if (ImageSizeFromData(data + 1, size - 1, &bpp, &width, &height)) {
        if (width < 1 || height < 1 || int64_t(width) * height > kMaxPictureDots)
            std::abort();
        if (!header || headerWidth != width || headerHeight != height)
            std::abort();
        int perColumn = 0, columnsWide = 0;
        unsigned char* columns =
            ImageDataToColumnBitmap(data + 1, size - 1, method, &total, &perColumn, &columnsWide, nullptr);
        if (columns && (columnsWide != width || perColumn != (height + 7) / 8 ||
                        total != size_t(width) * size_t(perColumn)))
            std::abort();
        free(columns);
    }
    return 0;
}
