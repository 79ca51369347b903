/*
 * Exposes the printer's packet protocol as C exports that work on a handle from the registry. Each
 * export resolves the handle through HandleReference, checks its lengths and the handle's
 * protoWorkEnabled flag, then runs the exchange routines on the handle's ProtoLink; the exchanging
 * exports run inside Guarded, so an exception becomes the failure value rather than crossing the C
 * boundary. Some exports require protoWorkEnabled to be set already, while the query, flash-read
 * and update exports set it themselves and leave it on. A program update is a start package, then
 * the data packages, then an end package, in that order.
 */
#include "handleregistry.h"
#include "porthandle.h"
#include "protoexchange.h"
#include "quillomat.h"
#include "receivedispatcher.h"
#include "wholefile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint8_t kRequest = kProtoCommandRequest;
// Setting writes get no answer, so this time limit is spent on the write alone.
constexpr unsigned kSettingWriteMs = 10000;
// The firmware exchanges allow 1 s for each write and each reply, six tries per package, and data
// in packages of 256 bytes.
constexpr unsigned kFirmwareMs = 1000;
constexpr int kFirmwareTries = 6;
constexpr unsigned kFirmwareChunk = 256;
// Far above any printer's program memory; larger input is a wrong file, and the
// package offsets must stay within 32 bits.
constexpr size_t kMaxFirmwareBytes = size_t(64) << 20;
// At most this many bytes of the battery reply are parsed.
constexpr size_t kBatteryTextMax = 300;

// A negative timeout becomes 0 rather than wrapping to a huge unsigned wait.
unsigned Timeout(int ms) { return ms < 0 ? 0u : unsigned(ms); }

// Open and able to read: a write-only port (memory, hex text, file, parallel) can
// never bring the answers an exchange waits for.
bool CanExchange(PortHandle& h) { return h.currentIO && h.currentIO->IsOpened() && !h.currentIO->IsReadEnd(); }

// Data that a 16-bit length field cannot describe is refused, never cut.
bool DataFits(int length, const void* data) { return length >= 0 && length <= int(kProtoMaxData) && (length == 0 || data); }

// Copies min(capacity, reply length) bytes when buffer, capacity and out length
// are given; with only out length, stores 0.
void CopyReply(const ReceivedPackage& reply, int capacity, unsigned char* buffer, int* outLength)
{
    // Without an out length, nothing is copied, even when a buffer is given.
    if (!outLength)
        return;
    if (buffer && capacity > 0 && !reply.data.empty()) {
        // Longer replies are cut silently: a 40-byte reply with capacity 16 copies 16 bytes and
        // reports 16.
        const size_t n = reply.data.size() < size_t(capacity) ? reply.data.size() : size_t(capacity);
        std::memcpy(buffer, reply.data.data(), n);
        *outLength = int(n);
    } else {
        *outLength = 0;
    }
}

// Returns 1 once the package was sent and answered and the reply copied; returns 0 for a failed
// exchange, or with nothing sent when work is disabled, the data does not fit or the capacity is
// negative.
int SendAndReply(PortHandle& h, uint8_t command, uint16_t subCommand, uint32_t parameter, int dataLength,
                 const unsigned char* data, int writeMs, int replyMs, int capacity, unsigned char* buffer,
                 int* outLength, int tries)
{
    if (!h.protoWorkEnabled.load() || !DataFits(dataLength, data) || capacity < 0)
        return 0;
    ReceivedPackage reply;
    // DataFits has already bounded dataLength, so the uint16_t cast cannot wrap.
    if (!SendPackageWithRetry(ProtoLinkOf(h), command, subCommand, parameter, uint16_t(dataLength), data,
                              Timeout(writeMs), Timeout(replyMs), &reply, tries))
        return 0;
    CopyReply(reply, capacity, buffer, outLength);
    return 1;
}

// A setting package that the printer does not answer.
int WriteSettingPackage(void* handle, uint16_t subCommand, const std::vector<unsigned char>& data)
{
    HandleReference ref(handle);
    // The size is checked before the uint16_t cast, so an oversized payload is refused rather than
    // sent with a wrapped length.
    if (!ref || data.size() > kProtoMaxData)
        return 0;
    // Parameter 0 and no reply package: success means only that the write went out.
    return SendProtoPackage(ProtoLinkOf(*ref.get()), kRequest, subCommand, 0, uint16_t(data.size()), data.data(),
                            kSettingWriteMs)
               ? 1
               : 0;
}

// name, 0, value, 0 in at most 256 bytes.
int WriteTwoTexts(void* handle, uint16_t subCommand, const char* first, const char* second)
{
    if (!first || !second)
        return 0;
    const size_t a = std::strlen(first), b = std::strlen(second);
    // The 2 counts the two zero terminators: a 200-byte name with a 54-byte value fits exactly,
    // and a 55-byte value is refused.
    if (a + b + 2 > 256)
        return 0;
    std::vector<unsigned char> data;
    data.insert(data.end(), first, first + a);
    data.push_back(0);
    data.insert(data.end(), second, second + b);
    data.push_back(0);
    return WriteSettingPackage(handle, subCommand, data);
}

template <class Fn>
int Guarded(int failed, Fn fn)
{
    // Any exception, such as a failed vector allocation, comes back as the failed value.
    try {
        return fn();
    } catch (...) {
        return failed;
    }
}

} // namespace

extern "C" ZK_API int ZK_Proto_SetWorkEnabled(void* handle, int enable)
{
    HandleReference ref(handle);
    if (ref) {
        // Returns 0 in every case, whether or not the handle resolved.
        ref->protoWorkEnabled = enable != 0;
        // Waiters look at the flag again at once.
        ref->receivedPackages.Wake();
    }
    return 0;
}

extern "C" ZK_API int ZK_Proto_IsWorkEnabled(void* handle)
{
    HandleReference ref(handle);
    return ref && ref->protoWorkEnabled.load() ? 1 : 0;
}

extern "C" ZK_API int ZK_Proto_SetComBaudrate(void* handle, int baudrate)
{
    return ZK_Port_SetComBaudrate(handle, baudrate);
}

extern "C" ZK_API int ZK_Proto_SendPackageAndRecvResponseWithRetry(
    void* handle, unsigned char command, unsigned short sub_command, unsigned int parameter, int data_length,
    const unsigned char* data, int write_timeout_ms, int reply_timeout_ms, int capacity, unsigned char* buffer,
    int* out_length, int tries)
{
    // The handle is looked up here, and the work flag and the lengths are checked inside
    // SendAndReply.
    return Guarded(0, [&] {
        HandleReference ref(handle);
        if (!ref)
            return 0;
        return SendAndReply(*ref.get(), command, sub_command, parameter, data_length, data, write_timeout_ms,
                            reply_timeout_ms, capacity, buffer, out_length, tries);
    });
}

extern "C" ZK_API int ZK_Proto_CommunicationTest(void* handle, unsigned char command, int write_timeout_ms,
                                                 int reply_timeout_ms, int capacity, unsigned char* buffer,
                                                 int* out_length, int tries)
{
    // The eight query bytes go without a terminator, as sub-command 32 with parameter 0.
    static const unsigned char kDeviceQuery[] = {'D', 'E', 'V', 'I', 'C', 'E', '?', '?'};
    return ZK_Proto_SendPackageAndRecvResponseWithRetry(handle, command, 32, 0, sizeof kDeviceQuery, kDeviceQuery,
                                                        write_timeout_ms, reply_timeout_ms, capacity, buffer,
                                                        out_length, tries);
}

extern "C" ZK_API int ZK_Proto_ClearParameters(void* handle, unsigned char command, int write_timeout_ms,
                                               int reply_timeout_ms, int tries)
{
    // Sub-command 253 with no data; the reply, if any, is discarded.
    return ZK_Proto_SendPackageAndRecvResponseWithRetry(handle, command, 253, 0, 0, nullptr, write_timeout_ms,
                                                        reply_timeout_ms, 0, nullptr, nullptr, tries);
}

extern "C" ZK_API int ZK_Proto_SendDataWithRetry(void* handle, unsigned char command, unsigned short sub_command,
                                                 unsigned int start, unsigned int length, const unsigned char* data,
                                                 unsigned int chunk_size, int write_timeout_ms,
                                                 int reply_timeout_ms, int tries)
{
    return Guarded(0, [&] {
        HandleReference ref(handle);
        // The window must end at or below 2^32: start 0xFFFFFF00 with length 0x200 reaches
        // 0x1_0000_0100 and is refused, while a window ending exactly at 2^32 is accepted.
        if (!ref || !ref->protoWorkEnabled.load() || (length && !data) || uint64_t(start) + length > 0x100000000ull)
            return 0;
        return SendDataWindowWithRetry(ProtoLinkOf(*ref.get()), command, sub_command, start, length, data,
                                       chunk_size, Timeout(write_timeout_ms), Timeout(reply_timeout_ms), nullptr,
                                       tries)
                   ? 1
                   : 0;
    });
}

extern "C" ZK_API int ZK_Proto_RecvDataWithRetry(void* handle, unsigned char command, unsigned short sub_command,
                                                 unsigned int start, int write_timeout_ms, int reply_timeout_ms,
                                                 unsigned int length, unsigned char* buffer, unsigned int* out_count,
                                                 int tries)
{
    return Guarded(0, [&] {
        HandleReference ref(handle);
        if (!ref || !ref->protoWorkEnabled.load() || uint64_t(start) + length > 0x100000000ull)
            return 0;
        std::vector<ReceivedPackage> replies;
        if (!RecvDataWindowWithRetry(ProtoLinkOf(*ref.get()), command, sub_command, start, length,
                                     Timeout(write_timeout_ms), Timeout(reply_timeout_ms), &replies, tries))
            return 0;
        // Replies are copied in arrival order until length bytes are filled, and later bytes are
        // dropped. out_count can come out below length when the replies are short. Without a
        // buffer or out_count, success still returns 1 with nothing copied.
        if (length && buffer && out_count) {
            unsigned int n = 0;
            for (const ReceivedPackage& r : replies) {
                for (unsigned char c : r.data) {
                    if (n == length)
                        break;
                    buffer[n++] = c;
                }
            }
            *out_count = n;
        }
        return 1;
    });
}

extern "C" ZK_API int ZK_Proto_QueryBatteryLevel(void* handle, int timeout_ms)
{
    return Guarded(-1, [&] {
        HandleReference ref(handle);
        if (!ref)
            return -1;
        // The flag is switched on here, so the query works even after
        // ZK_Proto_SetWorkEnabled(handle, 0), and it stays on afterwards.
        ref->protoWorkEnabled = true;
        ReceivedPackage reply;
        // Sub-command 63 with parameter 'V', a single try, and the same limit for the write and
        // the reply.
        if (!SendPackageWithRetry(ProtoLinkOf(*ref.get()), kRequest, 63, 'V', 0, nullptr, Timeout(timeout_ms),
                                  Timeout(timeout_ms), &reply, 1))
            return -1;
        // The reply is printer text: parsed only from a terminated copy.
        char text[kBatteryTextMax + 1] = {};
        // The zeroed array is one byte longer than the copy, so the text always ends in a NUL.
        const size_t n = reply.data.size() < kBatteryTextMax ? reply.data.size() : kBatteryTextMax;
        std::memcpy(text, reply.data.data(), n);
        errno = 0;
        // strtol reads a leading decimal number: "87%" gives 87, and text with no number gives 0.
        long value = std::strtol(text, nullptr, 10);
        // Where long is wider than int, an out-of-range number is clamped rather than truncated by
        // the cast.
        if (value > INT_MAX)
            value = INT_MAX;
        if (value < INT_MIN)
            value = INT_MIN;
        return int(value);
    });
}

extern "C" ZK_API int ZK_Proto_QuerySerialNumber(void* handle, unsigned char* buffer, int capacity, int timeout_ms)
{
    return Guarded(-1, [&] {
        HandleReference ref(handle);
        if (!ref || capacity < 0)
            return -1;
        ref->protoWorkEnabled = true;
        int count = 0;
        // The return is the number of bytes copied, at most capacity; with no buffer or zero
        // capacity it is 0 even on success.
        if (!SendAndReply(*ref.get(), kRequest, 63, 'N', 0, nullptr, timeout_ms, timeout_ms, capacity, buffer,
                          &count, 1))
            return -1;
        return count;
    });
}

extern "C" ZK_API int ZK_Proto_SetPTPBasicParameters(void* handle, uint32_t baudrate, uint8_t b1, uint8_t b2,
                                                     uint8_t b3, uint8_t b4, uint16_t w1, uint16_t w2, uint16_t w3,
                                                     uint16_t w4)
{
    return Guarded(0, [&] {
        // The baud rate goes high byte first (115200 gives 00 01 C2 00), while the four words go
        // low byte first, for 16 bytes in all.
        std::vector<unsigned char> data = {uint8_t(baudrate >> 24), uint8_t(baudrate >> 16), uint8_t(baudrate >> 8),
                                           uint8_t(baudrate), b1, b2, b3, b4};
        for (uint16_t w : {w1, w2, w3, w4}) {
            data.push_back(uint8_t(w));
            data.push_back(uint8_t(w >> 8));
        }
        return WriteSettingPackage(handle, 96, data);
    });
}

extern "C" ZK_API int ZK_Proto_SetBluetoothNameAndPassword(void* handle, const char* name, const char* password)
{
    return Guarded(0, [&] { return WriteTwoTexts(handle, 97, name, password); });
}

extern "C" ZK_API int ZK_Proto_SetSystemNameAndSerialNumber(void* handle, const char* name,
                                                            const char* serial_number)
{
    return Guarded(0, [&] { return WriteTwoTexts(handle, 100, name, serial_number); });
}

extern "C" ZK_API int ZK_Proto_StopAtBootBySenda(void* handle)
{
    return Guarded(0, [&] {
        HandleReference ref(handle);
        if (!ref || !ref->protoWorkEnabled.load())
            return 0;
        PortHandle& h = *ref.get();
        // Stale received bytes are dropped first, so an old 'a' cannot end the wait.
        h.dataRing.Clear();
        const unsigned char a = 'a';
        // The loop has no time limit of its own: it ends on an echoed 'a', a closed port, or the
        // flag being cleared through ZK_Proto_SetWorkEnabled.
        while (h.currentIO && h.currentIO->IsOpened() && h.protoWorkEnabled.load()) {
            if (ZK_Port_Available(handle) > 0) {
                unsigned char c = 0;
                // Each byte read is awaited up to 1 s, and a byte other than 'a' is discarded
                // before the loop writes again.
                if (ZK_Port_Read(handle, &c, 1, 1000) == 1 && c == 'a')
                    return 1;
            }
            h.currentIO->Write(&a, 1, 10000);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    });
}

extern "C" ZK_API int ZK_Proto_ReadFlash(void* handle, unsigned int address, unsigned char* buffer,
                                         unsigned int length, const int* cancel, ZK_ProgressCallback progress,
                                         void* user)
{
    return Guarded(0, [&] {
        HandleReference ref(handle);
        // The port must be able to read, because every window waits for an answer.
        if (!ref || !CanExchange(*ref.get()) || (length && !buffer) || uint64_t(address) + length > 0x100000000ull)
            return 0;
        ref->protoWorkEnabled = true;
        ReceivedPackage all = ReadDataWindows(ProtoLinkOf(*ref.get()), kRequest, 44, address, length, 1,
                                              kFirmwareMs, kFirmwareMs, kFirmwareTries, cancel, progress, user);
        // A short result, from a failed or cancelled read, returns 0 with the buffer untouched;
        // bytes past length are ignored.
        if (all.data.size() < length)
            return 0;
        if (length)
            std::memcpy(buffer, all.data.data(), length);
        return 1;
    });
}

extern "C" ZK_API int ZK_Proto_UpdateProgramFromData(void* handle, const unsigned char* data, size_t length,
                                                     const int* cancel, ZK_ProgressCallback progress, void* user)
{
    return Guarded(0, [&] {
        HandleReference ref(handle);
        // The size limit keeps the uint32_t(length) below exact.
        if (!ref || !CanExchange(*ref.get()) || (length && !data) || length > kMaxFirmwareBytes)
            return 0;
        PortHandle& h = *ref.get();
        h.protoWorkEnabled = true;
        const ProtoLink link = ProtoLinkOf(h);
        // Sub-command 47 with parameter 0 opens the update; nothing more is sent when it gets no
        // answer.
        if (!SendPackageWithRetry(link, kRequest, 47, 0, 0, nullptr, kFirmwareMs, kFirmwareMs, nullptr,
                                  kFirmwareTries))
            return 0;
        // After a failure or a cancel no end package goes out: the printer keeps
        // its old program.
        if (!WritePackagesWithProgress(link, kRequest, 46, 0, uint32_t(length), data, kFirmwareChunk, 1,
                                       kFirmwareMs, kFirmwareMs, kFirmwareTries, cancel, progress, user))
            return 0;
        // The end package carries parameter 0xFFFFFFFF, and its result is not checked: 1 is
        // returned once all the data went out.
        SendPackageWithRetry(link, kRequest, 47, 0xFFFFFFFFu, 0, nullptr, kFirmwareMs, kFirmwareMs, nullptr,
                             kFirmwareTries);
        return 1;
    });
}

extern "C" ZK_API int ZK_Proto_UpdateProgramFromFile(void* handle, const char* path, const int* cancel,
                                                     ZK_ProgressCallback progress, void* user)
{
    return Guarded(0, [&] {
        if (!path)
            return 0;
        HandleReference ref(handle);
        if (!ref)
            return 0;
        std::vector<unsigned char> image;
        // A file that cannot be read, or one larger than kMaxFirmwareBytes, fails here before any
        // package is sent.
        if (!ReadWholeFile(path, kMaxFirmwareBytes, &image))
            return 0;
        return ZK_Proto_UpdateProgramFromData(handle, image.data(), image.size(), cancel, progress, user);
    });
}
