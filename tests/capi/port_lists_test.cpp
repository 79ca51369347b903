// The port list exports as a C program sees them, through the shared library only.
#include <gtest/gtest.h>

extern "C" int capi_port_lists_failures(void);

TEST(CInterface, PortListExportsFromC) { EXPECT_EQ(capi_port_lists_failures(), 0); }
