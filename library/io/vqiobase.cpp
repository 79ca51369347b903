/*
 * Holds the state every transport shares: the status flags, the callbacks with their user
 * pointers, the write filter and the close protocol. Write and Read check the flags, call the
 * BaseWrite and BaseRead that subclasses override, and report successful transfers to the
 * callbacks. Opening goes through BeginOpen, which closes the transport and counts a new
 * openGeneration. CloseIf runs BaseClose and the closed callback at most once per open, even when
 * several threads or the callback itself call close.
 */
#include "vqiobase.h"

#include "vqfilter.h"

#include <cstdlib>

void VQIOBase::SetOnReceived(VQIOReceivedCallback cb, void* user)
{
    receivedUser = user;
    receivedCallback = cb;
}

void VQIOBase::SetOnWritten(VQIOWrittenCallback cb, void* user)
{
    writtenUser = user;
    writtenCallback = cb;
}

void VQIOBase::SetOnClosed(VQIOClosedCallback cb, void* user)
{
    closedUser = user;
    closedCallback = cb;
}

// The filter is stored as given; nothing here deletes it.
void VQIOBase::SetFilter(VQFilter* f) { filter = f; }
VQFilter* VQIOBase::GetFilter() { return filter; }

void VQIOBase::ClearFlags()
{
    opened = false;
    error = false;
    readEnd = false;
    writeEnd = false;
    readCanceled = false;
    writeCanceled = false;
}

void VQIOBase::BeginOpen()
{
    // Close runs BaseClose and the closed callback before the flags are reset.
    if (IsOpened())
        Close();
    // The new generation makes a CloseGeneration meant for the previous connection do nothing.
    ++openGeneration;
    ClearFlags();
}

void VQIOBase::SetWriteOnlyOpened()
{
    ClearFlags();
    // With reading marked ended and canceled, every Read fails with -1 while Write still works.
    readEnd = true;
    readCanceled = true;
    opened = true;
}

bool VQIOBase::BaseOpen(const char*)
{
    BeginOpen();
    // No device is opened here; BeginOpen has just cleared opened, so this is false.
    return opened;
}

bool VQIOBase::IsOpened() { return opened; }
void VQIOBase::SetOpened(bool v) { opened = v; }
bool VQIOBase::IsReadEnd() { return readEnd; }
void VQIOBase::SetReadEnd(bool v) { readEnd = v; }
bool VQIOBase::IsWriteEnd() { return writeEnd; }
void VQIOBase::SetWriteEnd(bool v) { writeEnd = v; }
bool VQIOBase::IsError() { return error; }
void VQIOBase::SetError(bool v) { error = v; }
bool VQIOBase::IsReadCanceled() { return readCanceled; }
void VQIOBase::SetReadCanceled(bool v) { readCanceled = v; }
bool VQIOBase::IsWriteCanceled() { return writeCanceled; }
void VQIOBase::SetWriteCanceled(bool v) { writeCanceled = v; }

void VQIOBase::BaseClose() {}

void VQIOBase::Close() { CloseIf(true, 0); }

// Closes only while generation still matches openGeneration; for example, a close for generation 4
// after a reopen to 5 does nothing.
void VQIOBase::CloseGeneration(uint32_t generation) { CloseIf(false, generation); }

void VQIOBase::CloseIf(bool anyGeneration, uint32_t generation)
{
    VQIOClosedCallback cb = nullptr;
    void* user = nullptr;
    {
        // Held through BaseClose so that a second closer cannot return (and its
        // caller reopen) while the descriptor is still being released.
        std::lock_guard<std::recursive_mutex> lock(closeMutex);
        // closeDepth counts the closers in progress. Only the outermost one (previous 0) may
        // close, so a Close from BaseClose or from the callback on the same thread does nothing;
        // the recursive mutex lets such a call through.
        int previous = closeDepth++;
        // opened before the generation: a new connection counts its generation
        // before it is marked open.
        if (previous == 0 && opened && (anyGeneration || generation == openGeneration)) {
            BaseClose();
            opened = false;
            cb = closedCallback;
            user = closedUser;
        }
    }
    // The callback runs outside the lock; a Close from inside it sees depth > 0.
    if (cb)
        cb(user);
    // The depth drops only after the callback returns, so any close made during the callback stays
    // a no-op.
    std::lock_guard<std::recursive_mutex> lock(closeMutex);
    --closeDepth;
}

void VQIOBase::ClearReadBuffer() {}
void VQIOBase::Flush() {}

int VQIOBase::BaseWrite(const unsigned char*, int, unsigned) { return -1; }
int VQIOBase::BaseRead(unsigned char*, int, unsigned) { return -1; }

int VQIOBase::Write(const unsigned char* data, int length, unsigned timeout)
{
    if (!opened || error || writeEnd || writeCanceled)
        return -1;
    if (length < 0 || (!data && length > 0))
        return -1;
    int result;
    // The filter is read once, so this write uses one filter throughout.
    VQFilter* f = filter;
    if (!f) {
        result = BaseWrite(data, length, timeout);
    } else {
        int padded = 0;
        unsigned char* block = f->Filter(data, unsigned(length), &padded);
        // A filter that produces nothing reports 0 bytes written, not an error.
        if (!block)
            return 0;
        if (padded == 0) {
            std::free(block);
            return 0;
        }
        int n = BaseWrite(block, padded, timeout);
        std::free(block);
        // The device count is mapped back to the caller's bytes. For example, 100 bytes padded to
        // 128: all 128 written reports 100, 60 written reports 60, and 110 written reports 100.
        result = (n == padded) ? length : (n < length ? n : length);
    }
    VQIOWrittenCallback cb = writtenCallback;
    // The callback gets the caller's data, not the padded block, and only when at least one byte
    // was written.
    if (result >= 1 && cb)
        cb(data, result, writtenUser);
    return result;
}

int VQIOBase::ReadAndNotify(unsigned char* buffer, int length, unsigned timeout)
{
    if (!opened || error || readEnd || readCanceled)
        return -1;
    if (length < 0 || (!buffer && length > 0))
        return -1;
    int n = BaseRead(buffer, length, timeout);
    VQIOReceivedCallback cb = receivedCallback;
    // Only reads of at least one byte reach the callback, with the bytes as stored in buffer.
    if (n >= 1 && cb)
        cb(buffer, n, receivedUser);
    return n;
}

int VQIOBase::ReadBuffered(unsigned char* buffer, int length, unsigned timeout)
{
    return ReadAndNotify(buffer, length, timeout);
}

int VQIOBase::Read(unsigned char* buffer, int length, unsigned timeout)
{
    // Read goes through ReadBuffered, so a subclass can override either level; here both end in
    // ReadAndNotify.
    return ReadBuffered(buffer, length, timeout);
}
