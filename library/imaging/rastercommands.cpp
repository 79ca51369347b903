/*
 * Builds printer raster command streams from packed one-bit rows of bytesPerRow bytes. Each
 * builder checks the bitmap and the size fields its command can carry, works out the whole stream
 * length first and allocates it once through Allocate. It then writes the command headers with
 * little-endian fields through Put16 and Put32 and copies or codes the rows. The run-length and
 * JBIG builders run their coder twice: a sizing pass with no destination, then a writing pass into
 * the block.
 */
#include "rastercommands.h"

#include "jbigcodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kMax16 = 0xFFFF;

// Low byte first. Only the low 16 bits are written, so each caller here checks its value against
// kMax16 before it builds anything.
inline unsigned char* Put16(unsigned char* p, int64_t value)
{
    p[0] = static_cast<unsigned char>(value & 0xFF);
    p[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
    return p + 2;
}

inline unsigned char* Put32(unsigned char* p, uint64_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
    return p + 4;
}

unsigned char* Allocate(int64_t size)
{
    // Rejects negative sizes and sizes a size_t cannot hold.
    if (size < 0 || uint64_t(size) > SIZE_MAX)
        return nullptr;
    // An empty command stream is still a block the caller frees.
    return static_cast<unsigned char*>(malloc(size ? size_t(size) : 1));
}

bool BitmapValid(int bytesPerRow, int rows, const unsigned char* bits)
{
    // A bitmap of zero rows may have null bits, since nothing is read from them.
    return bytesPerRow >= 1 && rows >= 0 && (bits || rows == 0);
}

struct Run {
    unsigned char value;
    int64_t count;
};

// The runs of a row, at most limit + 1 of them (enough to know the pair form loses).
void CollectRuns(const unsigned char* row, int length, size_t limit, std::vector<Run>& runs)
{
    // Runs are always rebuilt from scratch, so the vector can be reused.
    runs.clear();
    for (int i = 0; i < length;) {
        int j = i + 1;
        while (j < length && row[j] == row[i])
            ++j;
        runs.push_back({row[i], j - i});
        // Stopping at limit + 1 runs keeps a noisy row from building one run per byte.
        if (runs.size() > limit)
            return;
        i = j;
    }
}

} // namespace

bool RasterCommandFits(RasterCompression compression, int64_t bytesPerRow)
{
    switch (compression) {
    case RasterCompression::UNCOMPRESSED:
        return bytesPerRow <= kMax16;
    case RasterCompression::RLE:
        return true;
    case RasterCompression::JBIG:
        return bytesPerRow * 8 <= kMax16;
    }
    // Reached only for a value outside the enumeration.
    return false;
}

bool RasterGS8LFits(int64_t bytesPerRow, int64_t rows)
{
    // The rows are checked after rounding: 65530 rows round up to 65536 and are refused.
    return bytesPerRow * 8 <= kMax16 && (rows + 7) / 8 * 8 <= kMax16;
}

unsigned char* BuildRasterGSv0(int bytesPerRow, int rows, const unsigned char* bits, int bandRows, size_t* length)
{
    if (length)
        *length = 0;
    if (!BitmapValid(bytesPerRow, rows, bits) || bandRows < 1 ||
        !RasterCommandFits(RasterCompression::UNCOMPRESSED, bytesPerRow))
        return nullptr;
    // The first band is the tallest, so checking it bounds every band's row field.
    const int firstBand = rows < bandRows ? rows : bandRows;
    if (firstBand > kMax16)
        return nullptr;
    const int64_t bands = (int64_t(rows) + bandRows - 1) / bandRows;
    // Each band adds an 8-byte header: 50 rows in bands of 24 make 3 bands (24, 24, 2) and 50 × B
    // + 24 bytes.
    const int64_t total = int64_t(rows) * bytesPerRow + 8 * bands;
    unsigned char* out = Allocate(total);
    if (!out)
        return nullptr;
    unsigned char* p = out;
    for (int64_t s = 0; s < rows; s += bandRows) {
        const int64_t r = rows - s < bandRows ? rows - s : bandRows;
        const unsigned char header[4] = {0x1D, 0x76, 0x30, 0x00};
        memcpy(p, header, 4);
        p = Put16(Put16(p + 4, bytesPerRow), r);
        const size_t bytes = size_t(r) * size_t(bytesPerRow);
        memcpy(p, bits + size_t(s) * size_t(bytesPerRow), bytes);
        p += bytes;
    }
    if (length)
        *length = size_t(total);
    return out;
}

unsigned char* BuildRasterGS8L(int bytesPerRow, int rows, const unsigned char* bits, size_t* length)
{
    if (length)
        *length = 0;
    if (!BitmapValid(bytesPerRow, rows, bits) || !RasterGS8LFits(bytesPerRow, rows))
        return nullptr;
    const int64_t x = int64_t(bytesPerRow) * 8;
    const int64_t y = (int64_t(rows) + 7) / 8 * 8;
    // k equals B × y, the stored rows including the padding: B = 2 and 5 rows give x 16, y 8, k 16
    // and 42 bytes in all.
    const int64_t k = x * y / 8;
    const int64_t total = k + 26;
    unsigned char* out = Allocate(total);
    if (!out)
        return nullptr;
    // The zero fill leaves the padding rows blank; in the example above, 6 of the 16 data bytes.
    memset(out, 0, size_t(total));
    const unsigned char head[3] = {0x1D, 0x38, 0x4C};
    memcpy(out, head, 3);
    // The length counts the 10 bytes from the store parameters through y, plus the data.
    Put32(out + 3, uint64_t(k + 10));
    const unsigned char store[6] = {0x30, 0x70, 0x30, 0x01, 0x01, 0x31};
    memcpy(out + 7, store, 6);
    Put16(Put16(out + 13, x), y);
    if (rows)
        memcpy(out + 17, bits, size_t(rows) * size_t(bytesPerRow));
    const unsigned char print[9] = {0x1D, 0x38, 0x4C, 0x02, 0x00, 0x00, 0x00, 0x30, 0x02};
    memcpy(out + 17 + k, print, 9);
    if (length)
        *length = size_t(total);
    return out;
}

int CompressRowRle(const unsigned char* row, int length, unsigned char* destination, int* codedLength)
{
    if (codedLength)
        *codedLength = 0;
    if (!row || length < 1)
        return 0;
    // The pair form: at most 127 pairs (k <= 254), shorter than the row, no run over 255.
    std::vector<Run> runs;
    CollectRuns(row, length, 127, runs);
    // With at least one run, k is at least 2, so the pair form never begins with the raw form's
    // 00. The form is chosen only when k < length, so n never exceeds length + 1: ten equal bytes
    // give 02 v 0A (n = 3), while four different bytes go raw (n = 5).
    bool pairs = runs.size() <= 127 && int64_t(runs.size()) * 2 < length;
    for (size_t i = 0; pairs && i < runs.size(); ++i)
        pairs = runs[i].count <= 255;
    int n;
    if (pairs) {
        const int k = int(runs.size()) * 2;
        n = k + 1;
        if (destination) {
            *destination++ = static_cast<unsigned char>(k);
            for (const Run& run : runs) {
                *destination++ = run.value;
                *destination++ = static_cast<unsigned char>(run.count);
            }
        }
    } else {
        n = length + 1;
        if (destination) {
            destination[0] = 0x00;
            memcpy(destination + 1, row, size_t(length));
        }
    }
    if (codedLength)
        *codedLength = n;
    return n;
}

unsigned char* BuildRasterRleRows(int bytesPerRow, int rows, const unsigned char* bits, size_t* length)
{
    if (length)
        *length = 0;
    if (!BitmapValid(bytesPerRow, rows, bits))
        return nullptr;
    int64_t total = 0;
    for (int y = 0; y < rows; ++y) {
        const int n = CompressRowRle(bits + size_t(y) * size_t(bytesPerRow), bytesPerRow, nullptr, nullptr);
        if (n > kMax16)
            return nullptr;
        // 5 header bytes per row: three command bytes and nL nH.
        total += n + 5;
    }
    // With zero rows the total is 0, and Allocate still returns a block the caller frees.
    unsigned char* out = Allocate(total);
    if (!out)
        return nullptr;
    unsigned char* p = out;
    for (int y = 0; y < rows; ++y) {
        const unsigned char* row = bits + size_t(y) * size_t(bytesPerRow);
        const int n = CompressRowRle(row, bytesPerRow, nullptr, nullptr);
        p[0] = 0x1F;
        p[1] = 0x28;
        p[2] = 0x50;
        p = Put16(p + 3, n);
        // The second coding pass gives the same n measured above, so the header already written
        // matches the bytes.
        CompressRowRle(row, bytesPerRow, p, nullptr);
        p += n;
    }
    if (length)
        *length = size_t(total);
    return out;
}

unsigned char* BuildRasterJbigBands(int bytesPerRow, int rows, const unsigned char* bits, int bandRows,
                                    size_t* length)
{
    if (length)
        *length = 0;
    // The band height goes into a single byte, hence the limit of 255 rows.
    if (!BitmapValid(bytesPerRow, rows, bits) || rows < 1 || bandRows < 1 || bandRows > 255 ||
        !RasterCommandFits(RasterCompression::JBIG, bytesPerRow))
        return nullptr;
    const int width = bytesPerRow * 8;
    const size_t rowStep = size_t(bytesPerRow);
    int64_t total = 0;
    for (int s = 0; s < rows; s += bandRows) {
        const int r = rows - s < bandRows ? rows - s : bandRows;
        size_t stream = 0;
        // This call passes no buffer and is used only for the stream size it reports; a size of 0
        // refuses the whole stream.
        EncodeJbig(bytesPerRow, width, r, bits + size_t(s) * rowStep, nullptr, 0, &stream);
        if (stream == 0 || int64_t(stream) + 3 > kMax16)
            return nullptr;
        // 8 header bytes per band: three command bytes, nL nH, xL xH and the row count.
        total += int64_t(stream) + 8;
    }
    unsigned char* out = Allocate(total);
    if (!out)
        return nullptr;
    int64_t at = 0;
    for (int s = 0; s < rows; s += bandRows) {
        const int r = rows - s < bandRows ? rows - s : bandRows;
        size_t stream = 0;
        // The band's stream goes after its 8-byte header, into the room that is left in the block.
        // On failure the block is freed, so nothing partial is ever returned.
        if (!EncodeJbig(bytesPerRow, width, r, bits + size_t(s) * rowStep, out + at + 8, size_t(total - at - 8),
                        &stream)) {
            free(out);
            return nullptr;
        }
        unsigned char* p = out + at;
        p[0] = 0x1F;
        p[1] = 0x28;
        p[2] = 0x4A;
        // nL nH counts the stream plus the 3 bytes of width and row count that follow it: B = 72
        // and a 1000-byte stream give 1003 and a 1008-byte command.
        p = Put16(Put16(p + 3, int64_t(stream) + 3), width);
        *p = static_cast<unsigned char>(r);
        at += int64_t(stream) + 8;
    }
    if (length)
        *length = size_t(total);
    return out;
}
