#include "picturechecks.h"

#include <vector>

namespace {

// The LZW codes of a GIF frame of that many dots, followed as stb_image decodes them:
// false when they would draw more dots than the frame holds, where stb_image fails,
// or when the bytes end before the last block or the end code. Its decoder follows
// each code's string back to its first dot whether or not one is drawn, so the codes
// of a frame of one dot could cost seconds a kilobyte; and it reads zeros past the
// end, so a file cut short would print the rest of its frame black.
bool GifCodesWithin(StbCursor& in, int64_t dots)
{
    const int minimum = in.Get8();
    if (minimum > 12)
        return false;
    const int clear = 1 << minimum;
    std::vector<int> lengths(8192, 1);  // the dots of each code's string
    int width = minimum + 1, mask = (1 << width) - 1, next = clear + 2, previous = -1;
    bool cleared = false;
    uint32_t bits = 0;
    int bitCount = 0, blockLeft = 0;
    int64_t drawn = 0;
    for (;;) {
        if (bitCount < width) {
            const int byte = in.Get8();  // a block's length, or its next byte
            if (in.Overran())
                return false;
            if (blockLeft == 0) {
                if ((blockLeft = byte) == 0)
                    return true;  // the last block: stb keeps what was drawn
                continue;
            }
            --blockLeft;
            bits |= uint32_t(byte) << bitCount;
            bitCount += 8;
            continue;
        }
        const int code = int(bits & uint32_t(mask));
        bits >>= width;
        bitCount -= width;
        if (code == clear) {
            width = minimum + 1;
            mask = (1 << width) - 1;
            next = clear + 2;
            previous = -1;
            cleared = true;
            continue;
        }
        if (code == clear + 1)
            return true;
        if (code > next || !cleared)
            return false;
        if (previous >= 0) {
            if (next == 8192)
                return false;
            lengths[size_t(next++)] = lengths[size_t(previous)] + 1;
        } else if (code == next) {
            return false;
        }
        drawn += lengths[size_t(code)];
        if (drawn > dots)
            return false;
        if ((next & mask) == 0 && next <= 0x0FFF) {
            ++width;
            mask = (1 << width) - 1;
        }
        previous = code;
    }
}

} // namespace

// A GIF's blocks as stb_image meets them, up to its first frame, whose codes must draw
// within it (GifCodesWithin).
bool GifForStb(const unsigned char* data, size_t length)
{
    StbCursor in{data, length, 6};  // after "GIF89a"
    const int screenWidth = in.GetLe16(), screenHeight = in.GetLe16(), flags = in.Get8();
    in.position += 2;  // background colour, aspect
    if (flags & 0x80)
        in.position += 3 * (size_t(2) << (flags & 7));
    for (;;) {
        const int tag = in.Get8();
        if (tag == 0x21) {
            if (in.Get8() == 0xF9) {  // stb reads a control block of 4 bytes, skips another
                const int size = in.Get8();
                in.position += size_t(size);
                if (size != 4)
                    continue;
            }
            for (int size = in.Get8(); size != 0; size = in.Get8())
                in.position += size_t(size);
            continue;
        }
        if (tag != 0x2C)
            return false;  // the end, or a block stb does not take, before any frame
        const int x = in.GetLe16(), y = in.GetLe16(), width = in.GetLe16(), height = in.GetLe16();
        const int frameFlags = in.Get8();
        if (x + width > screenWidth || y + height > screenHeight)
            return false;
        if (frameFlags & 0x80)
            in.position += 3 * (size_t(2) << (frameFlags & 7));
        else if (!(flags & 0x80))
            return false;  // no palette
        return GifCodesWithin(in, int64_t(width) * height);
    }
}
