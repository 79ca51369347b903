// The two settings exports on a live handle, and on handles that are not live.
#include "memoryhandle.h"
#include "quillomat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SettingsExports, PrintSpeedFrame)
{
    // Each row pairs one speed with the exact frame the export must put on the transport.
    struct Row {
        int speed;
        const char* hex;
    };
    // Rows run on a fresh 64-byte handle each, so the collected hex holds only that row's single
    // frame.
    const Row rows[] = {
        {260, "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 07 00 00 00 00 00 07"},
        {250, "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 FA 00 00 00 00 00 FA"},
        {300, "1F 53 00 00 01 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    };
    for (const Row& row : rows) {
        MemoryHandle m(64);
        ASSERT_NE(m.handle, nullptr);
        EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(m.handle, row.speed), 1) << row.speed;
        // The three rows share every byte except two, which hold FA for 250, zero for 300 and 07
        // for 260.
        EXPECT_EQ(m.Hex(), row.hex) << row.speed;
    }
}

TEST(SettingsExports, WiFiFrameAndLimits)
{
    // 4096 bytes leaves room for both frames, so the expected hex is the two frames back to back
    // in call order.
    MemoryHandle m(4096);
    ASSERT_NE(m.handle, nullptr);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(m.handle, "ab", "xyz"), 1);
    // An empty password is accepted and still yields a frame.
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(m.handle, "ab", ""), 1);
    EXPECT_EQ(m.Hex(), "1F 28 0F 0C 00 1F 77 02 61 62 03 01 03 78 79 7A 13 "
                       "1F 28 0F 09 00 1F 77 02 61 62 00 00 00 69");
    // Clearing first means the empty result below shows that rejected calls write nothing at all.
    m.Clear();
    // A 256-byte SSID or password is rejected with 0.
    const std::string tooLong(256, 's');
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(m.handle, tooLong.c_str(), "pw"), 0);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(m.handle, "ab", tooLong.c_str()), 0);
    EXPECT_EQ(m.Hex(), "");
}

// One print-speed frame is 31 bytes, so a 40-byte transport takes the first, and the second,
// needing 62 in all, fails.
TEST(SettingsExports, FullTransportFails)
{
    MemoryHandle m(40);
    ASSERT_NE(m.handle, nullptr);
    EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(m.handle, 260), 1);
    EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(m.handle, 260), 0);
    // Only the first frame's 31 bytes were collected, so the failed call left no partial frame
    // behind.
    EXPECT_EQ(m.Collected().size(), 31u);
}

// A null pointer, a pointer to unrelated memory and a handle already closed must all be refused
// with 0.
TEST(SettingsExports, HandlesThatAreNotLive)
{
    EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(nullptr, 260), 0);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(nullptr, "a", "b"), 0);
    int foreign = 0;
    EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(&foreign, 260), 0);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(&foreign, "a", "b"), 0);

    void* closed = ZK_Port_OpenMemoryBuffer(64);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(ZK_Port_Close(closed), 1);
    // Compared with the registry only, never dereferenced.
    EXPECT_EQ(ZK_Settings_Hardware_SetPrintSpeed(closed, 260), 0);
    EXPECT_EQ(ZK_Settings_WiFi_SetWiFiSSIDAndPassword(closed, "a", "b"), 0);
}

}  // namespace
