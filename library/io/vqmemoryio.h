#pragma once
// Collects every write in a heap buffer of fixed capacity; write only. Settings
// commands are built in one before they are sent.
#include "vqio.h"

#include <cstdint>
#include <mutex>

class VQMemoryIO : public virtual VQIO {
public:
    explicit VQMemoryIO(unsigned capacity = 0);
    ~VQMemoryIO() override;

    using VQIO::Open;
    // Allocates the buffer; false (closed) for 0 or when memory runs out.
    virtual bool Open(unsigned capacity);
    // Null when closed.
    virtual const unsigned char* GetDataPointer();
    virtual unsigned GetDataLength();
    // Empties the buffer and keeps it.
    virtual void ClearData();

    // The name is a decimal capacity ("4096"); false for null or a non-positive number.
    bool BaseOpen(const char* name) override;
    void BaseClose() override;
    // Stores the whole write or nothing (-1 when it does not fit).
    int BaseWrite(const unsigned char* data, int length, unsigned timeout) override;

protected:
    // A close from another thread (a handle closed while a caller writes) must not
    // free the buffer under a write.
    std::mutex dataMutex;
    uint32_t capacity = 0;
    unsigned char* buffer = nullptr;
    uint32_t length = 0;
};
