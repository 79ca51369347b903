/* A C caller of the label exports: the declared types are checked at compile time,
 * then a small label page goes into a memory buffer. Returns the number of failed
 * checks. */
#include "quillomat.h"

#include <string.h>

/* Fails the build when an export's declared type is not compatible with the given function type;
   it needs the GCC or Clang builtins __typeof__ and __builtin_types_compatible_p, and uses the
   export's name as the message. */
#define EXPECT_TYPE(fn, type) _Static_assert(__builtin_types_compatible_p(__typeof__(fn), type), #fn)

/* Plain function types rather than pointers, since __typeof__ of a function name gives a function
   type. */
typedef int Handle0(void*);
typedef int LabelText(void*, int, int, int, int, const char*);
typedef int LabelWide(void*, int, int, int, int, const zk_wchar*);

EXPECT_TYPE(ZK_Label_EnableLabelMode, Handle0);
EXPECT_TYPE(ZK_Label_DisableLabelMode, Handle0);
EXPECT_TYPE(ZK_Label_CalibrateLabel, Handle0);
EXPECT_TYPE(ZK_Label_FeedLabel, Handle0);
EXPECT_TYPE(ZK_Label_FeedPaperToTearPosition, Handle0);
EXPECT_TYPE(ZK_Label_BackPaperToPrintPosition, Handle0);
EXPECT_TYPE(ZK_Label_PageBegin, int(void*, int, int, int, int, int));
EXPECT_TYPE(ZK_Label_PagePrint, int(void*, int));
EXPECT_TYPE(ZK_Label_DrawText, LabelText);
/* Bytes are passed with an explicit length, so a zero inside the text can reach the call. */
EXPECT_TYPE(ZK_Label_DrawTextInBytes, int(void*, int, int, int, int, const unsigned char*, int));
/* The encoding variants all take zero-terminated zk_wchar text. */
EXPECT_TYPE(ZK_Label_DrawTextInGBK, LabelWide);
EXPECT_TYPE(ZK_Label_DrawTextInBIG5, LabelWide);
EXPECT_TYPE(ZK_Label_DrawTextInEUCKR, LabelWide);
EXPECT_TYPE(ZK_Label_DrawTextInShiftJIS, LabelWide);
EXPECT_TYPE(ZK_Label_DrawTextInUTF8, LabelWide);
EXPECT_TYPE(ZK_Label_DrawBarcode, int(void*, int, int, int, int, int, int, int, const char*));
EXPECT_TYPE(ZK_Label_DrawBarcode_NoSetPosition, int(void*, int, int, int, int, int, int, const char*));
EXPECT_TYPE(ZK_Label_DrawQRCode, int(void*, int, int, int, int, int, int, const char*));
EXPECT_TYPE(ZK_Label_DrawQRCodeInBytes, int(void*, int, int, int, int, int, int, const unsigned char*, int));
EXPECT_TYPE(ZK_Label_DrawQRCodeInUTF8, int(void*, int, int, int, int, int, int, const zk_wchar*));
EXPECT_TYPE(ZK_Label_DrawPDF417Code, int(void*, int, int, int, int, int, int, int, const char*));
EXPECT_TYPE(ZK_Label_DrawLine, int(void*, int, int, int, int, int, int));
EXPECT_TYPE(ZK_Label_DrawBox, int(void*, int, int, int, int, int, int));
EXPECT_TYPE(ZK_Label_DrawRect, int(void*, int, int, int, int, int));
EXPECT_TYPE(ZK_Label_DrawImageFromData, int(void*, int, int, int, int, const unsigned char*, int, int, int));
EXPECT_TYPE(ZK_Label_DrawImageFromFile, int(void*, int, int, int, int, const char*, int, int));
EXPECT_TYPE(ZK_Label_DrawImageFromPixels,
            int(void*, int, int, const unsigned char*, int, int, int, int, int, int, int));

/* Draws one page into a memory buffer and compares everything written with expected; each call
   adds 1 to the count when its result differs. */
int capi_label_failures(void)
{
    /* One wide character followed by its terminator. */
    static const zk_wchar text[] = {0x4E2D, 0};
    static const unsigned char row[] = {0xFF, 0xFF};
    /* Has a zero byte between two letters; drawing it must be refused with 0. */
    static const unsigned char zeroInside[] = {0x41, 0x00, 0x42};
    /* The buffer must hold exactly these bytes and nothing more, so every refused call must also
       write nothing. */
    static const unsigned char expected[] = {
        0x1A, 0x5B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x40, 0x02, 0x90, 0x01, 0x00,             /* page 576 x 400 */
        0x1A, 0x54, 0x01, 0x0A, 0x00, 0x14, 0x00, 0x18, 0x00, 0x00, 0x00, 0xD6, 0xD0, 0x00, /* GBK text */
        0x1A, 0x26, 0x01, 0x0A, 0x00, 0x0A, 0x00, 0x6E, 0x00, 0x3C, 0x00, 0x02, 0x00, 0x01, /* box */
        0x1A, 0x21, 0x01, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xE0,
        0x1A, 0x4F, 0x01, 0x02,
    };
    int failures = 0;
    /* A null handle ends the check with one failure, since nothing else can run. */
    void* h = ZK_Port_OpenMemoryBuffer(256);
    if (!h)
        return 1;
    failures += ZK_Label_PageBegin(h, 0, 0, 576, 400, 0) != 1;
    failures += ZK_Label_DrawTextInGBK(h, 10, 20, 24, 0, text) != 1;
    failures += ZK_Label_DrawTextInBytes(h, 0, 0, 0, 0, zeroInside, 3) != 0;
    failures += ZK_Label_DrawBox(h, 10, 10, 100, 50, 2, 1) != 1;
    /* These two calls differ only in their last argument: 0 is accepted and 1 refused, and only
       the accepted call may add bytes. */
    failures += ZK_Label_DrawImageFromPixels(h, 0, 0, row, 0, 11, 1, 2, 1, 0, 0) != 1;
    failures += ZK_Label_DrawImageFromPixels(h, 0, 0, row, 0, 11, 1, 2, 1, 0, 1) != 0;
    failures += ZK_Label_PagePrint(h, 2) != 1;
    /* Both the length and the content are compared, so a missing or extra byte anywhere fails the
       check. */
    if (ZK_Port_GetMemoryBufferDataLength(h) != sizeof expected ||
        memcmp(ZK_Port_GetMemoryBufferDataPointer(h), expected, sizeof expected) != 0)
        ++failures;
    failures += ZK_Port_Close(h) != 1;
    /* After the close, a null handle is refused with 0. */
    failures += ZK_Label_FeedLabel(NULL) != 0;
    return failures;
}
