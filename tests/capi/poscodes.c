/* A C caller of the receipt barcode, QR, line, picture and black-mark exports: the
 * declared types are checked at compile time, then a few commands go into a memory
 * buffer. Returns the number of failed checks. */
#include "quillomat.h"

#include <limits.h>
#include <string.h>

/* Fails the build when an export's declared type is not compatible with the given function type,
   using the GCC or Clang builtins and the export's name as the message. */
#define EXPECT_TYPE(fn, type) _Static_assert(__builtin_types_compatible_p(__typeof__(fn), type), #fn)

typedef int Handle0(void*);
typedef int Handle1(void*, int);

EXPECT_TYPE(ZK_Pos_PrintBarcode, int(void*, int, const char*));
EXPECT_TYPE(ZK_Pos_PrintBarcode_Code128Auto, int(void*, const char*));
EXPECT_TYPE(ZK_Pos_PrintQRCode, int(void*, int, int, const char*));
EXPECT_TYPE(ZK_Pos_PrintQRCodeUseEpsonCmd, int(void*, int, int, const char*));
EXPECT_TYPE(ZK_Pos_PrintQRCodeUseImageCmd, int(void*, const char*, int, int, int, int));
EXPECT_TYPE(ZK_Pos_PrintPDF417BarcodeUseEpsonCmd, int(void*, int, int, int, int, int, int, const char*));
EXPECT_TYPE(ZK_Pos_PrintDoubleQRCode, int(void*, int, int, int, int, const char*, int, int, int, const char*));
EXPECT_TYPE(ZK_Pos_PrintHorizontalLine, int(void*, int, int));
EXPECT_TYPE(ZK_Pos_PrintHorizontalLineSpecifyThickness, int(void*, int, int, int));
/* The line call takes a count and two parallel arrays of start and end positions. */
EXPECT_TYPE(ZK_Pos_PrintMultipleHorizontalLinesAtOneRow, int(void*, int, const int*, const int*));
EXPECT_TYPE(ZK_Pos_PrintRasterImageFromData, int(void*, int, int, const unsigned char*, int, int, int));
EXPECT_TYPE(ZK_Pos_PrintRasterImageFromFile, int(void*, int, int, const char*, int, int));
EXPECT_TYPE(ZK_Pos_PrintRasterImageFromPixels,
            int(void*, const unsigned char*, int, int, int, int, int, int, int));
/* Every black-mark call that takes only the handle shares one function type. */
EXPECT_TYPE(ZK_BlackMark_EnableBlackMarkMode, Handle0);
EXPECT_TYPE(ZK_BlackMark_DisableBlackMarkMode, Handle0);
EXPECT_TYPE(ZK_BlackMark_SetBlackMarkMaxFindLength, Handle1);
EXPECT_TYPE(ZK_BlackMark_FindNextBlackMark, Handle0);
EXPECT_TYPE(ZK_BlackMark_SetBlackMarkPaperPrintPosition, Handle1);
EXPECT_TYPE(ZK_BlackMark_SetBlackMarkPaperCutPosition, Handle1);
EXPECT_TYPE(ZK_BlackMark_FullCutBlackMarkPaper, Handle0);
EXPECT_TYPE(ZK_BlackMark_HalfCutBlackMarkPaper, Handle0);

/* Sends a few barcode, line, picture and black-mark commands to a memory buffer and compares the
   whole buffer with expected; each call adds 1 to the count when its result differs. */
int capi_poscodes_failures(void)
{
    /* Two segments, 0 to 50 and 100 to 150, paired by index. */
    static const int starts[] = {0, 100}, ends[] = {50, 150};
    static const unsigned char row[] = {0xFF, 0xFF};
    static const unsigned char expected[] = {
        0x1D, 0x6B, 0x49, 0x07, 0x7B, 0x43, 0x0C, 0x22, 0x7B, 0x42, 0x35,        /* Code 128 12345 */
        0x1D, 0x27, 0x02, 0x00, 0x00, 0x32, 0x00, 0x64, 0x00, 0x96, 0x00,        /* two lines */
        0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x01, 0x00, 0xFF, 0xE0,              /* 11 dots */
        0x1D, 0x28, 0x46, 0x04, 0x00, 0x01, 0x01, 0x00, 0x00,                    /* INT_MIN */
        0x1F, 0x1B, 0x1F, 0x81, 0x04, 0x05, 0x06, 0x70, 0x11, 0x1D, 0x56, 0x01,
    };
    int failures = 0;
    /* A null handle counts as one failure and stops the check. */
    void* h = ZK_Port_OpenMemoryBuffer(256);
    if (!h)
        return 1;
    failures += ZK_Pos_PrintBarcode_Code128Auto(h, "12345") != 1;
    failures += ZK_Pos_PrintMultipleHorizontalLinesAtOneRow(h, 2, starts, ends) != 1;
    /* These two calls differ only in their last argument: 0 is accepted and 3 refused, and the
       refused one must add nothing. */
    failures += ZK_Pos_PrintRasterImageFromPixels(h, row, 0, 11, 1, 2, 1, 0, 0) != 1;
    failures += ZK_Pos_PrintRasterImageFromPixels(h, row, 0, 11, 1, 2, 1, 0, 3) != 0;
    /* INT_MIN is accepted with 1, and its bytes are the ones marked INT_MIN in expected. */
    failures += ZK_BlackMark_SetBlackMarkPaperPrintPosition(h, INT_MIN) != 1;
    /* 70000, which is larger than 65535, is accepted with 1. */
    failures += ZK_BlackMark_SetBlackMarkMaxFindLength(h, 70000) != 1;
    failures += ZK_BlackMark_HalfCutBlackMarkPaper(h) != 1;
    /* A thickness of 0 is refused with 0. */
    failures += ZK_Pos_PrintHorizontalLineSpecifyThickness(h, 0, 10, 0) != 0;
    /* Null QR text is refused with 0. */
    failures += ZK_Pos_PrintQRCode(h, 0, 1, NULL) != 0;
    /* The length and the content must both equal expected exactly. */
    if (ZK_Port_GetMemoryBufferDataLength(h) != sizeof expected ||
        memcmp(ZK_Port_GetMemoryBufferDataPointer(h), expected, sizeof expected) != 0)
        ++failures;
    failures += ZK_Port_Close(h) != 1;
    /* After the close, a null handle is refused with 0. */
    failures += ZK_BlackMark_FindNextBlackMark(NULL) != 0;
    return failures;
}
