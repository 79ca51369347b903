// The C interface as a C program sees it, through the shared library only.
#include <gtest/gtest.h>

extern "C" int capi_crypto_events_failures(void);

TEST(CInterface, CryptoVersionAndEventExportsFromC) { EXPECT_EQ(capi_crypto_events_failures(), 0); }
