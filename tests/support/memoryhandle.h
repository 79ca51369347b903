#pragma once
// A memory-buffer handle opened through the exported interface for one test, and
// what it collected as hex text.
#include "handleobject.h"
#include "hexbytes.h"
#include "quillomat.h"

struct MemoryHandle {
    void* handle;
    explicit MemoryHandle(unsigned capacity = 4096) : handle(ZK_Port_OpenMemoryBuffer(capacity)) {}
    ~MemoryHandle()
    {
        if (handle)
            ZK_Port_Close(handle);
    }
    MemoryHandle(const MemoryHandle&) = delete;
    MemoryHandle& operator=(const MemoryHandle&) = delete;

    PosLayoutState& Layout() { return Internal(handle)->layout; }
    Bytes Collected() const
    {
        const unsigned char* data = ZK_Port_GetMemoryBufferDataPointer(handle);
        return data ? Bytes(data, data + ZK_Port_GetMemoryBufferDataLength(handle)) : Bytes();
    }
    std::string Hex() const { return ToHex(Collected()); }
    void Clear() { ZK_Port_ClearMemoryBufferData(handle); }
};
