/* A C caller of the JBIG image exports: the 12 x 3 picture AB C0 / 12 30 / FF F0. */
#include "quillomat.h"

#include <stddef.h>
#include <string.h>

/* Each 12-pixel row takes 2 bytes, with the leftmost pixel in the top bit as the loop below reads
   it; the low 4 bits of every second byte lie past the row. */
static const unsigned char kPicture[6] = {0xAB, 0xC0, 0x12, 0x30, 0xFF, 0xF0};
/* The exact stream that compressing kPicture with the arguments used below must produce, and the
   input for the decode checks. */
static const unsigned char kStream[27] = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00,
                                          0x03, 0x00, 0x00, 0x00, 0x80, 0x7F, 0x00, 0x00, 0x00, 0xC4, 0x96,
                                          0x39, 0x20, 0xC8, 0xFF, 0x02};

int capi_image_failures(void)
{
    int failures = 0;
    unsigned char stream[64];
    /* One 32-bit colour per pixel: 12 × 3 = 36. */
    unsigned pixels[36];
    int width = -1, height = -1, x, y;

    /* Measuring must give the stream's full 27 bytes; a stride of 1 byte is refused below because
       12 pixels need 2. */
    if (ZK_Image_GetCompressToJBIGDataLength(kPicture, 0, 12, 3, 2, 1, 0) != 27)
        ++failures;
    /* Filling with 0xEE makes any byte the call fails to write show up as a mismatch against
       kStream. */
    memset(stream, 0xEE, sizeof stream);
    if (ZK_Image_GetCompressToJBIGDataBytes(kPicture, 0, 12, 3, 2, 1, 0, stream, 27) != 27 ||
        memcmp(stream, kStream, sizeof kStream) != 0)
        ++failures;
    /* A capacity one byte short of the measured length is refused with 0. */
    if (ZK_Image_GetCompressToJBIGDataBytes(kPicture, 0, 12, 3, 2, 1, 0, stream, 26) != 0)
        ++failures;

    if (ZK_Image_DecodeImageSizeFromJBIGData(kStream, 27, &width, &height) != 1 || width != 12 || height != 3)
        ++failures;
    /* Resetting to -1 makes sure the sizes checked next are the ones this call writes, not
       leftovers. */
    width = height = -1;
    if (ZK_Image_DecodeRGBAImageFromJBIGData(kStream, 27, 0xFFFFFFFFu, 0xFF000000u, pixels, &width, &height) != 1 ||
        width != 12 || height != 3)
        ++failures;
    for (y = 0; y < 3; ++y)
        for (x = 0; x < 12; ++x) {
            /* Picks pixel x of row y, for example x = 9, y = 1 reads byte 1 × 2 + 9 / 8 = 3
               shifted right by 7 − 9 % 8 = 6; a set bit must come out as the second colour passed
               to the decoder. */
            int black = (kPicture[y * 2 + x / 8] >> (7 - x % 8)) & 1;
            if (pixels[y * 12 + x] != (black ? 0xFF000000u : 0xFFFFFFFFu))
                ++failures;
        }

    /* Arbitrary bytes: 0 with 0 x 0. */
    width = height = -1;
    /* Bytes that do not form a stream give 0 and a 0 × 0 size rather than leaving the outputs
       untouched. */
    if (ZK_Image_DecodeImageSizeFromJBIGData((const unsigned char*)"0123456789", 10, &width, &height) != 0 ||
        width != 0 || height != 0)
        ++failures;
    width = height = -1;
    if (ZK_Image_DecodeRGBAImageFromJBIGData((const unsigned char*)"0123456789", 10, 0, 1, pixels, &width,
                                             &height) != 0 ||
        width != 0 || height != 0)
        ++failures;

    /* Refusals: negative sizes, stride shorter than a row, null data with a length. */
    if (ZK_Image_GetCompressToJBIGDataLength(kPicture, 0, -12, 3, 2, 1, 0) != 0 ||
        ZK_Image_GetCompressToJBIGDataLength(kPicture, 0, 12, -3, 2, 1, 0) != 0 ||
        ZK_Image_GetCompressToJBIGDataLength(kPicture, 0, 12, 3, -2, 1, 0) != 0 ||
        ZK_Image_GetCompressToJBIGDataLength(kPicture, 0, 12, 3, 1, 1, 0) != 0 ||
        ZK_Image_GetCompressToJBIGDataLength(NULL, 0, 12, 3, 2, 1, 0) != 0 ||
        ZK_Image_GetCompressToJBIGDataLength(kPicture, 0, 12, 3, 2, 10, 0) != 0 ||
        ZK_Image_GetCompressToJBIGDataBytes(kPicture, 0, 12, 3, 2, 1, 0, stream, -1) != 0)
        ++failures;
    width = height = -1;
    if (ZK_Image_DecodeImageSizeFromJBIGData(NULL, 27, &width, &height) != 0 || width != 0 || height != 0)
        ++failures;
    width = height = -1;
    if (ZK_Image_DecodeImageSizeFromJBIGData(kStream, -27, &width, &height) != 0 || width != 0 || height != 0)
        ++failures;
    /* The size outputs are optional: with both pointers null the call still reports success. */
    if (ZK_Image_DecodeImageSizeFromJBIGData(kStream, 27, NULL, NULL) != 1)
        ++failures;
    return failures;
}
