/*
 * Blocking helpers built on single Read and Write calls. Each helper loops until it reaches its
 * goal, the SecondDeadline passes or the transport closes. On a timeout they return what was
 * handled so far. ReadUntilByte, ReadFully, WriteFully and WriteThenReadByte pass a negative Read
 * or Write result straight up; ReadUntilPattern stops instead. Open and OpenW route names into
 * BaseOpen.
 */
#include "vqio.h"

#include "clock.h"

#include <cstdlib>
#include <cstring>

bool VQIO::Open(const char* name)
{
    // Opening an open transport closes it first, also when this open cannot start.
    if (!name) {
        BeginOpen();
        return false;
    }
    return BaseOpen(name);
}

bool VQIO::OpenW(const WChar* name)
{
    char* narrow = WideToMultiByteDup(name);
    if (!narrow) {
        BeginOpen();
        return false;
    }
    bool ok = BaseOpen(narrow);
    std::free(narrow);
    return ok;
}

int VQIO::ReadUntilByte(unsigned char* buffer, int maxLength, unsigned timeout, unsigned char stopByte)
{
    if (!IsOpened())
        return 0;
    if (maxLength > 0 && !buffer)
        return -1;
    SecondDeadline deadline(timeout);
    int count = 0;
    // Each pass asks for one byte, so the loop stops right at the stop byte and nothing after it
    // is consumed.
    while (count < maxLength) {
        if (deadline.Expired())
            break;
        // Each Read gets the whole timeout, and the deadline is checked only between passes, so a
        // read that starts just before the deadline can run past it.
        int r = Read(buffer + count, 1, timeout);
        if (r < 0)
            return r;
        if (r > 0) {
            ++count;
            if (buffer[count - 1] == stopByte)
                break;
        }
        if (!IsOpened())
            break;
    }
    return count;
}

int VQIO::ReadUntilPattern(unsigned char* buffer, int bufferLength, unsigned timeout, const unsigned char* pattern,
                           int patternLength, bool* found)
{
    // A patternLength of 0 or less counts as found without reading; for example, patternLength 0
    // returns 0 with *found true.
    bool hit = patternLength <= 0;
    int count = 0;
    if (IsOpened() && !hit && buffer && pattern) {
        SecondDeadline deadline(timeout);
        while (count < bufferLength) {
            if (deadline.Expired())
                break;
            // A timeout (0), an error or a closed transport all end the search with found still
            // false.
            if (Read(buffer + count, 1, timeout) != 1)
                break;
            ++count;
            // Compare the tail of what arrived, so a pattern that starts inside a
            // partial match ("aab" in "aaab") is still found.
            if (count >= patternLength && std::memcmp(buffer + count - patternLength, pattern, size_t(patternLength)) == 0) {
                hit = true;
                break;
            }
            if (!IsOpened())
                break;
        }
    }
    if (found)
        *found = hit;
    return count;
}

int VQIO::ReadFully(unsigned char* buffer, int length, unsigned timeout)
{
    if (!IsOpened())
        return 0;
    if (length > 0 && !buffer)
        return -1;
    SecondDeadline deadline(timeout);
    int count = 0;
    while (count < length) {
        if (deadline.Expired())
            break;
        // Each pass asks for everything still missing; for example, length 10 read as 4 and then 6
        // ends after two passes. A read of 0 only loops again.
        int r = Read(buffer + count, length - count, timeout);
        if (r < 0)
            return r;
        count += r;
        if (!IsOpened())
            return count;
    }
    return count;
}

int VQIO::WriteFully(const unsigned char* data, int length, unsigned timeout)
{
    if (!IsOpened())
        return 0;
    if (length > 0 && !data)
        return -1;
    SecondDeadline deadline(timeout);
    int count = 0;
    while (count < length) {
        if (deadline.Expired())
            break;
        // For example, 150000 bytes go out as 65536, 65536 and 18928.
        int piece = length - count < kWritePiece ? length - count : kWritePiece;
        int r = Write(data + count, piece, timeout);
        if (r < 0)
            return r;
        count += r;
        if (!IsOpened())
            return count;
    }
    return count;
}

int VQIO::WriteThenReadByte(const unsigned char* data, int length, unsigned timeout)
{
    // Bytes that arrived before this call are dropped, so the byte returned was received after the
    // clear.
    ClearReadBuffer();
    SecondDeadline deadline(timeout);
    // Each pass resends the whole data and then waits 1000 for a single byte.
    while (IsOpened() && !deadline.Expired()) {
        int w = Write(data, length, timeout);
        if (w < 0)
            return w;
        // A partial write stops the retries and yields -1.
        if (w != length)
            break;
        unsigned char byte = 0;
        int r = Read(&byte, 1, 1000);
        if (r < 0)
            return r;
        // The byte is returned as 0..255, so a reply can never be confused with -1.
        if (r == 1)
            return byte;
    }
    return -1;
}

int VQIO::WriteThenRead(const unsigned char* data, int length, unsigned char* reply, int replyLength,
                        unsigned timeout)
{
    ClearReadBuffer();
    int w = Write(data, length, timeout);
    if (w < 0)
        return w;
    // A short write is reported as -1, not as a count.
    if (w != length)
        return -1;
    return ReadFully(reply, replyLength, timeout);
}

// Both do nothing here, so logging has effect only where a subclass overrides them.
void VQIO::SetLogDir(const char*) {}
void VQIO::Log(const char*) {}
