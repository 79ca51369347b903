// The page exports as a C program sees them.
#include <gtest/gtest.h>

extern "C" int capi_page_failures(void);

TEST(CInterface, PageExportsFromC) { EXPECT_EQ(capi_page_failures(), 0); }
