// The settings exports as a C program sees them, through the shared library only.
#include <gtest/gtest.h>

extern "C" int capi_settings_failures(void);

TEST(CInterface, SettingsExportsFromC) { EXPECT_EQ(capi_settings_failures(), 0); }
