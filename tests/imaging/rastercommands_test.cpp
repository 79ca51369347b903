// Raster image commands: exact bytes of GS v 0, GS 8 L, run-length rows and JBIG
// bands, and every field at the largest value that fits and one more.
#include "hexbytes.h"
#include "imagingtestdata.h"
#include "rastercommands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// rows x bpr bytes; byte i of row y is (y * 7 + i) & 0xFF.
Bytes Patterned(int bpr, int rows)
{
    // Checks the raster command builders byte for byte. GS v 0 splits the image into bands, each
    // with its own 8-byte header; GS 8 L stores the image and then prints it; run-length rows
    // choose between value/count pairs and raw bytes; JBIG bands each carry their own coded
    // stream. Each builder takes bytes per row, a row count and packed bits, returns a buffer and
    // reports its length through the last argument, and TakeBlock turns the result into Bytes for
    // comparison. The limit tests give each length field its largest value and then one more,
    // where the builder must return null and a length of 0.
    Bytes bits(size_t(bpr) * size_t(rows));
    for (int y = 0; y < rows; ++y)
        for (int i = 0; i < bpr; ++i)
            bits[size_t(y) * size_t(bpr) + size_t(i)] = static_cast<unsigned char>(y * 7 + i);
    return bits;
}

// Copies n bytes starting at index at; the caller keeps at + n within b.
Bytes Slice(const Bytes& b, size_t at, size_t n) { return Bytes(b.begin() + long(at), b.begin() + long(at + n)); }

TEST(RasterGSv0, BandsOf24Rows)
{
    // 50 rows of 72 bytes in 24-row bands give 24, 24 and 2 rows: three 8-byte headers plus 3 600
    // bytes of bits make 3 624 bytes, with headers at 0, 1 736 and 3 472.
    const Bytes bits = Patterned(72, 50);
    size_t length = 0;
    Bytes out = TakeBlock(BuildRasterGSv0(72, 50, bits.data(), 24, &length), length);
    ASSERT_EQ(out.size(), 3624u);
    EXPECT_EQ(ToHex(Slice(out, 0, 8)), "1D 76 30 00 48 00 18 00");
    EXPECT_EQ(ToHex(Slice(out, 1736, 8)), "1D 76 30 00 48 00 18 00");
    // The headers differ only in the row count: 0x18 for a full band and 0x02 for the last two
    // rows.
    EXPECT_EQ(ToHex(Slice(out, 3472, 8)), "1D 76 30 00 48 00 02 00");
    EXPECT_EQ(Slice(out, 8, 1728), Slice(bits, 0, 1728));
    EXPECT_EQ(Slice(out, 1744, 1728), Slice(bits, 1728, 1728));
    EXPECT_EQ(Slice(out, 3480, 144), Slice(bits, 3456, 144));
}

TEST(RasterGS8L, StoreAndPrint)
{
    const Bytes bits = Patterned(72, 50);
    size_t length = 0;
    Bytes out = TakeBlock(BuildRasterGS8L(72, 50, bits.data(), &length), length);
    // A 17-byte store header, the 3 600 bytes of bits, 432 zero bytes (six more rows of 72) and a
    // 9-byte print command add up to 4 058 bytes.
    ASSERT_EQ(out.size(), 4058u);
    EXPECT_EQ(ToHex(Slice(out, 0, 17)), "1D 38 4C CA 0F 00 00 30 70 30 01 01 31 40 02 38 00");
    EXPECT_EQ(Slice(out, 17, 3600), bits);
    EXPECT_EQ(Slice(out, 17 + 3600, 432), Bytes(432, 0));
    EXPECT_EQ(ToHex(Slice(out, 4049, 9)), "1D 38 4C 02 00 00 00 30 02");
}

TEST(RasterRle, RowForms)
{
    // 100 runs of 2 then 50 runs of 4 give a 400-byte row with 150 runs, which is 300 bytes as
    // pairs.
    Bytes runs150;
    for (int i = 0; i < 150; ++i)
        runs150.insert(runs150.end(), i < 100 ? 2 : 4, static_cast<unsigned char>(i));
    // After the 1F 28 50 prefix come a two-byte little-endian length n and a byte k. When k > 0, k
    // bytes of value/count pairs follow and n = k + 1; when k = 0, the row follows raw and n is
    // the row length + 1. Pairs are used only when strictly shorter than the row, so "01 02 03 04"
    // and "00 00" go raw.
    struct Row {
        const char* name;
        Bytes row;
        Bytes command;
    } rows[] = {
        {"one run", Bytes(72, 0), HexBytes("1F 28 50 03 00 02 00 48")},
        {"pairs not shorter", HexBytes("01 02 03 04"), HexBytes("1F 28 50 05 00 00 01 02 03 04")},
        {"two runs", HexBytes("AA AA AA"), HexBytes("1F 28 50 03 00 02 AA 03")},
        {"pairs as long as the row", HexBytes("00 00"), HexBytes("1F 28 50 03 00 00 00 00")},
        {"mixed", HexBytes("05 05 05 05 07 09 09 09"), HexBytes("1F 28 50 07 00 06 05 04 07 01 09 03")},
    };
    for (const Row& r : rows) {
        size_t length = 0;
        Bytes out = TakeBlock(BuildRasterRleRows(int(r.row.size()), 1, r.row.data(), &length), length);
        EXPECT_EQ(ToHex(out), ToHex(r.command)) << r.name;
    }
    // Raw: a run longer than 255, and 150 runs whose 300-byte pair list is shorter
    // than the 400-byte row but longer than 254.
    for (const Bytes& row : {Bytes(300, 0x11), runs150}) {
        size_t length = 0;
        Bytes out = TakeBlock(BuildRasterRleRows(int(row.size()), 1, row.data(), &length), length);
        // A single run of 300 cannot be held in one count byte, so that row goes raw even though
        // it is one run.
        ASSERT_EQ(out.size(), row.size() + 6);
        EXPECT_EQ(out[3] | out[4] << 8, int(row.size() + 1));
        EXPECT_EQ(out[5], 0);
        EXPECT_EQ(Slice(out, 6, row.size()), row);
    }
    // 127 runs still code as pairs (k = 254).
    Bytes runs127;
    for (int i = 0; i < 127; ++i)
        runs127.insert(runs127.end(), 3, static_cast<unsigned char>(i));
    unsigned char coded[400];
    int n = 0;
    // The return value and n are both 255: the k byte plus 254 pair bytes.
    EXPECT_EQ(CompressRowRle(runs127.data(), int(runs127.size()), coded, &n), 255);
    EXPECT_EQ(n, 255);
    EXPECT_EQ(coded[0], 254);
}

TEST(RasterJbigBands, BlankRowsAsOneBand)
{
    const Bytes bits(72 * 100, 0);
    size_t length = 0;
    // 100 blank rows of 72 bytes fit one band of up to 255 rows. The length 0x1B = 27 covers the
    // width field 0x0240 (72 × 8 = 576), the row byte 0x64 (100) and a 24-byte stream.
    Bytes out = TakeBlock(BuildRasterJbigBands(72, 100, bits.data(), 255, &length), length);
    EXPECT_EQ(ToHex(out), "1F 28 4A 1B 00 40 02 64 00 00 01 00 00 00 02 40 00 00 00 64 00 00 00 80 7F 00 00 00 "
                          "4B C8 FF 02");
}

TEST(RasterJbigBands, EachBandCarriesItsOwnStream)
{
    const Bytes bits = NoiseBits(16, 300, 3);
    size_t length = 0;
    Bytes out = TakeBlock(BuildRasterJbigBands(16, 300, bits.data(), 128, &length), length);
    size_t at = 0;
    // 300 rows in bands of 128 give 128, 128 and 44 rows. Each band is 1F 28 4A, a two-byte length
    // n, a two-byte width of 16 × 8 = 128, a row byte, then n - 3 stream bytes matching the
    // reference encoder; the next band starts n + 5 bytes later.
    for (int s = 0; s < 300; s += 128) {
        const int r = s + 128 <= 300 ? 128 : 300 - s;
        ASSERT_LE(at + 8, out.size());
        EXPECT_EQ(ToHex(Slice(out, at, 3)), "1F 28 4A");
        const size_t n = size_t(out[at + 3] | out[at + 4] << 8);
        EXPECT_EQ(out[at + 5] | out[at + 6] << 8, 128);
        EXPECT_EQ(out[at + 7], r);
        EXPECT_EQ(Slice(out, at + 8, n - 3), EncodeReference(16, 128, r, bits.data() + size_t(s) * 16));
        at += n + 5;
    }
    // No bytes may follow the last band.
    EXPECT_EQ(at, out.size());
}

TEST(RasterCommands, ZeroRows)
{
    const unsigned char row[1] = {0};
    size_t length = 99;
    // For no rows, GS v 0 and run-length return a buffer with length 0 while JBIG returns null;
    // all three overwrite the 99 in length.
    Block gsv0(BuildRasterGSv0(72, 0, row, 24, &length));
    EXPECT_TRUE(gsv0);
    EXPECT_EQ(length, 0u);
    length = 99;
    Block rle(BuildRasterRleRows(72, 0, row, &length));
    EXPECT_TRUE(rle);
    EXPECT_EQ(length, 0u);
    length = 99;
    EXPECT_EQ(BuildRasterJbigBands(72, 0, row, 255, &length), nullptr);
    EXPECT_EQ(length, 0u);
}

// Each field at its largest value builds; one more refuses the command.
TEST(RasterCommands, FieldLimits)
{
    struct Row {
        const char* name;
        int bpr, rows;
        unsigned char* (*build)(int, int, const unsigned char*, size_t*);
        bool fits;
    };
    // Each builder is wrapped to one signature; GS v 0 and JBIG take a band height equal to the
    // row count, so the whole image is a single band.
    auto gsv0 = [](int b, int r, const unsigned char* bits, size_t* n) { return BuildRasterGSv0(b, r, bits, r, n); };
    auto gs8l = [](int b, int r, const unsigned char* bits, size_t* n) { return BuildRasterGS8L(b, r, bits, n); };
    auto rle = [](int b, int r, const unsigned char* bits, size_t* n) { return BuildRasterRleRows(b, r, bits, n); };
    auto jbig = [](int b, int r, const unsigned char* bits, size_t* n) { return BuildRasterJbigBands(b, r, bits, r, n); };
    // Two-byte fields cap GS v 0 at 65 535 bytes per row and 65 535 rows per band, and the GS 8 L
    // and JBIG widths at 8 191 bytes, or 65 528 pixels. Run-length stops at 65 534 bytes because n
    // counts one more, and JBIG rows stop at 255, a single byte.
    const Row rows[] = {
        {"GS v 0 bytes per row", 65535, 1, gsv0, true},   {"GS v 0 bytes per row", 65536, 1, gsv0, false},
        {"GS v 0 band rows", 1, 65535, gsv0, true},       {"GS v 0 band rows", 1, 65536, gsv0, false},
        {"GS 8 L x", 8191, 1, gs8l, true},                {"GS 8 L x", 8192, 1, gs8l, false},
        {"GS 8 L y", 1, 65528, gs8l, true},               {"GS 8 L y", 1, 65529, gs8l, false},
        {"run-length n", 65534, 1, rle, true},            {"run-length n", 65535, 1, rle, false},
        {"JBIG x", 8191, 1, jbig, true},                  {"JBIG x", 8192, 1, jbig, false},
        {"JBIG rows", 1, 255, jbig, true},                {"JBIG rows", 1, 256, jbig, false},
    };
    // 70 000 zero bytes cover the largest case, 65 535 rows of one byte.
    const Bytes bits(70000, 0);
    for (const Row& r : rows) {
        size_t length = 7;
        Block out(r.build(r.bpr, r.rows, bits.data(), &length));
        EXPECT_EQ(out != nullptr, r.fits) << r.name << " " << r.bpr << " x " << r.rows;
        EXPECT_EQ(length != 0, r.fits) << r.name;
    }
    // A band of noise codes to more than 65 532 bytes: refused; in smaller bands it fits.
    const Bytes noise = NoiseBits(300, 255, 5);
    size_t length = 0;
    EXPECT_EQ(BuildRasterJbigBands(300, 255, noise.data(), 255, &length), nullptr);
    Block halves(BuildRasterJbigBands(300, 255, noise.data(), 128, &length));
    EXPECT_TRUE(halves);
}

} // namespace
