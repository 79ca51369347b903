// The label exports as a C program sees them.
#include <gtest/gtest.h>

extern "C" int capi_label_failures(void);

TEST(CInterface, LabelExportsFromC) { EXPECT_EQ(capi_label_failures(), 0); }
