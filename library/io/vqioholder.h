/*
 * Each method checks io for null and then calls the same method on the transport. A holder with no
 * transport therefore answers without touching anything, and SetIO can repoint it at any time,
 * with the next call going to the new transport. Every method is virtual, so a derived command or
 * writer can override one step, such as Write, while the other calls still reach the transport
 * unchanged.
 */
#pragma once
// Forwards every operation to one transport it does not own; the command objects
// and packet writers derive from it so one object can be pointed at any transport.
#include "vqio.h"

class VQIOHolder {
public:
    VQIOHolder() = default;
    explicit VQIOHolder(VQIO* io) : io(io) {}
    virtual ~VQIOHolder() = default;

    // Only replaces the pointer. The previous transport is neither closed nor deleted, and the
    // caller keeps ownership of both.
    virtual void SetIO(VQIO* transport) { io = transport; }
    virtual VQIO* GetIO() { return io; }
    // Without a transport: false, true for IsReadEnd, -1 for the counts, nothing for the rest.
    virtual bool BaseOpen(const char* name) { return io ? io->BaseOpen(name) : false; }
    // Open calls the transport's own Open, not its BaseOpen hook, so whatever the transport layers
    // over BaseOpen still applies.
    virtual bool Open(const char* name) { return io ? io->Open(name) : false; }
    virtual bool OpenW(const WChar* name) { return io ? io->OpenW(name) : false; }
    virtual bool IsOpened() { return io ? io->IsOpened() : false; }
    // True without a transport, so a loop that polls IsReadEnd stops instead of waiting on
    // nothing.
    virtual bool IsReadEnd() { return io ? io->IsReadEnd() : true; }
    virtual void Close()
    {
        if (io)
            io->Close();
    }
    // Reaches the transport's raw hook directly, bypassing the guards and the write filter that
    // Write applies in VQIOBase.
    virtual int BaseWrite(const unsigned char* data, int length, unsigned timeout)
    {
        return io ? io->BaseWrite(data, length, timeout) : -1;
    }
    virtual int ReadBuffered(unsigned char* buffer, int length, unsigned timeout)
    {
        return io ? io->ReadBuffered(buffer, length, timeout) : -1;
    }
    virtual void ClearReadBuffer()
    {
        if (io)
            io->ClearReadBuffer();
    }
    virtual void Flush()
    {
        if (io)
            io->Flush();
    }
    virtual int Write(const unsigned char* data, int length, unsigned timeout)
    {
        return io ? io->Write(data, length, timeout) : -1;
    }
    virtual int Read(unsigned char* buffer, int length, unsigned timeout)
    {
        return io ? io->Read(buffer, length, timeout) : -1;
    }
    virtual int ReadUntilByte(unsigned char* buffer, int maxLength, unsigned timeout, unsigned char stopByte)
    {
        return io ? io->ReadUntilByte(buffer, maxLength, timeout, stopByte) : -1;
    }
    // Without a transport, found is left unwritten, so a caller must not read it after a -1.
    virtual int ReadUntilPattern(unsigned char* buffer, int bufferLength, unsigned timeout,
                                 const unsigned char* pattern, int patternLength, bool* found)
    {
        return io ? io->ReadUntilPattern(buffer, bufferLength, timeout, pattern, patternLength, found) : -1;
    }
    virtual int ReadFully(unsigned char* buffer, int length, unsigned timeout)
    {
        return io ? io->ReadFully(buffer, length, timeout) : -1;
    }
    virtual int WriteFully(const unsigned char* data, int length, unsigned timeout)
    {
        return io ? io->WriteFully(data, length, timeout) : -1;
    }
    virtual int WriteThenReadByte(const unsigned char* data, int length, unsigned timeout)
    {
        return io ? io->WriteThenReadByte(data, length, timeout) : -1;
    }
    virtual int WriteThenRead(const unsigned char* data, int length, unsigned char* reply, int replyLength,
                              unsigned timeout)
    {
        return io ? io->WriteThenRead(data, length, reply, replyLength, timeout) : -1;
    }
    virtual void SetOnReceived(VQIOReceivedCallback cb, void* user)
    {
        if (io)
            io->SetOnReceived(cb, user);
    }
    virtual void SetOnWritten(VQIOWrittenCallback cb, void* user)
    {
        if (io)
            io->SetOnWritten(cb, user);
    }
    virtual void SetOnClosed(VQIOClosedCallback cb, void* user)
    {
        if (io)
            io->SetOnClosed(cb, user);
    }

protected:
    // Not owned: the holder's destructor neither closes nor deletes it.
    VQIO* io = nullptr;
};
