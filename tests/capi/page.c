/* A C caller of the page exports: the declared types are checked at compile time,
 * then a small page goes into a memory buffer. Returns the number of failed checks. */
#include "quillomat.h"

#include <string.h>

/* Fails the build when an export's declared type is not compatible with the given function type,
   using the GCC or Clang builtins and the export's name as the message. */
#define EXPECT_TYPE(fn, type) _Static_assert(__builtin_types_compatible_p(__typeof__(fn), type), #fn)

typedef int Handle0(void*);
/* The shape shared by every wide-text page call: handle, two ints, zero-terminated zk_wchar text. */
typedef int PageWide(void*, int, int, const zk_wchar*);

EXPECT_TYPE(ZK_Page_SelectPageMode, Handle0);
EXPECT_TYPE(ZK_Page_SelectPageModeEx, int(void*, int, int, int, int, int, int));
EXPECT_TYPE(ZK_Page_SetPageArea, int(void*, int, int, int, int));
EXPECT_TYPE(ZK_Page_SetPageDrawDirection, int(void*, int));
EXPECT_TYPE(ZK_Page_PrintPage, Handle0);
EXPECT_TYPE(ZK_Page_ClearPage, Handle0);
EXPECT_TYPE(ZK_Page_ExitPageMode, Handle0);
EXPECT_TYPE(ZK_Page_DrawText, int(void*, int, int, const char*));
EXPECT_TYPE(ZK_Page_DrawTextInGBK, PageWide);
EXPECT_TYPE(ZK_Page_DrawTextInBIG5, PageWide);
EXPECT_TYPE(ZK_Page_DrawTextInEUCKR, PageWide);
EXPECT_TYPE(ZK_Page_DrawTextInShiftJIS, PageWide);
EXPECT_TYPE(ZK_Page_DrawTextInUTF8, PageWide);
EXPECT_TYPE(ZK_Page_DrawBarcode, int(void*, int, int, int, const char*));
EXPECT_TYPE(ZK_Page_DrawQRCode, int(void*, int, int, int, int, const char*));
EXPECT_TYPE(ZK_Page_DrawRect, int(void*, int, int, int, int, int));
EXPECT_TYPE(ZK_Page_DrawBox, int(void*, int, int, int, int, int, int));
EXPECT_TYPE(ZK_Page_DrawRasterImageFromData, int(void*, int, int, int, int, const unsigned char*, int, int));
EXPECT_TYPE(ZK_Page_DrawRasterImageFromFile, int(void*, int, int, int, int, const char*, int));
EXPECT_TYPE(ZK_Page_DrawRasterImageFromPixels, int(void*, int, int, const unsigned char*, int, int, int, int, int, int));

/* Builds one page in a memory buffer in the order select mode, set area, draw, print, exit;
   expected holds their bytes in that same order. */
int capi_page_failures(void)
{
    /* Two wide characters and a terminator. */
    static const zk_wchar text[] = {0x4E2D, 0x6587, 0};
    static const unsigned char expected[] = {
        0x1B, 0x4C, 0x1B, 0x57, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0x20, 0x03, /* 384 x 800 */
        0x1B, 0x24, 0xA8, 0x00, 0x1D, 0x24, 0x15, 0x00, 0xD6, 0xD0, 0xCE, 0xC4, /* centred */
        0x1F, 0x28, 0x52, 0x0A, 0x00, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x6D, 0x00, 0x45, 0x01, 0x01,
        0x1B, 0x0C, 0x1B, 0x53,
    };
    int failures = 0;
    void* h = ZK_Port_OpenMemoryBuffer(256);
    if (!h)
        return 1;
    failures += ZK_Page_SelectPageMode(h) != 1;
    failures += ZK_Page_SetPageArea(h, 0, 0, 384, 800) != 1;
    /* The coordinates -2 and -1 are accepted, and the matching bytes in expected are the ones
       marked centred. */
    failures += ZK_Page_DrawTextInGBK(h, -2, -1, text) != 1;
    failures += ZK_Page_DrawRect(h, 10, 20, 100, 50, 1) != 1;
    /* Null text is refused with 0 and must add nothing to the buffer, since the whole buffer is
       compared. */
    failures += ZK_Page_DrawText(h, 0, 0, NULL) != 0;
    failures += ZK_Page_PrintPage(h) != 1;
    failures += ZK_Page_ExitPageMode(h) != 1;
    /* The length and the bytes must both match expected exactly. */
    if (ZK_Port_GetMemoryBufferDataLength(h) != sizeof expected ||
        memcmp(ZK_Port_GetMemoryBufferDataPointer(h), expected, sizeof expected) != 0)
        ++failures;
    failures += ZK_Port_Close(h) != 1;
    /* A null handle is refused with 0. */
    failures += ZK_Page_ClearPage(NULL) != 0;
    return failures;
}
