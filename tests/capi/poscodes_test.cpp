// The receipt barcode, picture and black-mark exports as a C program sees them.
#include <gtest/gtest.h>

extern "C" int capi_poscodes_failures(void);

TEST(CInterface, ReceiptCodesAndBlackMarkFromC) { EXPECT_EQ(capi_poscodes_failures(), 0); }
