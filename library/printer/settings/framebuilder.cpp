/*
 * Builds printer command bytes in a growable buffer with a sticky failure flag, then wraps them in
 * the vendor frame layouts and writes them. Each append goes through Raw, which does nothing once
 * the frame has failed. A chain of calls therefore stops adding bytes at the first failure, and
 * SendFrame refuses the result. The layout helpers share Framed, which writes the prefix, a 16-bit
 * little-endian length, optional lead bytes and the data; the length field fails the frame when
 * its value does not fit.
 */
#include "framebuilder.h"

#include "vqioholder.h"

#include <climits>
#include <cstring>
#include <exception>
#include <initializer_list>

CommandFrame::CommandFrame(size_t expectedSize) { Reserve(expectedSize); }

// reserve can throw length_error or bad_alloc, both derived from std::exception; either one marks
// the frame failed.
bool CommandFrame::Reserve(size_t size)
{
    try {
        bytes.reserve(size);
        return true;
    } catch (const std::exception&) {
        failed = true;
        return false;
    }
}

CommandFrame& CommandFrame::Raw(const void* data, size_t length)
{
    // A zero-length append does nothing, even with null data. A null pointer with a nonzero length
    // fails the frame.
    if (failed || length == 0)
        return *this;
    if (!data) {
        failed = true;
        return *this;
    }
    const unsigned char* p = static_cast<const unsigned char*>(data);
    try {
        bytes.insert(bytes.end(), p, p + length);
    } catch (const std::exception&) {
        failed = true;
    }
    return *this;
}

CommandFrame& CommandFrame::Byte(unsigned value)
{
    // Only the low byte is kept, so 0x1234 becomes 34.
    unsigned char b = static_cast<unsigned char>(value & 0xFF);
    return Raw(&b, 1);
}

CommandFrame& CommandFrame::Text(const char* text) { return Raw(text, TextLength(text)); }

CommandFrame& CommandFrame::Text(const char* text, size_t maxLength)
{
    return Raw(text, TextLength(text, maxLength));
}

CommandFrame& CommandFrame::TextZ(const char* text) { return Text(text).Byte(0); }

CommandFrame& CommandFrame::TextZ(const char* text, size_t maxLength) { return Text(text, maxLength).Byte(0); }

CommandFrame& CommandFrame::Append(const CommandFrame& other)
{
    // A failed source fails this frame, and Raw then copies none of its bytes.
    if (!other.Ok())
        failed = true;
    return Raw(other.Data(), other.Size());
}

CommandFrame& CommandFrame::U16LE(unsigned value)
{
    unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    return Raw(b, 2);
}

CommandFrame& CommandFrame::U16BE(unsigned value)
{
    unsigned char b[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return Raw(b, 2);
}

CommandFrame& CommandFrame::U24BE(unsigned value)
{
    unsigned char b[3] = {static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 8),
                          static_cast<unsigned char>(value)};
    return Raw(b, 3);
}

CommandFrame& CommandFrame::U32LE(uint32_t value)
{
    unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                          static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    return Raw(b, 4);
}

CommandFrame& CommandFrame::U32BE(uint32_t value)
{
    unsigned char b[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                          static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
    return Raw(b, 4);
}

CommandFrame& CommandFrame::Length8(size_t value)
{
    // The failure is set before the write, so Raw then adds nothing at all rather than a wrapped
    // length.
    if (value > 0xFF)
        failed = true;
    return Byte(static_cast<unsigned>(value));
}

CommandFrame& CommandFrame::Length16(size_t value)
{
    if (value > 0xFFFF)
        failed = true;
    return U16LE(static_cast<unsigned>(value));
}

size_t TextLength(const char* text, size_t maxLength)
{
    if (!text)
        return 0;
    // strnlen stops at maxLength, so text with no NUL in its first maxLength bytes is read only
    // that far.
    return strnlen(text, maxLength);
}

namespace {

// Prefix bytes, a 16-bit length of (data + extra), optional lead bytes and the data.
CommandFrame Framed(std::initializer_list<unsigned char> prefix, size_t counted, const CommandFrame& data,
                    std::initializer_list<unsigned char> lead = {})
{
    // The reservation includes one spare byte for the XOR check that XorCheckedFrame appends.
    CommandFrame f(prefix.size() + 2 + lead.size() + data.Size() + 1);
    if (!data.Ok())
        f.Fail();
    for (unsigned char b : prefix)
        f.Byte(b);
    // counted can exceed the data size: XorCheckedFrame counts its check byte, and OptionFrame and
    // UserSettingFrame count their lead byte. Example: a 3-byte payload in WrappedFrame gives 1F
    // 28 0F 04 00, the 3 bytes and their XOR.
    f.Length16(counted);
    for (unsigned char b : lead)
        f.Byte(b);
    f.Append(data);
    return f;
}

}  // namespace

CommandFrame VendorFrame(unsigned fn, const CommandFrame& data)
{
    return Framed({0x1F, 0x28, static_cast<unsigned char>(fn)}, data.Size(), data);
}

CommandFrame XorCheckedFrame(unsigned fn, const CommandFrame& data)
{
    CommandFrame f = Framed({0x1F, 0x28, static_cast<unsigned char>(fn)}, data.Size() + 1, data);
    // The check covers only the data, not the prefix or the length bytes.
    f.Byte(XorOf(data.Data(), data.Size()));
    return f;
}

CommandFrame WrappedFrame(const CommandFrame& payload) { return XorCheckedFrame(0x0F, payload); }

CommandFrame LabelFrame(const CommandFrame& data) { return XorCheckedFrame(0x4C, data); }

CommandFrame FunctionFrame(unsigned fn, const CommandFrame& data)
{
    return Framed({0x1F, 0x28, 0x10, static_cast<unsigned char>(fn)}, data.Size(), data);
}

CommandFrame OptionFrame(unsigned option, const CommandFrame& data)
{
    return Framed({0x1F, 0x28, 0x11}, data.Size() + 1, data, {static_cast<unsigned char>(option)});
}

CommandFrame UserSettingFrame(unsigned fn, const CommandFrame& data)
{
    return Framed({0x1D, 0x28, 0x45}, data.Size() + 1, data, {static_cast<unsigned char>(fn)});
}

CommandFrame BlackMarkFrame(unsigned sub, const CommandFrame& data)
{
    CommandFrame f(7 + data.Size());
    // Unlike the other layouts there is no length field, so the data size is never checked here.
    f.Byte(0x1F).Byte(0x1B).Byte(0x1F).Byte(sub).Byte(0x04).Byte(0x05).Byte(0x06).Append(data);
    return f;
}

CommandFrame BlackMarkPositionFrame(unsigned position, int64_t dots)
{
    // The magnitude is taken in unsigned arithmetic, so the lowest offset does not overflow.
    const bool backward = dots < 0;
    // Example: dots = -300 gives m = 01 and magnitude 300, written as 2C 01. Only the low 16 bits
    // are sent, so larger offsets wrap.
    const uint64_t magnitude = backward ? uint64_t(0) - uint64_t(dots) : uint64_t(dots);
    CommandFrame f(9);
    // position goes through Byte, so only its low 8 bits are sent. 04 00 is the little-endian
    // count of the four bytes that follow (a, m, nL, nH).
    f.Byte(0x1D).Byte(0x28).Byte(0x46).Byte(0x04).Byte(0x00).Byte(position).Byte(backward ? 0x01 : 0x00);
    f.U16LE(static_cast<unsigned>(magnitude & 0xFFFF));
    return f;
}

// Gives 1F 28 4C 01 00 followed by 31 for on or 00 for off.
CommandFrame LabelModeFrame(bool on) { return VendorFrame(0x4C, CommandFrame(1).Byte(on ? 0x31 : 0x00)); }

CommandFrame LabelCalibrateFrame() { return CommandFrame(2).Byte(0x1F).Byte(0x63); }

bool SendFrame(VQIOHolder& holder, const CommandFrame& frame, unsigned timeoutMs)
{
    // Write takes an int count, so a larger frame is refused rather than truncated, and a failed
    // frame never reaches the transport.
    if (!frame.Ok() || frame.Size() > static_cast<size_t>(INT_MAX))
        return false;
    int length = static_cast<int>(frame.Size());
    return holder.Write(frame.Data(), length, timeoutMs) == length;
}
