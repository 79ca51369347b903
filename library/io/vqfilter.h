#pragma once
// Write filters: a transform applied to every Write before it reaches the device.
#include <cstdint>

class VQFilter {
public:
    virtual ~VQFilter() = default;
    // A new heap block (released with free) and its length, or null with *outLength 0.
    virtual unsigned char* Filter(const unsigned char* data, unsigned length, int* outLength) = 0;
};

// Pads every write with the fill byte up to a multiple of N (USB printers want
// whole 64-byte packets).
class VQFilter_ByteAlignment : public VQFilter {
public:
    // Largest alignment accepted: a bigger one would pad a one-byte write to megabytes.
    static constexpr uint32_t kMaxAlignment = 65536;

    VQFilter_ByteAlignment(uint32_t alignment = 1, uint8_t fill = 0);
    // Refuses (returns false, keeps the old value) an alignment above kMaxAlignment.
    bool SetAlignment(uint32_t alignment);
    uint32_t GetAlignment() const { return alignment; }
    void SetFillByte(uint8_t fill) { fillByte = fill; }
    uint8_t GetFillByte() const { return fillByte; }

    unsigned char* Filter(const unsigned char* data, unsigned length, int* outLength) override;

private:
    uint32_t alignment = 1;
    uint8_t fillByte = 0;
};
