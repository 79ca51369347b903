// The Bluetooth transports exist but never open; the wireless searches do nothing.
#include "quillomat.h"
#include "vqblebaseio_linux.h"
#include "vqbleprotov2io.h"
#include "vqbleprotov3io.h"
#include "vqbleprotov4io.h"
#include "vqbleprotovaio.h"
#include "vqbtsppbaseio_linux.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <cstring>
#include <string>

namespace {

// Checks that each Bluetooth transport listed fails to open and stays closed. After a failed open,
// the error, read-end and write-canceled flags set beforehand are clear, Read and Write return -1,
// Close does not call the on-closed callback, and no receive thread runs. The OpenVia forms are
// checked never to call into the object passed, and either to leave the caller's buffer alone or
// to zero it. The wireless search and Wi-Fi Direct exports must return without finding a device or
// making a connection.
struct ClosedCount {
    int calls = 0;
};
void OnClosed(void* user) { ++static_cast<ClosedCount*>(user)->calls; }

// One case: how to build the transport and which open call to try on it.
struct NeverOpensRow {
    const char* name;
    std::function<std::unique_ptr<VQThreadIO>()> make;
    std::function<bool(VQThreadIO*)> open;
};

template <typename T>
std::unique_ptr<VQThreadIO> Make()
{
    return std::unique_ptr<VQThreadIO>(new T);
}

template <typename T>
bool OpenDevice(VQThreadIO* io)
{
    // The cast must match the object built in the same row; a mismatch gives a null pointer here.
    return dynamic_cast<T*>(io)->OpenDevice("66:55:44:33:22:11");
}

TEST(Bluetooth, EveryOpenFailsAndClearsTheFlags)
{
    const NeverOpensRow rows[] = {
        {"spp by name", Make<VQBtSppBaseIO_linux>, [](VQThreadIO* io) { return io->Open("00:11:22:33:44:55"); }},
        {"spp with uuid", Make<VQBtSppBaseIO_linux>,
         [](VQThreadIO* io) {
             return dynamic_cast<VQBtSppBaseIO*>(io)->OpenA("00:11:22:33:44:55",
                                                            VQBtSppBaseIO::kSerialPortServiceUuid);
         }},
        {"spp wide", Make<VQBtSppBaseIO_linux>,
         [](VQThreadIO* io) { return dynamic_cast<VQBtSppBaseIO*>(io)->OpenW(u"00:11:22:33:44:55", nullptr); }},
        {"ble", Make<VQBleBaseIO_linux>, OpenDevice<VQBleBaseIO>},
        {"ble by name", Make<VQBleBaseIO_linux>, [](VQThreadIO* io) { return io->Open("66:55:44:33:22:11"); }},
        {"ble v2", Make<VQBleProtoV2IO>, OpenDevice<VQBleProtoV2IO>},
        {"ble v3", Make<VQBleProtoV3IO>, OpenDevice<VQBleProtoV3IO>},
        {"ble v4", Make<VQBleProtoV4IO>, OpenDevice<VQBleProtoV4IO>},
        {"ble va", Make<VQBleProtoVAIO>, OpenDevice<VQBleProtoVAIO>},
    };
    for (const NeverOpensRow& r : rows) {
        SCOPED_TRACE(r.name);
        std::unique_ptr<VQThreadIO> io = r.make();
        ClosedCount closed;
        io->SetOnClosed(&OnClosed, &closed);
        // The flags are set before opening so the test can see the failed open clear them, rather
        // than just find them unset.
        io->SetError(true);
        io->SetReadEnd(true);
        io->SetWriteCanceled(true);
        EXPECT_FALSE(r.open(io.get()));
        EXPECT_FALSE(io->IsOpened());
        EXPECT_FALSE(io->IsError());
        EXPECT_FALSE(io->IsReadEnd());
        EXPECT_FALSE(io->IsWriteCanceled());
        EXPECT_FALSE(io->IsReceiveThreadAlive());
        unsigned char b = 0x1B;
        EXPECT_EQ(io->Write(&b, 1, 100), -1);
        EXPECT_EQ(io->Read(&b, 1, 100), -1);
        // Close after a failed open must not fire the on-closed callback, since nothing was
        // opened.
        io->Close();
        EXPECT_EQ(closed.calls, 0);
    }
}

// Counts every call made through it, whichever slot is used.
struct CallProbe {
    int calls = 0;
    virtual bool Slot0() { return ++calls, true; }
    virtual void Slot1() { ++calls; }
    virtual void Slot2() { ++calls; }
    virtual void Slot3() { ++calls; }
    virtual void Slot4() { ++calls; }
    virtual void Slot5(int, void*, char*) { ++calls; }
    virtual ~CallProbe() = default;
};

TEST(Bluetooth, OpenViaNeverCallsThroughTheObject)
{
    VQBtSppBaseIO_linux io;
    CallProbe probe;
    io.SetError(true);
    // The 18 bytes of 'x' show whether OpenVia writes to the caller's buffer; the narrow forms
    // must leave it as it is.
    char out[18];
    std::memset(out, 'x', sizeof out);
    EXPECT_FALSE(io.OpenVia(&probe, 7, out));
    EXPECT_FALSE(io.OpenViaA(&probe, 7, out));
    EXPECT_EQ(probe.calls, 0);
    EXPECT_FALSE(io.IsError());
    EXPECT_EQ(std::string(out, sizeof out), std::string(18, 'x'));

    WChar wide[18];
    for (WChar& w : wide)
        w = u'x';
    // The wide form, unlike the narrow ones, zeroes all 18 characters of its buffer on failure.
    EXPECT_FALSE(io.OpenViaW(&probe, 7, wide));
    EXPECT_EQ(probe.calls, 0);
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(wide[i], 0) << i;
    EXPECT_FALSE(io.IsOpened());
}

TEST(Bluetooth, ProtocolV2SendTimesListIsEmpty)
{
    VQBleProtoV2IO io;
    io.ClearPacketSendTimesList();
    EXPECT_EQ(io.GetPacketSendTimesListLength(), 0);
    // Every index read, in range or out of it and including -1, gives 0 from the empty list.
    for (int index : {0, 1, 100, -1})
        EXPECT_EQ(io.GetPacketSendTimesListValue(index, 0), 0) << index;
    VQBleBaseIO ble;
    // Reserved with all-null arguments must leave the base object closed.
    ble.Reserved(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(ble.IsOpened());
}

int g_found = 0;
void OnFound(const char*, const char*, void*) { ++g_found; }

TEST(WirelessExports, SearchesReturnAtOnceAndFindNothing)
{
    g_found = 0;
    // Each search is given 3 000 and must return without calling OnFound.
    ZK_Port_EnumBleDevice(3000, &OnFound, nullptr);
    ZK_Port_EnumBtDevice(3000, &OnFound, nullptr);
    ZK_Port_EnumWiFiP2PDevice(3000, &OnFound, nullptr);
    EXPECT_EQ(g_found, 0);
    // Connecting to a named group returns 0 and leaves the link reported as not connected;
    // Disconnect with no link changes nothing.
    EXPECT_EQ(ZK_Port_WiFiP2P_Connect("DIRECT-printer", 3000), 0);
    EXPECT_EQ(ZK_Port_WiFiP2P_IsConnected(), 0);
    ZK_Port_WiFiP2P_Disconnect();
    EXPECT_EQ(ZK_Port_WiFiP2P_IsConnected(), 0);
}

} // namespace
