#include "portopen.h"

#include "clock.h"
#include "debuglog.h"
#include "eventlist.h"
#include "handleregistry.h"
#include "handshake.h"
#include "inifile.h"
#include "porthandle.h"
#include "printerquery.h"
#include "receivedispatcher.h"
#include "rundetached.h"
#include "usbpathcheck.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

namespace {

constexpr unsigned kSetupWriteMs = 10000;
constexpr int kNoPushAttempts = 3;
constexpr unsigned kNoPushWaitMs = 2000;
constexpr int32_t kCommandWriteTimeoutMs = 3600000;
constexpr const char* kIniSection = "Port";

const unsigned char kClearBuffer[] = {0x10, 0x05, 0xFF, 0x01, 0x02};
const unsigned char kDeviceQuery[] = {'D', 'E', 'V', 'I', 'C', 'E', '?', '?'};

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Steps 5a to 5c of the setup: results are not checked, a closed port writes nothing.
void WriteProbeFrames(PortHandle& h)
{
    VQIO* io = h.currentIO;
    io->Write(kClearBuffer, sizeof kClearBuffer, kSetupWriteMs);
    io->Write(kClearBuffer, sizeof kClearBuffer, kSetupWriteMs);
    bool challengeAnswered;
    {
        std::lock_guard<std::mutex> lock(h.packageMutex);
        challengeAnswered = h.challenge.challengeAnswerTimeMs != 0;
    }
    ProtoLink link = ProtoLinkOf(h);
    if (!challengeAnswered)
        SendProtoPackage(link, kProtoCommandRequest, 32, 1, 8, h.challenge.challengeBytes, kSetupWriteMs);
    SendProtoPackage(link, kProtoCommandRequest, 32, 0, sizeof kDeviceQuery, kDeviceQuery, kSetupWriteMs);
}

bool HandshakeWithStatusPush(PortHandle& h, void* handle)
{
    VQIO* io = h.currentIO;
    unsigned char token[kHandshakeTokenSize];
    h.DrawHandshakeToken(token);
    const uint16_t expected = HandshakeAnswer(token);
    unsigned char command[kHandshakeCommandSize];
    BuildHandshakeCommand(token, HandshakeInterfaceCode(h.portConfiguration.portType), command);

    for (int attempt = 0; attempt < h.handshakeAttempts; ++attempt) {
        WriteProbeFrames(h);
        uint32_t serialBefore;
        {
            std::lock_guard<std::mutex> lock(h.statusMutex);
            h.status.handshakeExpected = expected;
            serialBefore = h.status.resolutionSerial;
        }
        io->Write(command, kHandshakeCommandSize, kSetupWriteMs);
        // Only an answer that arrived after this handshake went out counts: the
        // block's initial zeros or an older packet must not pass for it.
        MsDeadline deadline(unsigned(h.handshakeWaitMs));
        while (io->IsOpened()) {
            bool matched;
            {
                std::lock_guard<std::mutex> lock(h.statusMutex);
                matched = h.status.resolutionSerial != serialBefore && h.status.handshakeAnswer == expected &&
                          h.status.statusValue >= h.minStatusValue;
            }
            if (matched)
                return ReadPrinterParameters(handle) == 1;
            if (deadline.Expired())
                break;
            SleepMs(1);
        }
    }
    return false;
}

bool HandshakeWithoutPush(PortHandle& h, void* handle)
{
    VQIO* io = h.currentIO;
    for (int attempt = 0; attempt < kNoPushAttempts; ++attempt) {
        WriteProbeFrames(h);
        MsDeadline deadline(kNoPushWaitMs);
        while (io->IsOpened()) {
            bool haveText;
            {
                std::lock_guard<std::mutex> lock(h.packageMutex);
                haveText = h.deviceInfo[0] != 0;
            }
            if (haveText)
                return ReadPrinterParameters(handle) == 1;
            if (deadline.Expired())
                break;
            SleepMs(1);
        }
    }
    return false;
}

// Steps 3 to 7 of the common open sequence for a transport that opened.
void* FinishOpen(std::unique_ptr<PortHandle> h, VQIO* io, int statusPush)
{
    h->currentIO = io;
    void* token = HandleRegistry::Instance().Register(h.get());
    if (!token) {
        io->Close();
        return nullptr;
    }
    PortHandle* raw = h.release();
    raw->statusPush = statusPush;
    if (!PortHandle::PrepareAfterOpen(token)) {
        io->Close();
        // The registry's reference was the only one: this destroys the object.
        if (raw->ClaimRegistryReference())
            HandleRegistry::Instance().Release(token);
        return nullptr;
    }
    return token;
}

struct OpenEvent {
    void* handle;
    std::string name;
    std::shared_ptr<OpenEventGate> gate;
};

void FireOpenEvent(const OpenEvent& e)
{
    struct Release {
        const std::shared_ptr<OpenEventGate>& gate;
        ~Release()
        {
            if (gate)
                gate->Release();
        }
    } release{e.gate};
    if (e.handle)
        FirePortOpenedEvent(e.handle, e.name.c_str());
    else
        FirePortOpenFailedEvent(nullptr, e.name.c_str());
}

void PortOpenEventThread(void* argument)
{
    std::unique_ptr<OpenEvent> e(static_cast<OpenEvent*>(argument));
    try {
        FireOpenEvent(*e);
    } catch (...) {
    }
}

struct ClosedWatch {
    void* token;
    // Null when the watch runs on the thread that is still to fire the opened event.
    std::shared_ptr<OpenEventGate> gate;
};

void OnPortClosedThread(void* argument)
{
    std::unique_ptr<ClosedWatch> w(static_cast<ClosedWatch*>(argument));
    try {
        // A port that dies right after opening must not report closed before opened.
        if (w->gate)
            w->gate->Wait();
        // The handle may have ended already; callbacks get the value only as a name.
        FirePortClosedEvent(w->token);
        ClosePortHandleFromWatch(w->token);
    } catch (...) {
    }
}

// Fills the record's text field; a name that does not fit is refused.
bool SetName(char (&field)[VQIOPortConfiguration::kTextSize], const char* name)
{
    return VQIOPortConfiguration::SetText(field, name);
}

bool FitsField(const char* name)
{
    return !name || std::strlen(name) < size_t(VQIOPortConfiguration::kTextSize);
}

} // namespace

unsigned char HandshakeInterfaceCode(int portType)
{
    switch (PortType(portType)) {
    case PortType::USB:
        return 1;
    case PortType::NET:
        return 2;
    case PortType::COM:
        return 3;
    default:
        return 0;
    }
}

bool PortHandle::PrepareAfterOpen(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->currentIO)
        return false;
    PortHandle& h = *ref.get();
    VQIO* io = h.currentIO;
    io->SetOnReceived(OnPortReceived, handle);
    io->SetOnWritten(OnPortWritten, handle);
    h.posPrinter.SetIO(io);
    h.labelPrinter.SetIO(io);
    h.settingPackage.SetIO(io);
    h.posPrinter.SetWriteTimeout(kCommandWriteTimeoutMs);
    h.labelPrinter.SetWriteTimeout(kCommandWriteTimeoutMs);
    if (io->IsReadEnd())
        return true;
    if (h.statusPush == 1)
        return HandshakeWithStatusPush(h, handle);
    return HandshakeWithoutPush(h, handle);
}

void* OpenComHandle(const char* name, int baudRate, int dataBits, int parity, int stopBits, int flowControl,
                    int statusPush)
{
    if (!name || !FitsField(name))
        return nullptr;
    // XON/XOFF would swallow 0x11 and 0x13 in binary command streams.
    if (flowControl == 1)
        flowControl = 0;
    auto h = std::make_unique<PortHandle>();
    if (!h->comIO.Open(name, baudRate, dataBits, parity, stopBits, flowControl))
        return nullptr;
    VQIOPortConfiguration& c = h->portConfiguration;
    c.Clear();
    c.portType = PortTypeValue(PortType::COM);
    SetName(c.comName, name);
    c.comBaudrate = baudRate;
    c.comDataBits = dataBits;
    c.comParity = parity;
    c.comStopBits = stopBits;
    c.comFlowControl = flowControl;
    VQIO* io = &h->comIO;
    return FinishOpen(std::move(h), io, statusPush);
}

void* OpenTcpHandle(const char* localAddress, const char* host, int port, int timeoutMs)
{
    if (!host || !FitsField(host))
        return nullptr;
    auto h = std::make_unique<PortHandle>();
    // A printer that hangs up must end the handle, not leave it open and deaf.
    h->tcpIO.SetCloseOnPeerEnd(true);
    if (!h->tcpIO.Open(localAddress, host, port, timeoutMs))
        return nullptr;
    // A printer that is switched off must show as a dead connection within seconds.
    h->tcpIO.SetKeepAliveValues(true, 6000, 2000, 3);
    VQIOPortConfiguration& c = h->portConfiguration;
    c.Clear();
    c.portType = PortTypeValue(PortType::NET);
    SetName(c.netAddress, host);
    c.netTcpPort = port & 0xFFFF;
    VQIO* io = &h->tcpIO;
    return FinishOpen(std::move(h), io, 1);
}

void* OpenUdpHandle(const char* localAddress, int localPort, const char* remoteHost, int remotePort)
{
    if (!remoteHost || !FitsField(remoteHost))
        return nullptr;
    auto h = std::make_unique<PortHandle>();
    // Datagram printers send frames whose check bytes are not kept up.
    h->packageParser.headerCheck = false;
    h->packageParser.dataCheck = false;
    if (!h->udpIO.Open(localAddress, localPort, remoteHost, remotePort))
        return nullptr;
    VQIOPortConfiguration& c = h->portConfiguration;
    c.Clear();
    c.portType = PortTypeValue(PortType::UDP);
    SetName(c.netAddress, remoteHost);
    c.netUdpPort = remotePort & 0xFFFF;
    VQIO* io = &h->udpIO;
    return FinishOpen(std::move(h), io, 0);
}

namespace {

void RememberUsbPath(bool haveIni, const std::string& ini, const char* name, const char* path)
{
    if (haveIni && path && *path)
        IniWriteString(ini.c_str(), kIniSection, name, path);
}

// The USB open order: the path remembered for the name, then the name as vendor
// and product ids, then as product and serial strings.
VQIO* OpenUsbTransport(PortHandle& h, const char* name)
{
    std::string ini;
    const bool haveIni = GetLibraryIniPath(&ini);
    char path[VQIOPortConfiguration::kTextSize + 1] = {};
    if (!haveIni || !IniReadString(ini.c_str(), kIniSection, name, name, path, sizeof path))
        std::snprintf(path, sizeof path, "%s", name);

    std::string logDir;
    if (GetDebugLogDirectory(&logDir)) {
        h.usbIO.SetLogDir(logDir.c_str());
        h.usbVidPidIO.SetLogDir(logDir.c_str());
        h.usbProductSerialNumberIO.SetLogDir(logDir.c_str());
    }

    // A path from the ini file is trusted only while the printer asked for is still
    // behind it: usblp numbers move when printers are plugged in again.
    const bool remembered = std::strcmp(path, name) != 0;
    if (!remembered || UsbPathShowsName(name, path)) {
        if (h.usbIO.Open(path))
            return &h.usbIO;
    }
    if (h.usbVidPidIO.Open(name)) {
        RememberUsbPath(haveIni, ini, name, h.usbVidPidIO.DevicePath());
        return &h.usbVidPidIO;
    }
    if (h.usbProductSerialNumberIO.Open(name)) {
        RememberUsbPath(haveIni, ini, name, h.usbProductSerialNumberIO.DevicePath());
        return &h.usbProductSerialNumberIO;
    }
    return nullptr;
}

} // namespace

void* OpenUsbHandle(const char* name, int statusPush)
{
    if (!name || !*name || !FitsField(name))
        return nullptr;
    auto h = std::make_unique<PortHandle>();
    VQIO* io = OpenUsbTransport(*h, name);
    if (!io)
        return nullptr;
    // USB printers take whole 64-byte packets.
    h->usbFilter.SetAlignment(64);
    h->usbFilter.SetFillByte(0);
    io->SetFilter(&h->usbFilter);
    VQIOPortConfiguration& c = h->portConfiguration;
    c.Clear();
    c.portType = PortTypeValue(PortType::USB);
    SetName(c.usbName, name);
    return FinishOpen(std::move(h), io, statusPush);
}

void* OpenLptHandle(const char* name)
{
    if (!name || !FitsField(name))
        return nullptr;
    auto h = std::make_unique<PortHandle>();
    if (!h->lptIO.Open(name))
        return nullptr;
    VQIOPortConfiguration& c = h->portConfiguration;
    c.Clear();
    c.portType = PortTypeValue(PortType::LPT);
    SetName(c.lptName, name);
    VQIO* io = &h->lptIO;
    return FinishOpen(std::move(h), io, 0);
}

void* OpenFileHandle(const char* path)
{
    if (!path || !FitsField(path))
        return nullptr;
    auto h = std::make_unique<PortHandle>();
    if (!h->fileIO.OpenAppend(path))
        return nullptr;
    VQIOPortConfiguration& c = h->portConfiguration;
    c.Clear();
    c.portType = PortTypeValue(PortType::FILE);
    SetName(c.filePath, path);
    VQIO* io = &h->fileIO;
    return FinishOpen(std::move(h), io, 0);
}

void* OpenMemoryBufferHandle(unsigned capacity)
{
    auto h = std::make_unique<PortHandle>();
    if (!h->memoryIO.Open(capacity))
        return nullptr;
    h->portConfiguration.Clear();
    h->portConfiguration.portType = PortTypeValue(PortType::MEMORYBUFFER);
    VQIO* io = &h->memoryIO;
    return FinishOpen(std::move(h), io, 0);
}

void* OpenHexCmdGeneratorHandle(unsigned capacity)
{
    auto h = std::make_unique<PortHandle>();
    if (!h->hexCmdGeneratorIO.Open(capacity))
        return nullptr;
    h->portConfiguration.Clear();
    h->portConfiguration.portType = PortTypeValue(PortType::HEXCMDGENERATOR);
    VQIO* io = &h->hexCmdGeneratorIO;
    return FinishOpen(std::move(h), io, 0);
}

void* OpenBtSppHandle(const char* address)
{
    if (!address || !FitsField(address))
        return nullptr;
    auto h = std::make_unique<PortHandle>();
    if (!h->btSppIO.Open(address))
        return nullptr;
    VQIOPortConfiguration& c = h->portConfiguration;
    c.Clear();
    c.portType = PortTypeValue(PortType::BTSPP);
    SetName(c.btSppAddress, address);
    VQIO* io = &h->btSppIO;
    return FinishOpen(std::move(h), io, 1);
}

void* OpenBtBleHandle(const char* address, int portType)
{
    if (!address || !FitsField(address))
        return nullptr;
    auto h = std::make_unique<PortHandle>();
    VQIO* io = nullptr;
    bool opened = false;
    switch (PortType(portType)) {
    case PortType::BTBLE:
        io = &h->bleIO;
        opened = h->bleIO.OpenDevice(address);
        break;
    case PortType::BTBLE_PROTOV2:
        io = &h->bleProtoV2IO;
        opened = h->bleProtoV2IO.OpenDevice(address);
        break;
    case PortType::BTBLE_PROTOV3:
        io = &h->bleProtoV3IO;
        opened = h->bleProtoV3IO.OpenDevice(address);
        break;
    case PortType::BTBLE_PROTOV4:
        io = &h->bleProtoV4IO;
        opened = h->bleProtoV4IO.OpenDevice(address);
        break;
    case PortType::BTBLE_PROTOVA:
        io = &h->bleProtoVAIO;
        opened = h->bleProtoVAIO.OpenDevice(address);
        break;
    default:
        return nullptr;
    }
    if (!opened)
        return nullptr;
    VQIOPortConfiguration& c = h->portConfiguration;
    c.Clear();
    c.portType = portType;
    SetName(c.btBleAddress, address);
    return FinishOpen(std::move(h), io, 1);
}

void FirePortOpenEventAsync(void* handle, const char* name, std::shared_ptr<OpenEventGate> gate)
{
    OpenEvent* e = nullptr;
    try {
        e = new OpenEvent{handle, name ? name : "", gate};
    } catch (...) {
        if (gate)
            gate->Release();
        return;
    }
    // The thread owns the copy, so there is nothing to wait for here.
    if (!RunDetached(PortOpenEventThread, e)) {
        std::unique_ptr<OpenEvent> owned(e);
        FireOpenEvent(*owned);
    }
}

namespace {

// user: the PortHandle, whose transport is closing. insideClose: called from the
// transport's own close, where the handle must not be dropped (the close is still
// running on this thread).
void RunCloseWatch(void* user, bool insideClose)
{
    PortHandle* h = static_cast<PortHandle*>(user);
    if (!h || !h->ClaimCloseWatch())
        return;
    ClosedWatch* w = nullptr;
    try {
        w = new ClosedWatch{h->token.load(), h->openEventGate};
    } catch (...) {
    }
    if (w && RunDetached(OnPortClosedThread, w))
        return;
    if (w && !insideClose) {
        // This thread may be the one that fires the opened event next.
        w->gate.reset();
        OnPortClosedThread(w);
        return;
    }
    delete w;
    // The event still goes out; the caller's close releases the handle later.
    FirePortClosedEvent(h->token.load());
}

} // namespace

void OnPortClosed(void* user) { RunCloseWatch(user, true); }

void InstallCloseWatch(void* handle)
{
    HandleReference ref(handle);
    if (!ref || !ref->currentIO)
        return;
    // The object itself, not its token: the callback runs inside its transport's
    // close, so the object is there, and the watch needs the object's own flags.
    ref->currentIO->SetOnClosed(OnPortClosed, ref.get());
    // Closed before the callback was in place: nobody else will run the watch.
    if (!ref->currentIO->IsOpened())
        RunCloseWatch(ref.get(), false);
}
