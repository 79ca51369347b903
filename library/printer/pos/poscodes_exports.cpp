// The receipt barcode, QR, PDF417, line and raster picture exports.
#include "code128auto.h"
#include "handlecall.h"
#include "monobitmap.h"
#include "picturedecode.h"
#include "picturesize.h"
#include "qrrender.h"
#include "quillomat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Needs a non-null text, because strlen does not accept null, so callers check before calling.
int TextLengthOrRefuse(const char* text)
{
    const size_t n = std::strlen(text);
    // Longer than any length field: the command refuses it.
    return n > size_t(INT32_MAX) ? -1 : int(n);
}

} // namespace

extern "C" ZK_API int ZK_Pos_PrintBarcode(void* handle, int type, const char* text)
{
    // The lambda captures by value and runs against the PortHandle for handle, and its bool result
    // is handed back through WithHandle.
    return WithHandle(handle, [=](PortHandle& h) {
        if (!text)
            return false;
        const int n = TextLengthOrRefuse(text);
        // The short-circuit keeps -1 from ever reaching PrintBarcode. The text goes as raw bytes
        // without its terminator.
        return n >= 0 && h.posPrinter.PrintBarcode(type, reinterpret_cast<const unsigned char*>(text), n);
    });
}

extern "C" ZK_API int ZK_Pos_PrintBarcode_Code128Auto(void* handle, const char* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        std::vector<unsigned char> data;
        // A failed build, a null text or a size over INT32_MAX is refused before the int cast on
        // the PrintBarcode call.
        if (!text || !BuildCode128AutoData(text, &data) || data.size() > size_t(INT32_MAX))
            return false;
        // Code 128 drawn by the printer from {B / {C data.
        constexpr int kCode128 = 73;
        // An empty result still passes a valid pointer with length 0, since data() of an empty
        // vector may be null.
        static const unsigned char kNoData = 0;
        return h.posPrinter.PrintBarcode(kCode128, data.empty() ? &kNoData : data.data(), int(data.size()));
    });
}

extern "C" ZK_API int ZK_Pos_PrintQRCode(void* handle, int version, int error_level, const char* text)
{
    // Text goes on unchecked, so null handling is left to PrintQRCode.
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.PrintQRCode(version, error_level, text); });
}

extern "C" ZK_API int ZK_Pos_PrintQRCodeUseEpsonCmd(void* handle, int module_size, int error_level, const char* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        return h.posPrinter.PrintQRCodeUseEpsonCmd(module_size, error_level, text);
    });
}

extern "C" ZK_API int ZK_Pos_PrintQRCodeUseImageCmd(void* handle, const char* text, int version, int module_size,
                                                    int error_level, int compression)
{
    return WithHandle(handle, [=](PortHandle& h) {
        if (!text)
            return false;
        // A negative version becomes 0, and the module is at least 1 dot, so a zero or negative
        // module size cannot zero the side.
        const int v = std::max(version, 0);
        const int module = std::max(module_size, 1);
        // Level 1 to 4 is 0 to 3; clamped before the shift, which could overflow.
        const int level = std::min(std::max(error_level, 1), 4) - 1;
        // The QR width in modules times the module size in dots, widened to 64 bits. For example,
        // 100 modules at a module of 30,000,000 gives 3,000,000,000, which is past int.
        const int64_t side = int64_t(MeasureQrWidth(text, v, level)) * module;
        // The side first: a large module makes side * side overflow.
        if (side <= 0 || side > kMaxPictureSide || side * side > kMaxPictureDots ||
            !VQPosPrinter::RasterPictureFits(compression, MonoRowBytes(int(side))))
            return false;
        // GRAY8 holds one byte per dot, and side * side is already bounded by kMaxPictureDots, so
        // the allocation is bounded too.
        const size_t capacity = size_t(side) * size_t(side);
        // The buffer is released with free on every return path of the lambda.
        std::unique_ptr<unsigned char, decltype(&std::free)> gray(static_cast<unsigned char*>(std::malloc(capacity)),
                                                                  &std::free);
        int width = 0, height = 0;
        // RenderQrGray gets the capacity it may fill and reports the width and height it drew.
        if (!gray || !RenderQrGray(text, v, level, module, gray.get(), capacity, &width, &height))
            return false;
        // The stride equals the width, so the rows lie packed with no padding, one byte per dot.
        return h.posPrinter.PrintRasterImageFromPixels(gray.get(), width, height, width,
                                                       int(ImagePixelsFormat::GRAY8),
                                                       int(BinarizeMethod::ORDERED_DITHER), compression);
    });
}

extern "C" ZK_API int ZK_Pos_PrintPDF417BarcodeUseEpsonCmd(void* handle, int columns, int rows, int module_width,
                                                           int row_height, int error_level, int options,
                                                           const char* text)
{
    return WithHandle(handle, [=](PortHandle& h) {
        return h.posPrinter.PrintPDF417BarcodeUseEpsonCmd(columns, rows, module_width, row_height, error_level,
                                                          options, text);
    });
}

extern "C" ZK_API int ZK_Pos_PrintDoubleQRCode(void* handle, int unit, int x1, int a1, int b1, const char* text1,
                                               int x2, int a2, int b2, const char* text2)
{
    return WithHandle(handle, [=](PortHandle& h) {
        return h.posPrinter.PrintDoubleQRCode(unit, x1, a1, b1, text1, x2, a2, b2, text2);
    });
}

extern "C" ZK_API int ZK_Pos_PrintHorizontalLine(void* handle, int x0, int x1)
{
    // A single line is the thickness-1 case of PrintHorizontalLines.
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.PrintHorizontalLines(x0, x1, 1); });
}

extern "C" ZK_API int ZK_Pos_PrintHorizontalLineSpecifyThickness(void* handle, int x0, int x1, int thickness)
{
    return WithHandle(handle, [=](PortHandle& h) { return h.posPrinter.PrintHorizontalLines(x0, x1, thickness); });
}

extern "C" ZK_API int ZK_Pos_PrintMultipleHorizontalLinesAtOneRow(void* handle, int n, const int* starts,
                                                                  const int* ends)
{
    return WithHandle(handle, [=](PortHandle& h) {
        // The count and both arrays go on unchecked, so PrintMultipleHorizontalLinesAtOneRow
        // decides what it accepts.
        return h.posPrinter.PrintMultipleHorizontalLinesAtOneRow(n, starts, ends);
    });
}

extern "C" ZK_API int ZK_Pos_PrintRasterImageFromData(void* handle, int width, int height, const unsigned char* data,
                                                      int length, int method, int compression)
{
    return WithHandle(handle, [=](PortHandle& h) {
        int w = 0, hh = 0;
        // A negative length is refused before the size_t cast, which would turn -1 into a huge
        // size. PictureSizeFromData turns the requested width and height into the printed size w
        // by hh, or refuses.
        if (!data || length < 0 || !PictureSizeFromData(data, size_t(length), width, height, &w, &hh))
            return false;
        return h.posPrinter.PrintRasterImageFromData(data, size_t(length), w, hh, method, compression);
    });
}

extern "C" ZK_API int ZK_Pos_PrintRasterImageFromFile(void* handle, int width, int height, const char* path,
                                                      int method, int compression)
{
    return WithHandle(handle, [=](PortHandle& h) {
        int w = 0, hh = 0;
        // The printed size is worked out from the file and the requested width and height, the
        // same way as for in-memory data.
        if (!path || !PictureSizeFromFile(path, width, height, &w, &hh))
            return false;
        return h.posPrinter.PrintRasterImageFromFile(path, w, hh, method, compression);
    });
}

extern "C" ZK_API int ZK_Pos_PrintRasterImageFromPixels(void* handle, const unsigned char* pixels, int reserved,
                                                        int width, int height, int stride, int format, int method,
                                                        int compression)
{
    (void)reserved;
    return WithHandle(handle, [=](PortHandle& h) {
        // Only the pointer is checked here; the sizes, stride and format are left to
        // PrintRasterImageFromPixels.
        if (!pixels)
            return false;
        return h.posPrinter.PrintRasterImageFromPixels(pixels, width, height, stride, format, method, compression);
    });
}
