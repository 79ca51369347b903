// The receipt exports as a C program sees them, through the shared library only.
#include <gtest/gtest.h>

extern "C" int capi_pos_failures(void);

TEST(CInterface, ReceiptExportsFromC) { EXPECT_EQ(capi_pos_failures(), 0); }
