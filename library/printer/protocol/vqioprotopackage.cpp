/*
 * Sends and receives framed protocol packages over the holder's transport. SendPackage builds one
 * frame with BuildProtoPackage and writes it in a single call. RecvPackage reads the reply one
 * byte at a time. While it collects the header, ResyncHeader drops leading bytes whenever the
 * start byte, the command byte or the optional header check does not match; after that it counts
 * the data bytes. SendPackageAndRecvResponseWithRetry joins the two into a request and reply
 * exchange. The only state they share is the headerCheck flag, which decides whether RecvPackage
 * checks the header's check byte.
 */
#include "vqioprotopackage.h"

#include "clock.h"
#include "debugoutput.h"

#include <new>
#include <vector>

bool VQIOProtoPackage::SendPackage(uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                                   const unsigned char* data, unsigned timeout)
{
    // A nonzero length needs data to copy, so the call is refused before anything is written.
    if (n && !data)
        return false;
    try {
        // The frame is the fixed header plus n data bytes; a failed allocation throws and is
        // caught below.
        std::vector<unsigned char> frame(kProtoHeaderSize + size_t(n));
        int length = BuildProtoPackage(command, subCommand, parameter, n, data, frame.data());
        // Success needs the transport to report the whole frame length; a short write counts as
        // failure.
        return Write(frame.data(), length, timeout) == length;
    } catch (const std::bad_alloc&) {
        return false; // nothing written
    }
}

// Index 0 is dropped in every case, so candidate start positions are tried from index 1. A
// candidate is skipped when the byte after it is present and is not the expected command. Example:
// count 2 with header {start, other} returns 1 when the second byte is itself the start byte,
// which then becomes header[0]; otherwise it returns 0.
int VQIOProtoPackage::ResyncHeader(uint8_t expectedCommand, unsigned char* header, int count)
{
    for (int i = 1; i < count; ++i) {
        if (header[i] != kProtoStart)
            continue;
        if (i + 1 < count && header[i + 1] != expectedCommand)
            continue;
        int rest = count - i;
        // The check byte sits at offset 10 of a header. A partial header cannot be checked yet, so
        // it is kept and the reading loop goes on filling it.
        if (rest < kProtoHeaderSize || ProtoHeaderCheck(header + i) == header[i + 10]) {
            // The surviving bytes move to the front, so the caller's count again means the header
            // bytes read so far.
            for (int k = 0; k < rest; ++k)
                header[k] = header[i + k];
            return rest;
        }
    }
    return 0;
}

bool VQIOProtoPackage::RecvPackage(uint8_t expectedCommand, uint16_t* subCommand, uint32_t* parameter,
                                   uint16_t* dataLength, unsigned char* buffer, int capacity, unsigned timeout)
{
    // Outputs are zeroed first, so a failed read leaves no stale values in them.
    if (subCommand)
        *subCommand = 0;
    if (parameter)
        *parameter = 0;
    if (!IsOpened())
        return false;
    // Negative capacity is treated as 0, so only a package with no data bytes can then succeed.
    if (capacity < 0)
        capacity = 0;
    const bool storeData = dataLength && buffer;
    // The deadline bounds the whole package, while each Read also waits up to timeout. A Read that
    // returns 0 just loops until the deadline expires.
    SecondDeadline deadline(timeout);
    unsigned char header[kProtoHeaderSize];
    int count = 0; // bytes of the package read so far
    unsigned n = 0;
    bool headerDone = false;
    while (IsOpened() && !deadline.Expired()) {
        unsigned char c;
        int r = Read(&c, 1, timeout);
        if (r < 0) {
            // Never the caller's stdout: it may carry the caller's own data.
            DebugOutput("Read Failed\n");
            break;
        }
        if (r == 0)
            continue;
        if (!headerDone) {
            header[count++] = c;
            if (count == 1) {
                if (c != kProtoStart)
                    count = ResyncHeader(expectedCommand, header, count);
                continue;
            }
            if (count == 2) {
                if (c != expectedCommand)
                    count = ResyncHeader(expectedCommand, header, count);
                continue;
            }
            if (count < kProtoHeaderSize)
                continue;
            // The header is checked only after SetHeaderCheck(true); by default any header with
            // the right start and command bytes is accepted.
            if (headerCheck && ProtoHeaderCheck(header) != header[10]) {
                count = ResyncHeader(expectedCommand, header, count);
                continue;
            }
            headerDone = true;
            // Sub-command, parameter and length are little-endian in header bytes 2–3, 4–7 and
            // 8–9.
            if (subCommand)
                *subCommand = uint16_t(header[2] | header[3] << 8);
            if (parameter)
                *parameter = uint32_t(header[4]) | uint32_t(header[5]) << 8 | uint32_t(header[6]) << 16 |
                             uint32_t(header[7]) << 24;
            n = unsigned(header[8] | header[9] << 8);
            if (dataLength)
                *dataLength = uint16_t(n);
        } else {
            unsigned index = unsigned(count - kProtoHeaderSize);
            // storeData is false when either output is missing; the data bytes are then read and
            // dropped.
            if (storeData && index < unsigned(capacity))
                buffer[index] = c;
            ++count;
        }
        unsigned body = unsigned(count - kProtoHeaderSize);
        // Reading stops after n data bytes, or as soon as capacity bytes have arrived. Example: n
        // = 10 and capacity = 4 stop after 4 data bytes, and the result is false because the count
        // falls short of the full package.
        if (body >= n || body >= unsigned(capacity))
            break;
    }
    // True only for a complete header followed by exactly n data bytes.
    return headerDone && unsigned(count) == kProtoHeaderSize + n;
}

bool VQIOProtoPackage::SendPackageAndRecvResponseWithRetry(uint8_t command, uint16_t subCommand, uint32_t parameter,
                                                           uint16_t n, const unsigned char* data,
                                                           uint8_t expectedReplyCommand, uint16_t* replyLength,
                                                           unsigned char* replyBuffer, int capacity,
                                                           unsigned timeout, int tries)
{
    // Zero or negative tries send nothing and return false.
    for (int i = 0; i < tries; ++i) {
        // Stale bytes from earlier exchanges are dropped, so they cannot be taken for this reply.
        ClearReadBuffer();
        if (!SendPackage(command, subCommand, parameter, n, data, timeout))
            continue;
        uint16_t sub = 0;
        uint32_t param = 0;
        // The reply must echo the request's sub-command and parameter; any other reply leads to
        // another try.
        if (RecvPackage(expectedReplyCommand, &sub, &param, replyLength, replyBuffer, capacity, timeout) &&
            sub == subCommand && param == parameter)
            return true;
    }
    return false;
}
