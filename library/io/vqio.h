#pragma once
// The transport interface callers use: open by name and the blocking operations.
// The blocking operations count their timeout in whole seconds (see SecondDeadline).
#include "textconvert.h"
#include "vqiobase.h"

class VQIO : public virtual VQIOBase {
public:
    // BaseOpen with the name; false for a null name.
    virtual bool Open(const char* name);
    // The name converted to UTF-8 first; false when it cannot be converted.
    virtual bool OpenW(const WChar* name);
    // Reads byte by byte until stopByte (stored and counted), maxLength bytes or the
    // deadline; 0 when not open, a negative read result at once.
    virtual int ReadUntilByte(unsigned char* buffer, int maxLength, unsigned timeout, unsigned char stopByte);
    // Reads byte by byte until the pattern has arrived (*found true), the buffer is
    // full or the deadline passed; returns the bytes stored.
    virtual int ReadUntilPattern(unsigned char* buffer, int bufferLength, unsigned timeout,
                                 const unsigned char* pattern, int patternLength, bool* found);
    virtual int ReadFully(unsigned char* buffer, int length, unsigned timeout);
    // Writes in pieces of at most 65536 bytes until all is written or the deadline.
    virtual int WriteFully(const unsigned char* data, int length, unsigned timeout);
    // Writes the data and waits one second for a reply byte, again until the deadline;
    // returns the byte (0..255) or -1.
    virtual int WriteThenReadByte(const unsigned char* data, int length, unsigned timeout);
    virtual int WriteThenRead(const unsigned char* data, int length, unsigned char* reply, int replyLength,
                              unsigned timeout);
    virtual void SetLogDir(const char* directory);
    virtual void Log(const char* text);

    static constexpr int kWritePiece = 65536;
};
