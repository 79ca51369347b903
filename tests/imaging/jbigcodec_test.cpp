// JBIG streams against JBIG-KIT's own command-line coder, decoding whole and byte by
// byte, the decoder's bounds and the pixel exports' helpers.
#include "hexbytes.h"
#include "imagingtestdata.h"
#include "jbigcodec.h"
#include "monobitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

extern "C" {
#include <jbig85.h>
}

namespace {

// EncodeJbigAlloc writes the length through the pointer after TakeBlock's reference to it is
// bound, so TakeBlock reads the value the call set rather than the 0 it held, and frees the block;
// a failed encode comes back as empty bytes.
Bytes Encoded(int bpr, int width, int rows, const Bytes& bits)
{
    size_t length = 0;
    return TakeBlock(EncodeJbigAlloc(bpr, width, rows, bits.data(), &length), length);
}

// ok is DecodeJbig's result; rows is cut to the byte count the second call reports.
struct Decoded {
    bool ok = false;
    int bpr = 0, width = 0, height = 0;
    Bytes rows;
};

// Two calls: the first, with no outputs and no room, only reports in needed the row bytes the
// stream holds, and its result is ignored; the second decodes into a buffer of exactly that size.
Decoded DecodeWhole(const Bytes& stream)
{
    Decoded d;
    size_t needed = 0;
    DecodeJbig(stream.data(), stream.size(), nullptr, nullptr, nullptr, nullptr, 0, &needed);
    d.rows.resize(needed);
    size_t got = 0;
    d.ok = DecodeJbig(stream.data(), stream.size(), &d.bpr, &d.width, &d.height, d.rows.data(), d.rows.size(), &got);
    d.rows.resize(got);
    return d;
}

// JBIG-KIT's decoder fed one byte at a time.
Bytes DecodeByteByByte(const Bytes& stream)
{
    // Each decoded line reaches the callback, whose last argument is the Bytes given to
    // jbg85_dec_init; lines are appended in order and 0 is returned for every one.
    struct Out {
        static int Line(const jbg85_dec_state*, unsigned char* start, size_t len, unsigned long, void* file)
        {
            static_cast<Bytes*>(file)->insert(static_cast<Bytes*>(file)->end(), start, start + len);
            return 0;
        }
    };
    // input is a copy because jbg85_dec_in takes a non-const pointer; the line buffer is sized by
    // the codec's own kJbigLineBufferBytes.
    Bytes rows, input = stream, lines(kJbigLineBufferBytes);
    jbg85_dec_state s;
    jbg85_dec_init(&s, lines.data(), lines.size(), Out::Line, &rows);
    int rc = JBG_EAGAIN;
    // Feeding stops at the first byte whose return is anything but JBG_EAGAIN, that is at the end
    // of the image or at an error.
    for (size_t i = 0; i < input.size() && rc == JBG_EAGAIN; ++i) {
        size_t used = 0;
        rc = jbg85_dec_in(&s, &input[i], 1, &used);
    }
    // If every byte went in and the decoder still wants more, jbg85_dec_end marks the end of the
    // data so it can finish or fail; the check then needs JBG_EOK.
    if (rc == JBG_EAGAIN)
        rc = jbg85_dec_end(&s);
    EXPECT_EQ(rc, JBG_EOK);
    return rows;
}

// The dithered photo-like band and the other rasters the reference coder must agree on.
struct Picture {
    const char* name;
    int bpr, width, rows;
    Bytes bits;
};

// At the stripes of 128 rows that EncodeReference asks for, the photo's 255 rows make two stripes,
// 128 and 127. The noise band's 317 dots need (317 + 7) / 8 = 40 bytes, its whole bpr, so each
// row's last byte holds 5 dots and 3 random bits past the width.
std::vector<Picture> Pictures()
{
    const int photoWidth = 1000;
    Bytes grey = PhotoGrey(photoWidth, 255);
    int bpr = 0;
    unsigned char* dithered =
        BinarizeGray(grey.data(), photoWidth, 255, photoWidth, BinarizeMethod::ORDERED_DITHER, nullptr, &bpr);
    Bytes photo = TakeBlock(dithered, size_t(bpr) * 255);  // bpr is set by now
    return {
        {"blank rows", 72, 576, 100, Bytes(72 * 100, 0)},
        {"12 x 3", 2, 12, 3, HexBytes("AB C0 12 30 FF F0")},
        {"dithered photo band, two stripes", bpr, photoWidth, 255, photo},
        {"noise band, bits past the width", 40, 317, 200, NoiseBits(40, 200, 11)},
    };
}

// Streams are compared as hex so a mismatch prints readable bytes; the reference decoder's rows
// are compared with PackedRows, which clears the bits past the width.
TEST(Jbig, StreamsEqualTheReferenceCoder)
{
    for (const Picture& p : Pictures()) {
        Bytes ours = Encoded(p.bpr, p.width, p.rows, p.bits);
        ASSERT_FALSE(ours.empty()) << p.name;
        EXPECT_EQ(ToHex(ours), ToHex(EncodeReference(p.bpr, p.width, p.rows, p.bits.data()))) << p.name;
        EXPECT_EQ(DecodeReference(ours), PackedRows(p.bpr, p.width, p.rows, p.bits.data())) << p.name;
    }
}

// Pins the exact bytes of the smallest picture, so a change in the coder's output shows without
// jbigkit-bin.
TEST(Jbig, KnownStreamOf12By3)
{
    EXPECT_EQ(ToHex(Encoded(2, 12, 3, HexBytes("AB C0 12 30 FF F0"))),
              "00 00 01 00 00 00 00 0C 00 00 00 03 00 00 00 80 7F 00 00 00 C4 96 39 20 C8 FF 02");
}

// d.bpr must be (width + 7) / 8 whatever bpr the picture was encoded from, e.g. 72 for the 576-dot
// blank rows and 40 for the 317-dot noise band.
TEST(Jbig, DecodesWholeAndByteByByteAlike)
{
    for (const Picture& p : Pictures()) {
        Bytes stream = Encoded(p.bpr, p.width, p.rows, p.bits);
        Decoded d = DecodeWhole(stream);
        ASSERT_TRUE(d.ok) << p.name;
        EXPECT_EQ(d.width, p.width);
        EXPECT_EQ(d.height, p.rows);
        EXPECT_EQ(d.bpr, (p.width + 7) / 8);
        EXPECT_EQ(d.rows, DecodeByteByByte(stream)) << p.name;
        EXPECT_EQ(d.rows, PackedRows(p.bpr, p.width, p.rows, p.bits.data())) << p.name;
    }
}

// A null buffer of 0 bytes fails but reports the full length; one byte short fails the same way,
// and only the exact length succeeds.
TEST(Jbig, EncodeIntoTooSmallABufferTellsTheFullLength)
{
    const Bytes bits = NoiseBits(8, 20, 2);
    size_t measured = 0;
    EXPECT_FALSE(EncodeJbig(8, 64, 20, bits.data(), nullptr, 0, &measured));
    ASSERT_GT(measured, 0u);
    Bytes buffer(measured);
    size_t length = 0;
    EXPECT_FALSE(EncodeJbig(8, 64, 20, bits.data(), buffer.data(), measured - 1, &length));
    EXPECT_EQ(length, measured);
    EXPECT_TRUE(EncodeJbig(8, 64, 20, bits.data(), buffer.data(), measured, &length));
    EXPECT_EQ(length, measured);
    // Bad arguments never reach the coder.
    EXPECT_FALSE(EncodeJbig(1, 9, 20, bits.data(), buffer.data(), measured, &length));
    EXPECT_FALSE(EncodeJbig(8, 0, 20, bits.data(), buffer.data(), measured, &length));
    EXPECT_FALSE(EncodeJbig(8, 64, 0, bits.data(), buffer.data(), measured, &length));
    // After the refused call with 0 rows, length reads 0 rather than a measured size; bpr 1 above
    // is refused because 9 dots need 2 bytes.
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(EncodeJbigAlloc(8, 64, 0, bits.data(), &length), nullptr);
}

// 10 920 dots need 1365 bytes a row and decode; 10 921 need 1366 and are refused both by the size
// query and by a full decode, so the line buffer's limit falls between them.
TEST(Jbig, DecoderLineBufferBoundsTheWidth)
{
    for (int width : {10920, 10921}) {
        const int bpr = (width + 7) / 8;
        Bytes stream = Encoded(bpr, width, 3, Bytes(size_t(bpr) * 3, 0x5A));
        int w = 0, h = 0;
        EXPECT_EQ(DecodeJbigImageSize(stream.data(), stream.size(), &w, &h), width == 10920) << width;
        EXPECT_EQ(DecodeWhole(stream).ok, width == 10920) << width;
    }
}

TEST(Jbig, RefusesHeadersBeyondIntAndCutStreams)
{
    // 10 920 x 5 000 000 declared in 20 bytes, two bytes of data.
    Bytes huge = HexBytes("00 00 01 00 00 00 2A A8 00 4C 4B 40 00 00 00 80 7F 00 00 00 00 00");
    int w = 7, h = 7;
    EXPECT_FALSE(DecodeJbigImageSize(huge.data(), huge.size(), &w, &h));
    // A refused header leaves w at the 7 it held, and decoded is set to 0 even from 1.
    EXPECT_EQ(w, 7);
    size_t decoded = 1;
    EXPECT_FALSE(DecodeJbig(huge.data(), huge.size(), nullptr, &w, &h, nullptr, 0, &decoded));
    EXPECT_EQ(decoded, 0u);

    Bytes stream = Encoded(8, 64, 40, NoiseBits(8, 40, 4));
    // Cuts of 1 and 2 bytes lose the end of the coded data; the other two leave 20 and 10 bytes,
    // the header alone and less than a header, and every one must be refused.
    for (size_t cut : {size_t(1), size_t(2), stream.size() - 20, stream.size() - 10}) {
        Bytes shorter(stream.begin(), stream.end() - long(cut));
        EXPECT_FALSE(DecodeJbigImageSize(shorter.data(), shorter.size(), &w, &h)) << cut;
        EXPECT_FALSE(DecodeWhole(shorter).ok) << cut;
    }
    // Ten bytes that are no JBIG header, and a null stream of 0 bytes, are refused by the size
    // query.
    const Bytes junk = HexBytes("01 02 03 04 05 06 07 08 09 0A");
    EXPECT_FALSE(DecodeJbigImageSize(junk.data(), junk.size(), &w, &h));
    EXPECT_FALSE(DecodeJbigImageSize(nullptr, 0, &w, &h));
}

TEST(Jbig, VariableLengthStreamEndsAtTheEndOfData)
{
    // VLENGTH set and no NEWLEN: only the end of the data says no NEWLEN follows.
    const Bytes bits = NoiseBits(8, 100, 6);
    Bytes stream = Encoded(8, 64, 100, bits);
    // Byte 19, the last of the 20 header bytes, holds the option flags; with VLENGTH set and no
    // NEWLEN sent, all 100 rows must still decode and equal the input, as 64 dots leave no bits
    // past the width.
    stream[19] |= JBG_VLENGTH;
    Decoded d = DecodeWhole(stream);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.height, 100);
    EXPECT_EQ(d.rows, bits);
}

TEST(Jbig, DecodeToRgbaAndTheDestinationCheck)
{
    const Bytes bits = HexBytes("AB C0 12 30 FF F0");
    Bytes stream = Encoded(2, 12, 3, bits);
    // Filled with 0x12345678 so any pixel the decoder did not write would show.
    std::vector<uint32_t> pixels(36, 0x12345678);
    int w = 0, h = 0;
    ASSERT_TRUE(DecodeJbigToRGBA(stream.data(), stream.size(), 0xFFFFFFFF, 0xFF000000, pixels.data(), &w, &h));
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 12; ++x) {
            // Row y starts at byte 2y; a set bit must become the second colour, 0xFF000000, and a
            // clear one the first, 0xFFFFFFFF.
            bool set = bits[size_t(y * 2 + x / 8)] & (0x80 >> (x % 8));
            EXPECT_EQ(pixels[size_t(y * 12 + x)], set ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
        }
    // Rows that do not fit the destination: false, with the full count.
    Bytes small(5);
    size_t decoded = 0;
    EXPECT_FALSE(DecodeJbig(stream.data(), stream.size(), nullptr, nullptr, nullptr, small.data(), small.size(),
                            &decoded));
    // 3 rows of 2 bytes need 6; a 5-byte destination fails but still reports all 6.
    EXPECT_EQ(decoded, 6u);
}

TEST(Jbig, PixelsCompressAndMeasureAlike)
{
    const Bytes grey = PhotoGrey(50, 30);
    const size_t length =
        MeasurePixelsJbigLength(grey.data(), 0, 50, 30, 50, ImagePixelsFormat::GRAY8, BinarizeMethod::ERROR_DIFFUSION);
    // More than the 20 header bytes, so some coded data follows.
    ASSERT_GT(length, 20u);
    Bytes out(length);
    // One byte short returns 0 rather than a partial stream; the exact size returns the length.
    EXPECT_EQ(CompressPixelsToJbig(grey.data(), 0, 50, 30, 50, ImagePixelsFormat::GRAY8,
                                   BinarizeMethod::ERROR_DIFFUSION, out.data(), length - 1),
              0u);
    EXPECT_EQ(CompressPixelsToJbig(grey.data(), 0, 50, 30, 50, ImagePixelsFormat::GRAY8,
                                   BinarizeMethod::ERROR_DIFFUSION, out.data(), length),
              length);
    int bpr = 0;
    unsigned char* mono = BinarizeGray(grey.data(), 50, 30, 50, BinarizeMethod::ERROR_DIFFUSION, nullptr, &bpr);
    Bytes bits = TakeBlock(mono, size_t(bpr) * 30);
    // The bytes equal binarising with error diffusion and then encoding those rows, so the pixel
    // export matches those two steps in that order.
    EXPECT_EQ(out, Encoded(bpr, 50, 30, bits));
    // A stride of 49, under the 50-byte grey row, is refused with a length of 0.
    EXPECT_EQ(MeasurePixelsJbigLength(grey.data(), 0, 50, 30, 49, ImagePixelsFormat::GRAY8,
                                      BinarizeMethod::ERROR_DIFFUSION),
              0u);
}

} // namespace
