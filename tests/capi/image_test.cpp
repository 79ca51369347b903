// The JBIG image exports as a C program sees them, through the shared library only.
#include <gtest/gtest.h>

extern "C" int capi_image_failures(void);

TEST(CInterface, ImageExportsFromC) { EXPECT_EQ(capi_image_failures(), 0); }
