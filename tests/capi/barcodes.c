/* A C caller of the barcode and QR exports: every type measures, then fills exactly
 * the measured size; a byte less, a negative capacity and no buffer are refused. */
#include "quillomat.h"

#include <stdlib.h>
#include <string.h>

struct barcode_case {
    int type;
    const char* text;
};

static const struct barcode_case cases[] = {
    {0, "73826154093"}, {1, "123457"}, {2, "590317246658"}, {3, "9638507"}, {4, "CODE-39"},
    {5, "123456"}, {6, "907"}, {7, "TEST93"}, {8, "ABC1234567"}, {9, "123-45"},
    {10, "1234567"}, {11, "\x99" "9078"}, {12, "90"}, {13, "1234567"}, {14, "abc"},
    {15, "abc"}, {16, "59031724665812"}, {17, "59031724665852495"}, {18, "963850712"},
    {19, "963850752495"}, {21, "7382615409312"}, {22, "7382615409352495"}, {23, "12345712"},
    {24, "12345752495"}, {26, "1234567"}, {28, "1540014128876"}, {29, "1540014128876"},
};

/* Number of the 27 types whose fill disagrees with its width (0 when all agree). */
int capi_barcode_disagreements(void)
{
    const int height = 5;
    int failures = 0;
    size_t i;
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        int width = ZK_Barcode_GetBarcodeWidth(cases[i].type, 2, cases[i].text);
        int capacity = width * height * 4;
        unsigned* pixels = (unsigned*)malloc((size_t)capacity);
        int out_width = -1;
        int out_height = -1;
        if (width <= 0 || !pixels) {
            ++failures;
            free(pixels);
            continue;
        }
        if (ZK_Barcode_GetBarcodeRGBAData(cases[i].type, 2, height, 0xFFFFFFFFu, 0xFF000000u, cases[i].text, pixels,
                                          capacity - 1, &out_width, &out_height) != 0 ||
            out_width != -1)
            ++failures;
        else if (ZK_Barcode_GetBarcodeRGBAData(cases[i].type, 2, height, 0xFFFFFFFFu, 0xFF000000u, cases[i].text,
                                               pixels, capacity, &out_width, &out_height) != 1 ||
                 out_width != width || out_height != height)
            ++failures;
        free(pixels);
    }
    return failures;
}

/* Refusals through the C interface; 0 when every one is refused. */
int capi_barcode_refusals(void)
{
    unsigned pixels[64 * 4];
    int width = -1;
    int height = -1;
    int failures = 0;
    if (ZK_Barcode_GetBarcodeWidth(20, 1, "1") != 0)
        ++failures;
    if (ZK_Barcode_GetBarcodeRGBAData(8, 1, 4, 0, 1, "9078", pixels, -1, &width, &height) != 0)
        ++failures;
    if (ZK_Barcode_GetBarcodeRGBAData(8, 1, 4, 0, 1, "9078", NULL, (int)sizeof pixels, &width, &height) != 0)
        ++failures;
    if (ZK_Qrcode_GetQrcodeRGBAData("AB", 0, 0, 0, 1, pixels, -1, &width, &height) != 0)
        ++failures;
    if (width != -1 || height != -1)
        ++failures;
    return failures;
}

/* The QR export pair: 21 modules for "AB", filled with exactly 21 × 21 × 4 bytes. */
int capi_qrcode_width_and_fill(void)
{
    int modules = ZK_Qrcode_GetQrcodeWidth("AB", 0, 0);
    unsigned* pixels;
    int width = 0;
    int height = 0;
    int result;
    if (modules != 21)
        return 0;
    pixels = (unsigned*)malloc((size_t)modules * (size_t)modules * 4);
    if (!pixels)
        return 0;
    result = ZK_Qrcode_GetQrcodeRGBAData("AB", 0, 0, 0xFFFFFFFFu, 0xFF000000u, pixels, modules * modules * 4, &width,
                                         &height) == 1 &&
             width == 21 && height == 21 && pixels[0] == 0xFF000000u && pixels[7] == 0xFFFFFFFFu;
    free(pixels);
    return result;
}
