/*
 * Each entry point encodes its text again through EncodeQr, which checks the arguments, bounds the
 * text length and refuses a symbol of another version than the one asked. The symbol is held in a
 * unique_ptr that calls QRcode_free on every return. MeasureQrWidth only reads the width.
 * RenderQrGray blows each module up to a moduleSize square of grey bytes, and RenderQrRGBA writes
 * one 32-bit value per module; both check the output size against the capacity before they write a
 * byte.
 */
#include "qrrender.h"

#include <qrencode.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The largest byte-mode text of any symbol (version 40, level L). Longer input is
// never handed to the encoder's splitter.
constexpr size_t kMaxQrText = 2953;

struct SymbolFree {
    void operator()(QRcode* symbol) const { QRcode_free(symbol); }
};
using QrSymbol = std::unique_ptr<QRcode, SymbolFree>;

QrSymbol EncodeQr(const char* text, int version, int level)
{
    if (!text || version < 0 || version > 40 || level < 0 || level > 3)
        return nullptr;
    // Bounded so no more than 2954 bytes are ever scanned; a result of kMaxQrText + 1 means the
    // text is too long, whatever follows.
    size_t length = strnlen(text, kMaxQrText + 1);
    if (length == 0 || length > kMaxQrText)
        return nullptr;
    QrSymbol symbol(QRcode_encodeString8bit(text, version, static_cast<QRecLevel>(level)));
    // The encoder moves to a larger version when the text does not fit the one asked.
    if (!symbol || symbol->width <= 0 || (version != 0 && symbol->version != version))
        return nullptr;
    return symbol;
}

}  // namespace

int MeasureQrWidth(const char* text, int version, int level)
{
    QrSymbol symbol = EncodeQr(text, version, level);
    return symbol ? symbol->width : 0;
}

bool RenderQrGray(const char* text, int version, int level, int moduleSize, unsigned char* destination,
                  size_t capacity, int* width, int* height)
{
    if (moduleSize < 1 || !destination)
        return false;
    QrSymbol symbol = EncodeQr(text, version, level);
    if (!symbol)
        return false;
    int64_t size = int64_t(symbol->width) * moduleSize;
    // size is at least 1, since the width is positive and moduleSize at least 1. The first test
    // keeps size × size within INT_MAX: a width of 177 at moduleSize 262 gives 46374, above
    // INT_MAX / 46374 = 46308, so it is refused. Capacity is in bytes.
    if (size > INT_MAX / size || uint64_t(size * size) > capacity)
        return false;

    const int modules = symbol->width;
    const size_t side = size_t(size);
    for (int my = 0; my < modules; ++my) {
        // Each module row covers moduleSize pixel rows of side bytes: with width 21 and moduleSize
        // 4, side is 84 and module row 1 starts at byte 336.
        unsigned char* row = destination + size_t(my) * size_t(moduleSize) * side;
        const unsigned char* module = symbol->data + size_t(my) * size_t(modules);
        unsigned char* out = row;
        for (int mx = 0; mx < modules; ++mx) {
            // Bit 0 set (dark) gives 0, clear gives 255.
            const unsigned char value = static_cast<unsigned char>((module[mx] & 1) - 1);
            for (int k = 0; k < moduleSize; ++k)
                *out++ = value;
        }
        // The first pixel row of the band is drawn once and then copied into the other moduleSize
        // - 1 rows.
        for (int copy = 1; copy < moduleSize; ++copy)
            memcpy(row + size_t(copy) * side, row, side);
    }
    if (width)
        *width = int(size);
    if (height)
        *height = int(size);
    return true;
}

bool RenderQrRGBA(const char* text, int version, int level, uint32_t light, uint32_t dark, uint32_t* destination,
                  size_t capacity, int* width, int* height)
{
    if (!destination)
        return false;
    QrSymbol symbol = EncodeQr(text, version, level);
    if (!symbol)
        return false;
    const size_t count = size_t(symbol->width) * size_t(symbol->width);
    // Capacity counts bytes, so 4 per module.
    if (count * 4 > capacity)
        return false;
    for (size_t i = 0; i < count; ++i)
        destination[i] = (symbol->data[i] & 1) ? dark : light;
    if (width)
        *width = symbol->width;
    if (height)
        *height = symbol->width;
    return true;
}

char* DuplicateString(const char* text)
{
    if (!text)
        return nullptr;
    size_t length = strlen(text);
    // The zero fill supplies the terminator, so only the characters are copied.
    char* copy = static_cast<char*>(calloc(length + 1, 1));
    if (copy)
        memcpy(copy, text, length);
    return copy;
}
