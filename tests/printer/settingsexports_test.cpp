// The two settings exports on a live handle, and on handles that are not live.
#include "handleregistry.h"
#include "hexbytes.h"
#include "porthandle.h"
#include "quillomat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A handle as an open export leaves it: memory transport open, the package on it.
PortHandle* OpenMemoryHandle(unsigned capacity)
{
    auto* h = new PortHandle;
    h->memoryIO.Open(capacity);
    h->currentIO = &h->memoryIO;
    h->settingPackage.SetIO(&h->memoryIO);
    if (!HandleRegistry::Instance().Register(h)) {
        h->memoryIO.Close();
        delete h;
        return nullptr;
    }
    return h;
}

std::string Written(PortHandle* h) { return ToHex(h->memoryIO.GetDataPointer(), h->memoryIO.GetDataLength()); }

TEST(SettingsExports, PrintSpeedFrame)
{
    struct Row {
        int speed;
        const char* hex;
    };
    const Row rows[] = {
        {260, "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 07 00 00 00 00 00 07"},
        {250, "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 FA 00 00 00 00 00 FA"},
        {300, "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    };
    for (const Row& row : rows) {
        PortHandle* h = OpenMemoryHandle(64);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(h, row.speed), 1) << row.speed;
        EXPECT_EQ(Written(h), row.hex) << row.speed;
        EXPECT_TRUE(ClosePortHandle(h));
    }
}

TEST(SettingsExports, WiFiFrameAndLimits)
{
    PortHandle* h = OpenMemoryHandle(4096);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(h, "ab", "xyz"), 1);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(h, "ab", ""), 1);
    EXPECT_EQ(Written(h), "1F 28 0F 0C 00 1F 77 02 61 62 03 01 03 78 79 7A 13 "
                          "1F 28 0F 09 00 1F 77 02 61 62 00 00 00 69");
    h->memoryIO.ClearData();
    const std::string tooLong(256, 's');
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(h, tooLong.c_str(), "pw"), 0);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(h, "ab", tooLong.c_str()), 0);
    EXPECT_EQ(h->memoryIO.GetDataLength(), 0u);
    EXPECT_TRUE(ClosePortHandle(h));
}

TEST(SettingsExports, FullTransportFails)
{
    PortHandle* h = OpenMemoryHandle(40);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(h, 260), 1);
    EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(h, 260), 0);
    EXPECT_EQ(h->memoryIO.GetDataLength(), 31u);
    EXPECT_TRUE(ClosePortHandle(h));
}

TEST(SettingsExports, HandlesThatAreNotLive)
{
    EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(nullptr, 260), 0);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(nullptr, "a", "b"), 0);
    int foreign = 0;
    EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(&foreign, 260), 0);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(&foreign, "a", "b"), 0);

    PortHandle* closed = OpenMemoryHandle(64);
    ASSERT_NE(closed, nullptr);
    ASSERT_TRUE(ClosePortHandle(closed));
    // Compared with the registry only, never dereferenced.
    EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(closed, 260), 0);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(closed, "a", "b"), 0);
}

}  // namespace
