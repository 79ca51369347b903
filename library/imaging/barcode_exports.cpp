/*
 * Exposes the barcode and QR measuring and drawing functions to C callers through plain int and
 * unsigned parameters. Each entry point converts the type number or the byte capacity and forwards
 * to MeasureBarcodeWidth, RenderBarcodeRGBA, MeasureQrWidth or RenderQrRGBA, reporting a bool
 * result as 1 or 0.
 */
#include "barcode.h"
#include "qrrender.h"
#include "quillomat.h"

extern "C" ZK_API int ZK_Barcode_GetBarcodeWidth(int type, int unit, const char* text)
{
    return MeasureBarcodeWidth(static_cast<BarcodeType>(type), unit, text);
}

extern "C" ZK_API int ZK_Barcode_GetBarcodeRGBAData(int type, int unit, int height, unsigned background,
                                                    unsigned foreground, const char* text, unsigned* pixels,
                                                    int capacity, int* width, int* height_out)
{
    // A negative capacity would become a huge size_t and pass the buffer size test, so it is
    // refused first.
    if (capacity < 0)
        return 0;
    return RenderBarcodeRGBA(static_cast<BarcodeType>(type), unit, height, background, foreground, text, pixels,
                             size_t(capacity), width, height_out)
               ? 1
               : 0;
}

extern "C" ZK_API int ZK_Qrcode_GetQrcodeWidth(const char* text, int version, int level)
{
    return MeasureQrWidth(text, version, level);
}

extern "C" ZK_API int ZK_Qrcode_GetQrcodeRGBAData(const char* text, int version, int level, unsigned light,
                                                  unsigned dark, unsigned* pixels, int capacity, int* width,
                                                  int* height)
{
    if (capacity < 0)
        return 0;
    return RenderQrRGBA(text, version, level, light, dark, pixels, size_t(capacity), width, height) ? 1 : 0;
}
