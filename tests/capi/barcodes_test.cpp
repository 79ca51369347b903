// The barcode and QR exports as a C program sees them, through the shared library only.
#include <gtest/gtest.h>

extern "C" int capi_barcode_disagreements(void);
extern "C" int capi_barcode_refusals(void);
extern "C" int capi_qrcode_width_and_fill(void);

TEST(CInterface, BarcodeWidthAndFillAgreeForEveryType) { EXPECT_EQ(capi_barcode_disagreements(), 0); }
TEST(CInterface, BarcodeAndQrRefusals) { EXPECT_EQ(capi_barcode_refusals(), 0); }
TEST(CInterface, QrcodeWidthAndFill) { EXPECT_EQ(capi_qrcode_width_and_fill(), 1); }
