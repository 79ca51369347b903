#pragma once
// Writes the bytes into a file, created empty or appended to; write only. Writes
// are unbuffered so a short or failed write shows in the count.
#include "vqio.h"

#include <cstdio>
#include <mutex>

class VQFileIO : public virtual VQIO {
public:
    VQFileIO() = default;
    // Closes a stream that is still open, without the closed callback.
    ~VQFileIO() override;

    virtual bool OpenTruncate(const char* path);
    virtual bool OpenTruncateA(const char* path);
    virtual bool OpenTruncateW(const WChar* path);
    virtual bool OpenAppend(const char* path);
    virtual bool OpenAppendA(const char* path);
    virtual bool OpenAppendW(const WChar* path);

    // Permission bits of a file that a later open creates (the umask still applies;
    // an existing file keeps its own). 0666 unless set, as fopen creates files.
    void SetCreationMode(unsigned mode) { creationMode = mode; }

    bool BaseOpen(const char* path) override;
    void BaseClose() override;
    void Flush() override;
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override;

private:
    bool OpenMode(const char* path, bool append);
    // Guards the stream against a close from another thread during a write.
    std::mutex fileMutex;
    FILE* file = nullptr;
    unsigned creationMode = 0666;
};
