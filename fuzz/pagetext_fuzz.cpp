// The page and label text roads on arbitrary text, positions and layout values: UTF-8
// widening never fails and never grows, the printer encodings convert a text whole or
// not at all (UTF-8 agreeing with the library's own converter), and measuring and
// placing a text, a barcode or a QR code in any page area stays within its numbers.
// The first 16 input bytes are the layout, the type and the position; the rest is
// the text, read once as UTF-8 and once as UTF-16.
#include "convertwidetocharset.h"
#include "pagelayout.h"
#include "textconvert.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { free(p); }
};
template <class T>
using Heap = std::unique_ptr<T, FreeDeleter>;

// Any number, and the start, centre and end of the page (-1, -2, -3) as often as the rest.
int Position(const uint8_t* p)
{
    if (p[3] == 0xFF)
        return -1 - p[0] % 3;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// The values a layout mirror can hold: what one-byte, 16-bit and 3-bit fields told the printer.
void FillLayout(PosLayoutState& layout, const uint8_t* p)
{
    PosLayoutState::Set(layout.textScaleWidth, p[0] & 7);
    PosLayoutState::Set(layout.textScaleHeight, p[0] >> 3 & 7);
    PosLayoutState::Set(layout.pageAreaWidth, p[1] | p[2] << 8);
    PosLayoutState::Set(layout.pageAreaHeight, p[3] | p[4] << 8);
    PosLayoutState::Set(layout.pageDrawDirection, p[5]);
    PosLayoutState::Set(layout.barcodeUnitWidth, p[6]);
    PosLayoutState::Set(layout.barcodeHeight, p[7]);
    PosLayoutState::Set(layout.barcodeReadableTextPosition, p[0] >> 6);
}

const char* const kPrinterEncodings[] = {"GBK", "BIG5", "EUC-KR", "SHIFT-JIS"};

void CheckConversions(const WChar* wide)
{
    const size_t units = WideLength(wide);
    for (const char* encoding : kPrinterEncodings) {
        Heap<char> converted(ConvertWideToCharset(wide, encoding));
        if (converted && std::strlen(converted.get()) > 4 * units)
            std::abort();
    }
    Heap<char> iconvUtf8(ConvertWideToCharset(wide, "UTF-8"));
    Heap<char> ownUtf8(WideToMultiByteDup(wide));
    if (bool(iconvUtf8) != bool(ownUtf8) || (ownUtf8 && std::strcmp(iconvUtf8.get(), ownUtf8.get()) != 0))
        std::abort();
}

bool SamePlace(bool a, const PagePosition& pa, bool b, const PagePosition& pb)
{
    return a == b && (!a || (pa.x == pb.x && pa.y == pb.y));
}

} // namespace

// The library opens a converter for each conversion, and glibc unloads a conversion
// module soon after its last converter closes: without one held open here for each
// encoding, every input mapped and unmapped the modules again, which was most of its
// time (and far more on machines where unmapping is dear).
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static iconv_t held[std::size(kPrinterEncodings)];
    for (size_t i = 0; i < std::size(kPrinterEncodings); ++i) {
        held[i] = iconv_open(kPrinterEncodings[i], "UTF-16LE");
        if (held[i] == reinterpret_cast<iconv_t>(-1))
            std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16)
        return 0;
    PosLayoutState layout;
    FillLayout(layout, data);
    const int type = data[1] % 80;
    const int x = Position(data + 8), y = Position(data + 12);
    const std::string text(reinterpret_cast<const char*>(data + 16), size - 16);
    const char* bytes = text.c_str();

    Heap<WChar> wide(MultiByteToWideDup(bytes));
    if (!wide || WideLength(wide.get()) > std::strlen(bytes))
        std::abort();
    CheckConversions(wide.get());

    // The same text given as bytes and as UTF-16 is measured and placed alike.
    PagePosition fromBytes, fromWide;
    const bool placedBytes = PlacePageText(layout, bytes, x, y, &fromBytes);
    const bool placedWide = PlacePageText(layout, wide.get(), x, y, &fromWide);
    if (!SamePlace(placedBytes, fromBytes, placedWide, fromWide))
        std::abort();
    int width = 0, height = 0;
    MeasurePageText(layout, wide.get(), &width, &height);
    if (width < 0 || height < 0)
        std::abort();

    PagePosition at;
    PlacePageBarcode(layout, type, bytes, x, y, &at);
    PlacePageQRCode(layout, data[9] % 42, data[10] % 6, bytes, x, y, &at);

    // The rest as UTF-16 code units, unpaired surrogates and all.
    std::vector<WChar> units((size - 16) / 2 + 1, 0);
    for (size_t i = 0; i + 1 < units.size(); ++i)
        units[i] = WChar(data[16 + 2 * i] | data[17 + 2 * i] << 8);
    CheckConversions(units.data());
    PlacePageText(layout, units.data(), x, y, &at);
    return 0;
}
