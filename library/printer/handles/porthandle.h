#pragma once
// The object behind every handle of the exported interface: one instance of each
// transport (exactly one of them open), the port's record, what the printer
// reported, the device challenge and the command writers. It lives from a
// successful open until its last registry reference is released.
#include "dataring.h"
#include "poslayoutstate.h"
#include "protopackage.h"
#include "receivedpackagelist.h"
#include "statuspacket.h"
#include "vqblebaseio_linux.h"
#include "vqbleprotov2io.h"
#include "vqbleprotov3io.h"
#include "vqbleprotov4io.h"
#include "vqbleprotovaio.h"
#include "vqbtsppbaseio_linux.h"
#include "vqcomio_linux.h"
#include "vqfileio.h"
#include "vqfilter.h"
#include "vqhexcmdgeneratorio.h"
#include "vqioportconfiguration.h"
#include "vqiosettingpackage.h"
#include "vqlabelprinter.h"
#include "vqlptio_linux.h"
#include "vqmemoryio.h"
#include "vqposprinter.h"
#include "vqtcpclientio_linux.h"
#include "vqudpclientio_linux.h"
#include "vqusbbaseonvidpidio_linux.h"
#include "vqusbio_linux.h"
#include "vqusbproductserialnumberio_linux.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

// The genuineness test the handle runs once per open: eight printable bytes sent to
// the printer, the Triple-DES answer we expect, and what the printer answered.
struct DeviceChallenge {
    unsigned char challengeBytes[8] = {};
    unsigned char challengeExpected[8] = {};
    unsigned char challengeAnswer[8] = {};
    int challengeAnswerLength = 0;      // bytes of the last answer: a short one never matches
    uint64_t challengeAnswerTimeMs = 0; // 0 until the printer answers
};

// Holds a handle's closed event back until its opened event has been delivered: the
// two come from different threads. Shared with those threads, since the closed
// event may go out after the handle has ended.
class OpenEventGate {
public:
    // An opened event is on its way.
    void Arm();
    // It was delivered, or will never be.
    void Release();
    void Wait();

private:
    std::mutex mutex;
    std::condition_variable released;
    bool armed = false;
};

class PortHandle {
public:
    PortHandle();
    ~PortHandle();
    PortHandle(const PortHandle&) = delete;
    PortHandle& operator=(const PortHandle&) = delete;

    // The open transport; null until an open succeeds.
    VQIO* currentIO = nullptr;

    // The value callers know this handle by, set by the registry when it registers
    // the handle. Declared before the transports so that it outlives them: a
    // transport's closed callback (where the close watch notes it) can still run
    // while they are destroyed.
    std::atomic<void*> token{nullptr};
    // Set by whoever runs the close watch first; it outlives the transports for the
    // same reason.
    std::atomic<bool> closeWatchClaimed{false};
    // Outlives the transports for the same reason.
    const std::shared_ptr<OpenEventGate> openEventGate = std::make_shared<OpenEventGate>();

    // Every transport, constructed closed.
    VQComIO_linux comIO;
    VQUsbIO_linux usbIO;
    VQUsbBaseOnVidPidIO_linux usbVidPidIO;
    VQUsbProductSerialNumberIO_linux usbProductSerialNumberIO;
    VQTcpClientIO_linux tcpIO;
    VQUdpClientIO_linux udpIO;
    VQBtSppBaseIO_linux btSppIO;
    VQBleBaseIO_linux bleIO;
    VQBleProtoV2IO bleProtoV2IO;
    VQBleProtoV3IO bleProtoV3IO;
    VQBleProtoV4IO bleProtoV4IO;
    VQBleProtoVAIO bleProtoVAIO;
    VQLptIO_linux lptIO;
    VQFileIO fileIO;
    VQMemoryIO memoryIO;
    VQHexCmdGeneratorIO hexCmdGeneratorIO;

    VQIOPortConfiguration portConfiguration;
    // A USB open pads writes to 64 bytes with it.
    VQFilter_ByteAlignment usbFilter{1, 0};

    // Written by the receive dispatcher, read by the getters; guarded by statusMutex.
    PrinterStatusBlock status;
    // Receive thread only.
    StatusPacketParser statusParser;

    std::mutex statusMutex;
    // Received bytes that are not part of a status packet nor of a package.
    DataRing dataRing;

    std::atomic<bool> protoWorkEnabled{false};

    // The printer's reply to "DEVICE??"; the last byte always stays zero.
    // Guarded by packageMutex, as is the challenge answer.
    unsigned char deviceInfo[256] = {};
    uint64_t deviceInfoTimeMs = 0;
    DeviceChallenge challenge;

    std::mutex packageMutex;
    // Receive thread only; both checks on except for handles that accept any frame.
    ProtoPackageParser packageParser;
    // The request of a new exchange to drop a half-read package.
    std::atomic<bool> packageParserResync{false};
    // What the receive dispatcher knows of packages, by byte positions (receive thread
    // only). A package of a reply's command has its bytes held back from dataRing
    // until it is judged; the last completed one drops its bytes that the status
    // parser releases later.
    struct PackageTrack {
        uint64_t start = 0;   // the first byte of the package being read
        bool held = false;    // its bytes are held back
        bool holding = false; // bytes may be held
        // A package whose bytes no longer fit the hold: they go to the ring as they come.
        uint64_t unheldStart = UINT64_MAX;
        bool done = false; // a package completed
        uint64_t doneFirst = 0, doneLast = 0;
        bool doneHeld = false;
    } packageTrack;
    ReceivedPackageList receivedPackages{packageMutex};

    // 1 when the printer is expected to send status reports by itself.
    int32_t statusPush = 0;

    const int32_t minStatusValue = 2;
    const int32_t handshakeAttempts = 6;
    const int32_t handshakeWaitMs = 1000;
    const int32_t statusValidMs = 6000;
    const int32_t statusValidTcpMs = 8000;

    VQPosPrinter posPrinter{nullptr, 600000};
    VQLabelPrinter labelPrinter{nullptr, 600000};
    VQIOSettingPackage settingPackage;

    PosLayoutState layout;

    unsigned char parameterReply[4096] = {};
    int32_t printSpeedLimit = 0;

    std::atomic<uint32_t> printResultCounter{0};
    std::atomic<int32_t> exitQuery{0};

    // Stores up to 8 answer bytes and their arrival time (under packageMutex).
    void StoreChallengeAnswer(const unsigned char* answer, int length);
    // True when the answer arrived and equals the expected bytes.
    bool ChallengeAnswerMatches();

    // Four bytes from this handle's own engine for the handshake of one open.
    void DrawHandshakeToken(unsigned char token[4]);
    // Test seam: every later draw copies these four bytes instead (null restores
    // the engine).
    static void SetHandshakeTokenForTest(const unsigned char* token);

    // Wires the receive path and, on a port that can read, decides by talking to
    // the printer whether the open counts. Takes its own reference; false for a
    // handle that is not live or a printer that does not answer as it must.
    static bool PrepareAfterOpen(void* handle);

    // The close watch runs once per handle, whether the transport's closed callback
    // or the check right after installing it got there first.
    bool ClaimCloseWatch() { return !closeWatchClaimed.exchange(true); }

    // The registry's own reference is dropped by whoever claims it first: the close
    // export or the close watch. True for exactly one caller.
    bool ClaimRegistryReference() { return !registryReferenceClaimed.exchange(true); }

private:
    // Seeded from std::random_device, so two handles made in the same second differ.
    std::mt19937 random;
    std::mutex randomMutex;
    std::atomic<bool> registryReferenceClaimed{false};
};

// What closing a handle by the caller does: closes its transport and drops the
// caller's call reference and, unless the close watch got there first, the
// registry's. False for a token that is not live. Called from an event callback,
// it returns at once and the close finishes on a thread of its own.
bool ClosePortHandle(void* token);
// The close watch's road after the transport closed: the closed callback notes the
// token and its thread calls this, which re-acquires the handle by it, closes, and
// drops the registry's reference unless the caller's close claimed it. False when
// that handle has ended.
bool ClosePortHandleFromWatch(void* token);
