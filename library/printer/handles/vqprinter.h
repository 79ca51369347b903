#pragma once
// A holder with the write timeout every command object writes with. The timeout may
// be set on one thread while others write.
#include "vqioholder.h"

#include <atomic>
#include <cstdint>

class VQPrinter : public VQIOHolder {
public:
    VQPrinter() = default;
    explicit VQPrinter(VQIO* io, int32_t writeTimeout = 600000) : VQIOHolder(io), writeTimeout(writeTimeout) {}

    void SetWriteTimeout(int32_t ms) { writeTimeout = ms; }
    int32_t GetWriteTimeout() const { return writeTimeout; }

protected:
    std::atomic<int32_t> writeTimeout{600000};
};
