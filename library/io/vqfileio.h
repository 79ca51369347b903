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

    bool BaseOpen(const char* path) override;
    void BaseClose() override;
    void Flush() override;
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override;

private:
    bool OpenMode(const char* path, const char* mode);
    // Guards the stream against a close from another thread during a write.
    std::mutex fileMutex;
    FILE* file = nullptr;
};
