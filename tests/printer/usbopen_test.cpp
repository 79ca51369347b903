// The USB open order against printers on ptys behind a fixture sysfs tree: the
// device path remembered in the ini file, then the vendor/product ids, then the
// product/serial strings; a remembered path counts only while the asked-for
// printer is still behind it.
#include "handleobject.h"
#include "inifile.h"
#include "porthandle.h"
#include "quillomat.h"
#include "simprinter.h"
#include "sysfstree.h"
#include "tempdir.h"
#include "tempfolder.h"
#include "waituntil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// lp0 is the single printer 1a2b:3c4d "Receipt 80" "SN0001"; lp1 the printer
// interface 0a of the composite 0fe6:811e. Each node leads to its own printer.
class UsbOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTempDirectoryForTest(temp.Path());
        tree.AddStandardDevices();
        ASSERT_TRUE(receipt.StartPty());
        ASSERT_TRUE(label.StartPty());
        lp0 = tree.LinkDevNode("usb/lp0", receipt.PtyPath());
        lp1 = tree.LinkDevNode("usb/lp1", label.PtyPath());
        ASSERT_TRUE(GetLibraryIniPath(&ini));
    }
    void TearDown() override { SetTempDirectoryForTest(""); }

    std::string Remembered(const char* name)
    {
        char value[301] = {};
        IniReadString(ini.c_str(), "Port", name, "", value, sizeof value);
        return value;
    }

    TempDir temp;
    SysfsTree tree;
    SimPrinter receipt, label;
    std::string lp0, lp1, ini;
};

constexpr const char* kIds = "VID:0x1A2B,PID:0x3C4D";

TEST_F(UsbOpen, IdsThenTheRememberedPath)
{
    void* h = ZK_Port_OpenUsb(kIds);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Internal(h)->currentIO, static_cast<VQIO*>(&Internal(h)->usbVidPidIO));
    EXPECT_STREQ(Internal(h)->portConfiguration.usbName, kIds);
    EXPECT_EQ(Remembered(kIds), lp0);
    auto handshakes = receipt.Frames(SimFrameKind::Handshake);
    ASSERT_EQ(handshakes.size(), 1u);
    EXPECT_EQ(handshakes[0].interfaceCode, 1);
    // Every write goes out padded to whole 64-byte packets.
    receipt.ClearRecord();
    const unsigned char b = 0x41;
    EXPECT_EQ(ZK_Port_Write(h, &b, 1, 1000), 1);
    ASSERT_TRUE(WaitUntil([&] { return receipt.Received().size() >= 64; }, 2000));
    EXPECT_EQ(receipt.Received().size(), 64u);
    EXPECT_EQ(ZK_Port_Close(h), 1);

    // The next open takes the remembered path.
    h = ZK_Port_OpenUsb(kIds);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Internal(h)->currentIO, static_cast<VQIO*>(&Internal(h)->usbIO));
    EXPECT_EQ(ZK_Port_Close(h), 1);
    EXPECT_TRUE(label.Received().empty());
}

// After a re-plug the remembered lp1 belongs to another printer: it is not opened,
// the ids find the printer again and its new path is stored.
TEST_F(UsbOpen, RememberedPathOfAnotherPrinterIsPassedOver)
{
    ASSERT_TRUE(IniWriteString(ini.c_str(), "Port", kIds, lp1.c_str()));
    void* h = ZK_Port_OpenUsb(kIds);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Internal(h)->currentIO, static_cast<VQIO*>(&Internal(h)->usbVidPidIO));
    EXPECT_TRUE(label.Received().empty());
    EXPECT_EQ(receipt.HandshakeCount(), 1);
    EXPECT_EQ(Remembered(kIds), lp0);
    EXPECT_EQ(ZK_Port_Close(h), 1);
}

TEST_F(UsbOpen, ProductSerialAndMissingPrinters)
{
    const char* bySerial = "Receipt 80\\SN0001";
    void* h = ZK_Proto_OpenUsb(bySerial);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Internal(h)->currentIO, static_cast<VQIO*>(&Internal(h)->usbProductSerialNumberIO));
    EXPECT_EQ(Internal(h)->statusPush, 0);
    EXPECT_EQ(receipt.HandshakeCount(), 0);
    EXPECT_EQ(Remembered(bySerial), lp0);
    EXPECT_EQ(ZK_Port_Close(h), 1);

    // A remembered path whose printer is gone, and a name nobody has.
    ASSERT_TRUE(IniWriteString(ini.c_str(), "Port", "VID:0x9999,PID:0x0001", lp0.c_str()));
    EXPECT_EQ(ZK_Port_OpenUsb("VID:0x9999,PID:0x0001"), nullptr);
    EXPECT_EQ(ZK_Port_OpenUsb("Nobody\\000"), nullptr);
    EXPECT_EQ(receipt.HandshakeCount(), 0);

    // A device path given as the name is the caller's choice and opens as it is.
    h = ZK_Proto_OpenUsb(lp1.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Internal(h)->currentIO, static_cast<VQIO*>(&Internal(h)->usbIO));
    EXPECT_EQ(ZK_Port_Close(h), 1);
}

} // namespace
