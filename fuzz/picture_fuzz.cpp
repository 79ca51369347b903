// The picture road on arbitrary bytes: the own bitmap reader, its checks and
// stb_image. Whatever comes out has the size asked for.
#include "picturedecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const BinarizeMethod method = static_cast<BinarizeMethod>(data[0] % 3);
    size_t total = 0;
    int bytesPerRow = 0;
    unsigned char* bits = ImageDataToMonoBitmap(data + 1, size - 1, 24, 9, method, &total, &bytesPerRow);
    if (bits) {
        if (bytesPerRow != 3 || total != 27)
            std::abort();
        free(bits);
    }
    int bpp = 0, width = 0, height = 0;
    if (ImageSizeFromData(data + 1, size - 1, &bpp, &width, &height)) {
        if (width < 1 || height < 1 || int64_t(width) * height > kMaxPictureDots)
            std::abort();
    }
    return 0;
}
