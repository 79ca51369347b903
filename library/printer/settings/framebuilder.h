#pragma once
// The vendor frame layouts in one place: the settings encoder, the pages, the
// label and black-mark commands build their bytes here so no layout is written twice.
//
// A CommandFrame never throws. Running out of memory, or data that a length field
// cannot carry, marks the frame failed; a failed frame is never sent, so a length
// never wraps while the whole data still goes out (the printer would read the
// rest as commands).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "xorcheck.h"

class VQIOHolder;

class CommandFrame {
public:
    CommandFrame() = default;
    // Reserves the exact size up front.
    explicit CommandFrame(size_t expectedSize);

    CommandFrame& Byte(unsigned value);  // low 8 bits
    CommandFrame& Raw(const void* data, size_t length);
    // The bytes before the NUL; a null text adds nothing.
    CommandFrame& Text(const char* text);
    // The text, cut to at most maxLength bytes.
    CommandFrame& Text(const char* text, size_t maxLength);
    // The text and its 00.
    CommandFrame& TextZ(const char* text);
    CommandFrame& TextZ(const char* text, size_t maxLength);
    CommandFrame& Append(const CommandFrame& other);
    // Low bits of the value, in the byte order of the name.
    CommandFrame& U16LE(unsigned value);
    CommandFrame& U16BE(unsigned value);
    CommandFrame& U24BE(unsigned value);
    CommandFrame& U32LE(uint32_t value);
    CommandFrame& U32BE(uint32_t value);
    // A one-byte or 16-bit length: fails the frame when the value does not fit.
    CommandFrame& Length8(size_t value);
    CommandFrame& Length16(size_t value);
    // Reserves room for a size known only later; false (and failed) when it cannot.
    bool Reserve(size_t size);

    void Fail() { failed = true; }
    bool Ok() const { return !failed; }
    const unsigned char* Data() const { return bytes.data(); }
    size_t Size() const { return bytes.size(); }
    const std::vector<unsigned char>& Bytes() const { return bytes; }

private:
    std::vector<unsigned char> bytes;
    bool failed = false;
};

// Length of a NUL-ended text, at most maxLength; 0 for null.
size_t TextLength(const char* text, size_t maxLength = SIZE_MAX);

// 1F 28 fn pL pH, data (pL pH = the data length).
CommandFrame VendorFrame(unsigned fn, const CommandFrame& data);
// 1F 28 fn pL pH, data, XOR of data (pL pH = data length + 1). With fn 0F this is
// the settings wrapper; with fn 4C the checked label frame.
CommandFrame XorCheckedFrame(unsigned fn, const CommandFrame& data);
// 1F 28 0F pL pH, payload, XOR of payload.
CommandFrame WrappedFrame(const CommandFrame& payload);
// 1F 28 4C pL pH, data, XOR of data.
CommandFrame LabelFrame(const CommandFrame& data);
// 1F 28 10 fn nL nH, data (nL nH = the data length).
CommandFrame FunctionFrame(unsigned fn, const CommandFrame& data);
// 1F 28 11 pL pH option, data (pL pH = data length + 1).
CommandFrame OptionFrame(unsigned option, const CommandFrame& data);
// GS ( E: 1D 28 45 pL pH fn, data (pL pH = data length + 1).
CommandFrame UserSettingFrame(unsigned fn, const CommandFrame& data);
// 1F 1B 1F sub 04 05 06, data.
CommandFrame BlackMarkFrame(unsigned sub, const CommandFrame& data);
// GS ( F: 1D 28 46 04 00 a m nL nH, the black-mark adjustment of the print start
// (a = 1) or the cut position (a = 2). m = 01 and the magnitude for a negative
// offset, else m = 00 and the offset; nL nH are the low 16 bits of that count.
enum BlackMarkPosition : unsigned { kBlackMarkPrintStart = 0x01, kBlackMarkCut = 0x02 };
CommandFrame BlackMarkPositionFrame(unsigned position, int64_t dots);
// Label mode on (1F 28 4C 01 00 31) or off (... 00), and the label paper calibration 1F 63.
CommandFrame LabelModeFrame(bool on);
CommandFrame LabelCalibrateFrame();

// Writes the frame in one write; true only when it is intact and the transport
// took all of it. A failed frame writes nothing.
bool SendFrame(VQIOHolder& holder, const CommandFrame& frame, unsigned timeoutMs = 10000);
