/* A C caller of the receipt exports: the declared types are checked at compile
 * time, then a short receipt is printed into a memory buffer. Returns the number
 * of failed checks. */
#include "quillomat.h"

#include <string.h>

/* Fails the build when an export's declared type is not compatible with the given function type,
   using the GCC or Clang builtins and the export's name as the message. */
#define EXPECT_TYPE(fn, type) _Static_assert(__builtin_types_compatible_p(__typeof__(fn), type), #fn)

/* The number in each name counts the int parameters after the handle; HandleText takes narrow text
   and HandleWide zk_wchar text. */
typedef int Handle0(void*);
typedef int Handle1(void*, int);
typedef int Handle2(void*, int, int);
typedef int HandleText(void*, const char*);
typedef int HandleWide(void*, const zk_wchar*);

EXPECT_TYPE(ZK_Pos_ResetPrinter, Handle0);
EXPECT_TYPE(ZK_Pos_PrintSelfTestPage, Handle0);
EXPECT_TYPE(ZK_Pos_SetAlignment, Handle1);
EXPECT_TYPE(ZK_Pos_SetAsciiTextFontType, Handle1);
EXPECT_TYPE(ZK_Pos_SetAsciiTextCharRightSpacing, Handle1);
EXPECT_TYPE(ZK_Pos_SetKanjiTextCharSpacing, Handle2);
EXPECT_TYPE(ZK_Pos_SetTextLineHeight, Handle1);
EXPECT_TYPE(ZK_Pos_SetTextScale, Handle2);
EXPECT_TYPE(ZK_Pos_SetTextBold, Handle1);
EXPECT_TYPE(ZK_Pos_SetTextUnderline, Handle1);
EXPECT_TYPE(ZK_Pos_SetTextRotate, Handle1);
EXPECT_TYPE(ZK_Pos_SetTextUpsideDown, Handle1);
EXPECT_TYPE(ZK_Pos_SetTextWhiteOnBlack, Handle1);
EXPECT_TYPE(ZK_Pos_SetCharacterSet, Handle1);
EXPECT_TYPE(ZK_Pos_SetCharacterCodepage, Handle1);
EXPECT_TYPE(ZK_Pos_SetMultiByteMode, Handle0);
EXPECT_TYPE(ZK_Pos_SetSingleByteMode, Handle0);
EXPECT_TYPE(ZK_Pos_SetMultiByteEncoding, Handle1);
EXPECT_TYPE(ZK_Pos_SetMovementUnit, Handle2);
EXPECT_TYPE(ZK_Pos_SetHorizontalAbsolutePrintPosition, Handle1);
EXPECT_TYPE(ZK_Pos_SetHorizontalRelativePrintPosition, Handle1);
EXPECT_TYPE(ZK_Pos_SetVerticalAbsolutePrintPosition, Handle1);
EXPECT_TYPE(ZK_Pos_SetVerticalRelativePrintPosition, Handle1);
EXPECT_TYPE(ZK_Pos_SetPrintAreaLeftMargin, Handle1);
EXPECT_TYPE(ZK_Pos_SetPrintAreaWidth, Handle1);
EXPECT_TYPE(ZK_Pos_SetBarcodeUnitWidth, Handle1);
EXPECT_TYPE(ZK_Pos_SetBarcodeHeight, Handle1);
EXPECT_TYPE(ZK_Pos_SetBarcodeReadableTextPosition, Handle1);
EXPECT_TYPE(ZK_Pos_SetBarcodeReadableTextFontType, Handle1);
EXPECT_TYPE(ZK_Pos_SetPrintDensity, Handle1);
EXPECT_TYPE(ZK_Pos_SetPrintSpeed, Handle1);
EXPECT_TYPE(ZK_Pos_FeedLine, Handle1);
EXPECT_TYPE(ZK_Pos_FeedDot, Handle1);
EXPECT_TYPE(ZK_Pos_FullCutPaper, Handle0);
EXPECT_TYPE(ZK_Pos_HalfCutPaper, Handle0);
EXPECT_TYPE(ZK_Pos_FeedAndHalfCutPaper, Handle0);
/* The drawer call is the only one here with three ints after the handle. */
EXPECT_TYPE(ZK_Pos_KickOutDrawer, int(void*, int, int, int));
EXPECT_TYPE(ZK_Pos_Beep, Handle2);
EXPECT_TYPE(ZK_Pos_PrintText, HandleText);
/* Raw text carries its own length instead of ending at a zero. */
EXPECT_TYPE(ZK_Pos_PrintTextInBytes, int(void*, const unsigned char*, int));
EXPECT_TYPE(ZK_Pos_PrintTextInGBK, HandleWide);
EXPECT_TYPE(ZK_Pos_PrintTextInBIG5, HandleWide);
EXPECT_TYPE(ZK_Pos_PrintTextInEUCKR, HandleWide);
EXPECT_TYPE(ZK_Pos_PrintTextInShiftJIS, HandleWide);
EXPECT_TYPE(ZK_Pos_PrintTextInUTF8, HandleWide);
EXPECT_TYPE(ZK_Pos_SetExitQueryCmd, Handle1);
/* The wide text arrays below are written as 16-bit units, so the build stops if zk_wchar is any
   other size. */
_Static_assert(sizeof(zk_wchar) == 2, "wide text is 16-bit units");

/* Prints a short receipt into a memory buffer and compares the whole buffer with expected; each
   call adds 1 to the count when its result differs. */
int capi_pos_failures(void)
{
    /* Mixes one character outside ASCII with the letter A in a single string. */
    static const zk_wchar gbk[] = {0x4E2D, 0x0041, 0};
    /* Has a zero byte in the middle, which the length-taking call must pass through. */
    static const unsigned char raw[] = {0x41, 0x00, 0x42};
    static const unsigned char expected[] = {0x1B, 0x40, 0x1B, 0x61, 0x01, 0x1D, 0x21, 0x11, 0xD6, 0xD0, 0x41,
                                             0x41, 0x00, 0x42, 0x1B, 0x5C, 0xF6, 0xFF, 0x1B, 0x4A, 0xFF, 0x1B,
                                             0x4A, 0x00, 0x1D, 0x56, 0x42, 0x00};
    int failures = 0;
    /* A null handle counts as one failure and stops the check. */
    void* h = ZK_Port_OpenMemoryBuffer(256);
    if (!h)
        return 1;
    failures += ZK_Pos_ResetPrinter(h) != 1;
    failures += ZK_Pos_SetAlignment(h, 1) != 1;
    /* A scale of 9 by 9 is accepted with 1. */
    failures += ZK_Pos_SetTextScale(h, 9, 9) != 1;
    failures += ZK_Pos_PrintTextInGBK(h, gbk) != 1;
    /* Unlike the label call with the same bytes, the zero inside the length is accepted here. */
    failures += ZK_Pos_PrintTextInBytes(h, raw, 3) != 1;
    /* A negative relative position is accepted. */
    failures += ZK_Pos_SetHorizontalRelativePrintPosition(h, -10) != 1;
    /* A dot feed of 255 is accepted, while -10 further down is refused. */
    failures += ZK_Pos_FeedDot(h, 255) != 1;
    failures += ZK_Pos_FeedAndHalfCutPaper(h) != 1;
    /* Null text is refused, and since the buffer is compared as a whole, refused calls must add no
       bytes. */
    failures += ZK_Pos_PrintText(h, NULL) != 0;
    failures += ZK_Pos_FeedDot(h, -10) != 0;
    failures += ZK_Pos_SetExitQueryCmd(h, 1) != 1;
    /* The length and the content must both equal expected, so nothing may follow the last accepted
       command. */
    if (ZK_Port_GetMemoryBufferDataLength(h) != sizeof expected ||
        memcmp(ZK_Port_GetMemoryBufferDataPointer(h), expected, sizeof expected) != 0)
        ++failures;
    failures += ZK_Port_Close(h) != 1;
    /* After the close, a null handle is refused with 0. */
    failures += ZK_Pos_ResetPrinter(NULL) != 0;
    return failures;
}
