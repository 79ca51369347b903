#pragma once
// A simulated printer for tests. It plays a receipt printer over loopback TCP, a
// pseudo-terminal (as a serial port) or loopback UDP, splits what it receives into
// frames, records every frame for byte assertions and answers like a printer.
//
// Starting it (each Start may be called once; several may run at the same time
// and share the knobs and the record):
//   SimPrinter printer;
//   ASSERT_TRUE(printer.StartTcp());   // listens on 127.0.0.1, printer.TcpPort()
//   ASSERT_TRUE(printer.StartPty());   // open printer.PtyPath() as the serial port
//   ASSERT_TRUE(printer.StartUdp());   // 127.0.0.1, printer.UdpPort(); replies go to
//                                      // the sender of the request
// TCP accepts any number of connections; each has its own parser. Stop() (also run
// by the destructor) ends the service thread and closes everything.
//
// Reading the record:
//   printer.WaitForFrames(SimFrameKind::Handshake, 1, 3000) bounds a wait;
//   printer.Frames() lists every frame in arrival order; Received() is the raw
//   byte stream; ClearRecord() forgets both.
// Frames it knows: clear-buffer 10 05 FF 01 02, clear-error 10 05 01 + 61 zeros,
// real-time status 10 04 n, the handshake 1F 28 63 0A 00 ..., the parameter request
// 1F 28 70 00 00, other 1F 28 fn pL pH frames and 1F 28 10 fn nL nH frames
// (Vendor), print-result requests 1D 28 48 06 00 30 30 id, protocol packages
// (0x03, command 0xFF or 0xFE, a header that checks), the boot-catch byte 'a' (only
// while a boot catch is set), zero padding between frames, and Data for everything
// else (consecutive data bytes form one growing frame).
//
// How it answers, in request order (a delayed answer delays the later ones):
//   clear buffer / clear error: nothing; real-time status n: one byte (0x12);
//   handshake: a type-1 status packet with HandshakeAnswer(token), 8 dots per mm,
//   then a type-0 packet with status value 2 (or SetAfterHandshakeAnswer's bytes);
//   parameter request: the parameter text ("Model:SIM-80\nSpeedLimit:150\n") and a
//   zero byte; print result: 37 22 id 00;
//   protocol packages (command 0xFE, see SetReplyCommand): device information
//   ("SIM-80 V1.00 Para_Readable") for 32/0, the challenge answer for 32/1, flash
//   bytes for 44, battery ("85") and serial number for 63 'V'/'N', an empty
//   acknowledgement for everything else except 96, 97 and 100, which expect none;
//   a package whose data check fails gets nothing; Vendor frames: what AddReply
//   registered.
// Plain replies never end with 0x53 among their last 7 bytes: when one would, a
// type-5 status packet (which changes nothing) follows it, so that a status parser
// releases the reply at once.
//
// Failure knobs: SetHandshake(Wrong/Silent), SetHandshakeFromAttempt(n),
// SetStatusValue(1), SetChallenge(Wrong/Silent), SetOffline(true),
// SetRealTimeStatus(n, byte), SetPrintResult(...), SetNoAck(sub, param, times),
// SetParameterAnswer(false), SetCorruptChecks(true), SetSilent(true), SetDrip(ms), HangUp().
#include "hexbytes.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class SimFrameKind {
    ClearBuffer,
    ClearError,
    RealTimeStatus,
    Handshake,
    ParameterRequest,
    PrintResultRequest,
    Proto,
    Vendor,
    BootCatch,
    Padding,
    Data,
};

enum class SimRoad { Tcp, Pty, Udp };

struct SimFrame {
    SimFrameKind kind = SimFrameKind::Data;
    SimRoad road = SimRoad::Tcp;
    Bytes bytes;
    // Protocol packages.
    uint8_t command = 0;
    uint16_t subCommand = 0;
    uint32_t parameter = 0;
    Bytes data;
    bool dataCheckOk = true;
    // Handshake: the four token bytes and the interface code; real-time status: n;
    // print result: the id.
    unsigned char token[4] = {};
    unsigned char interfaceCode = 0;
    unsigned char statusRequest = 0;
    uint32_t printResultId = 0;
};

const char* SimFrameKindName(SimFrameKind kind);

class SimPrinter {
public:
    enum class Answer { Correct, Wrong, Silent };
    enum class PrintResult { Confirm, WrongId, NotPrinted, Silent };

    SimPrinter();
    ~SimPrinter();
    SimPrinter(const SimPrinter&) = delete;
    SimPrinter& operator=(const SimPrinter&) = delete;

    bool StartTcp();
    bool StartPty();
    // port 0 takes an ephemeral port.
    bool StartUdp(uint16_t port = 0);
    void Stop();

    uint16_t TcpPort() const { return tcpPort; }
    uint16_t UdpPort() const { return udpPort; }
    std::string PtyPath() const { return ptyPath; }

    // The record.
    std::vector<SimFrame> Frames();
    std::vector<SimFrame> Frames(SimFrameKind kind);
    Bytes Received();
    Bytes Sent();
    void ClearRecord();
    // True once at least `count` frames of the kind were recorded.
    bool WaitForFrames(SimFrameKind kind, size_t count, int timeoutMs);
    bool WaitFor(const std::function<bool(const std::vector<SimFrame>&)>& done, int timeoutMs);
    // Number of live TCP connections.
    int Connections();

    // Answers.
    void SetDeviceInfo(const std::string& text);
    void SetParameterText(const std::string& text); // the zero byte is added
    void SetParameterAnswer(bool on);
    void SetHandshake(Answer a);
    // The handshake is answered only from the nth one on (1 = the first).
    void SetHandshakeFromAttempt(int n);
    void SetChallenge(Answer a);
    // What a correct challenge answer is; by default the library's Triple-DES of the
    // first 8 bytes under its challenge key.
    void SetChallengeAnswerer(std::function<Bytes(const Bytes& challenge)> fn);
    void SetStatusValue(uint16_t value);
    void SetStatusBytes(unsigned char info, unsigned char error);
    // Sent after the handshake's type-1 answer instead of the type-0 packet (empty:
    // that packet).
    void SetAfterHandshakeAnswer(const Bytes& bytes);
    void SetResolution(unsigned char dotsPerMm, unsigned char resolution1, unsigned char resolution2);
    void SetRealTimeStatus(unsigned char n, unsigned char value);
    // Offline: DLE EOT 1 answers 0x1A (bit 3 set); back online answers 0x12.
    void SetOffline(bool offline);
    void SetPrintResult(PrintResult mode, int delayMs = 0);
    // The next `times` packages with this sub-command and parameter get no reply
    // (-1: never again).
    void SetNoAck(uint16_t subCommand, uint32_t parameter, int times = -1);
    void SetReplyCommand(uint8_t command);
    // Replies with wrong header and data check bytes.
    void SetCorruptChecks(bool on);
    // Flash contents from `base`; bytes outside read as 0xFF. perReply: data bytes
    // per flash reply (the printer decides; 256 by default).
    void SetFlash(uint32_t base, const Bytes& contents, size_t perReply = 256);
    void SetBatteryText(const std::string& text);
    void SetSerialNumber(const std::string& text);
    // Echo 'a' from the nth 'a' received on (0 = not in the boot loader).
    void SetBootCatchAfter(int n);
    // A frame starting with `prefix` (Vendor, Data excluded) is answered with `reply`.
    void AddReply(const Bytes& prefix, const Bytes& reply);
    // Every answer waits this long (in order).
    void SetReplyDelay(int ms);
    // A slow link: everything sent goes out one byte every `ms` (0 = at once).
    void SetDrip(int ms);
    void SetSilent(bool on);
    // A type-0 status packet to every peer every `ms` (0 = off).
    void SetPeriodicStatus(int ms);

    // Sends now to every peer.
    void SendStatus(unsigned char type, unsigned char b1, unsigned char b2, unsigned char b3, unsigned char b4,
                    unsigned char b5);
    void SendRaw(const Bytes& bytes);
    // Closes every TCP connection (the peer sees the connection end) and the pty
    // (the serial port under test sees the line drop; the pty cannot be used again).
    void HangUp();

    // The firmware image collected from packages 46 since the last begin (47/0),
    // and whether the end package (47/FFFFFFFF) came.
    Bytes FirmwareImage();
    bool FirmwareEnded();
    int HandshakeCount();

    static Bytes StatusPacketBytes(unsigned char type, unsigned char b1, unsigned char b2, unsigned char b3,
                                   unsigned char b4, unsigned char b5);

private:
    struct Channel;
    struct Pending;

    void Loop();
    void Wake();
    void OnBytes(Channel& ch, const unsigned char* data, size_t n);
    void Classify(Channel& ch);
    void Record(Channel& ch, SimFrame frame);
    void AddDataByte(Channel& ch, SimFrameKind kind, unsigned char c);
    void Respond(Channel& ch, const SimFrame& frame);
    void RespondProto(Channel& ch, const SimFrame& frame);
    void Queue(Channel& ch, Bytes bytes, int delayMs = -1);
    void QueuePlain(Channel& ch, Bytes bytes, int delayMs = -1);
    void QueueProto(Channel& ch, uint16_t sub, uint32_t param, const Bytes& data);
    void QueueStatus(Channel& ch);
    void FlushDue(Channel& ch, uint64_t now);
    void SendOn(Channel& ch, const Bytes& bytes);
    void Broadcast(const Bytes& bytes);

    std::mutex mutex; // guards everything below and the channels
    std::condition_variable recorded;
    std::vector<std::unique_ptr<Channel>> channels;
    std::thread thread;
    bool running = false;
    bool stopping = false;
    int wakeFd = -1;
    int listenFd = -1;
    uint16_t tcpPort = 0;
    uint16_t udpPort = 0;
    std::string ptyPath;
    int ptySlaveFd = -1;

    std::vector<SimFrame> frames;
    Bytes received;
    Bytes sent;

    std::string deviceInfo = "SIM-80 V1.00 Para_Readable";
    std::string parameterText = "Model:SIM-80\nSpeedLimit:150\n";
    bool parameterAnswer = true;
    Answer handshake = Answer::Correct;
    int handshakeFrom = 1;
    int handshakes = 0;
    Answer challenge = Answer::Correct;
    std::function<Bytes(const Bytes&)> challengeAnswerer;
    uint16_t statusValue = 2;
    unsigned char infoByte = 0;
    unsigned char errorByte = 0;
    Bytes afterHandshakeAnswer;
    unsigned char dotsPerMm = 8;
    unsigned char resolution1 = 203;
    unsigned char resolution2 = 0;
    unsigned char realTime[256];
    PrintResult printResult = PrintResult::Confirm;
    int printResultDelay = 0;
    std::map<std::pair<uint16_t, uint32_t>, int> noAck;
    uint8_t replyCommand = 0xFE;
    bool corruptChecks = false;
    uint32_t flashBase = 0;
    Bytes flash;
    size_t flashPerReply = 256;
    std::string batteryText = "85";
    std::string serialNumber = "SN20240719001";
    int bootCatchAfter = 0;
    int bootCatchSeen = 0;
    std::vector<std::pair<Bytes, Bytes>> replies;
    int replyDelay = 0;
    int dripMs = 0;
    bool silent = false;
    int periodicMs = 0;
    uint64_t nextPeriodic = 0;
    Bytes firmware;
    bool firmwareEnded = false;
};
