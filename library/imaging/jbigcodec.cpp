/*
 * Encodes 1-bit rows into T.85 streams and decodes them back through JBIG-KIT's jbg85 coder, whose
 * callbacks hand every output chunk or decoded row to a JbigSink. Each direction can run with no
 * destination to measure the result, so EncodeJbigAlloc and DecodeJbigToRGBA run twice: once to
 * size a buffer, then again to fill it. RunDecoder feeds the header on its own, checks the
 * declared size, then feeds the rest and calls jbg85_dec_end. The pixel entry points binarise the
 * caller's pixels with PixelsToMonoBitmap, encode them, and free the bitmap before returning.
 */
#include "jbigcodec.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" {
#include <jbig85.h>
}

namespace {

// Where the coder's output goes: copied only while every chunk still fits whole,
// counted always, so one pass without destination measures.
struct JbigSink {
    unsigned char* destination = nullptr;
    size_t capacity = 0;
    // Never exceeds capacity, so capacity - copied cannot wrap.
    size_t copied = 0;
    size_t produced = 0;

    void Take(const unsigned char* start, size_t length)
    {
        // Once a chunk does not fit, copied stays behind produced and no later chunk is copied, so
        // the destination never holds a stream with a gap. Example: capacity 100 and chunks of 60,
        // 50 and 10 copy only the 60.
        if (destination && copied == produced && length <= capacity - copied) {
            memcpy(destination + copied, start, length);
            copied += length;
        }
        produced += length;
    }
    bool Complete() const { return produced == copied; }
};

// file is the JbigSink given to jbg85_enc_init.
void EncoderOut(unsigned char* start, size_t length, void* file) { static_cast<JbigSink*>(file)->Take(start, length); }

struct DecoderSink {
    JbigSink sink;
    unsigned long declaredRows = 0;
    bool tooManyRows = false;
};

int DecoderLineOut(const jbg85_dec_state*, unsigned char* start, size_t length, unsigned long y, void* file)
{
    DecoderSink* d = static_cast<DecoderSink*>(file);
    // Rows are numbered from 0, so row y0 is the first row beyond the header's declared count.
    if (y >= d->declaredRows) {
        d->tooManyRows = true;
        return 1;  // interrupts the decoder
    }
    d->sink.Take(start, length);
    return 0;
}

constexpr size_t kJbigHeaderBytes = 20;

struct DecodeResult {
    bool ended = false;
    unsigned long width = 0, height = 0;
    size_t decoded = 0;
    bool copiedAll = false;
};

DecodeResult RunDecoder(const unsigned char* stream, size_t length, unsigned char* destination, size_t capacity)
{
    DecodeResult result;
    if (!stream || length == 0)
        return result;
    // JBIG-KIT takes its input as writable bytes; it gets a copy.
    std::vector<unsigned char> input;
    std::unique_ptr<unsigned char[]> lines;
    try {
        input.assign(stream, stream + length);
        lines.reset(new unsigned char[kJbigLineBufferBytes]);
    } catch (...) {
        return result;
    }
    DecoderSink d;
    d.sink.destination = destination;
    d.sink.capacity = destination ? capacity : 0;
    // No row is refused before the header has given the real count.
    d.declaredRows = ULONG_MAX;
    jbg85_dec_state s;
    jbg85_dec_init(&s, lines.get(), kJbigLineBufferBytes, DecoderLineOut, &d);

    // The header alone first: the declared size is checked before any row is decoded.
    size_t used = 0;
    // At most the 20 header bytes, or fewer for a shorter stream.
    const size_t head = length < kJbigHeaderBytes ? length : kJbigHeaderBytes;
    int rc = jbg85_dec_in(&s, input.data(), head, &used);
    if (rc != JBG_EAGAIN && rc != JBG_EOK)
        return result;
    if (!jbg85_dec_validwidth(&s))
        return result;
    // Example: 10920 dots × 50000 rows × 4 = 2 184 000 000, which is over INT_MAX, so it is
    // refused.
    if (uint64_t(s.x0) * uint64_t(s.y0) * 4 > uint64_t(INT_MAX))
        return result;
    d.declaredRows = s.y0;

    // EOK after the header alone means the image already ended.
    bool ended = rc == JBG_EOK;
    if (!ended && length > head) {
        used = 0;
        rc = jbg85_dec_in(&s, input.data() + head, length - head, &used);
        if (rc != JBG_EOK && rc != JBG_EAGAIN)
            return result;
        ended = rc == JBG_EOK;
    }
    // A variable-length stream without NEWLEN shows its end only here: the decoder
    // waited for a NEWLEN that could still follow the last stripe.
    rc = jbg85_dec_end(&s);
    if (!ended && rc == JBG_EOK)
        ended = true;
    // Extra rows fail the whole decode, even if the stream ended.
    if (d.tooManyRows)
        return result;
    result.ended = ended;
    result.width = jbg85_dec_getwidth(&s);
    result.height = jbg85_dec_getheight(&s);
    // Counts every decoded row byte, including bytes that did not fit.
    result.decoded = d.sink.produced;
    result.copiedAll = d.sink.Complete();
    return result;
}

} // namespace

bool EncodeJbig(int bytesPerRow, int widthDots, int rows, const unsigned char* bits, unsigned char* destination,
                size_t capacity, size_t* streamLength)
{
    if (streamLength)
        *streamLength = 0;
    // The sum is done in 64 bits, so a widthDots near INT_MAX cannot overflow.
    if (!bits || widthDots < 1 || rows < 1 || bytesPerRow < (int64_t(widthDots) + 7) / 8)
        return false;
    const size_t lineBytes = (size_t(widthDots) + 7) / 8;
    // The encoder writes into the rows it gets, so it gets copies: a ring of three
    // rows, the row being coded and the two above it.
    std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[lineBytes * 3]);
    if (!scratch)
        return false;
    JbigSink sink;
    sink.destination = destination;
    sink.capacity = destination ? capacity : 0;
    jbg85_enc_state s;
    jbg85_enc_init(&s, static_cast<unsigned long>(widthDots), static_cast<unsigned long>(rows), EncoderOut, &sink);
    jbg85_enc_options(&s, 0, 0, -1);
    for (int y = 0; y < rows; ++y) {
        // Row y uses slot y % 3. At y = 4: slot 1, the row above in slot 0 and the row two above
        // in slot 2.
        unsigned char* line = scratch.get() + size_t(y % 3) * lineBytes;
        memcpy(line, bits + size_t(y) * size_t(bytesPerRow), lineBytes);
        unsigned char* above = y >= 1 ? scratch.get() + size_t((y - 1) % 3) * lineBytes : nullptr;
        unsigned char* twoAbove = y >= 2 ? scratch.get() + size_t((y - 2) % 3) * lineBytes : nullptr;
        jbg85_enc_lineout(&s, line, above, twoAbove);
    }
    // Written even when nothing was copied, which is how a null destination measures.
    if (streamLength)
        *streamLength = sink.produced;
    return destination && sink.Complete();
}

unsigned char* EncodeJbigAlloc(int bytesPerRow, int widthDots, int rows, const unsigned char* bits, size_t* length)
{
    if (length)
        *length = 0;
    size_t needed = 0;
    EncodeJbig(bytesPerRow, widthDots, rows, bits, nullptr, 0, &needed);
    // 0 means the arguments were refused.
    if (needed == 0)
        return nullptr;
    unsigned char* stream = static_cast<unsigned char*>(malloc(needed));
    if (!stream)
        return nullptr;
    size_t written = 0;
    // Both passes must agree on the length, or the block is released.
    if (!EncodeJbig(bytesPerRow, widthDots, rows, bits, stream, needed, &written) || written != needed) {
        free(stream);
        return nullptr;
    }
    if (length)
        *length = written;
    return stream;
}

bool DecodeJbig(const unsigned char* stream, size_t length, int* bytesPerRow, int* width, int* height,
                unsigned char* destination, size_t capacity, size_t* decodedBytes)
{
    DecodeResult r = RunDecoder(stream, length, destination, capacity);
    // Written before the end check, so failed decodes also report the bytes reached.
    if (decodedBytes)
        *decodedBytes = r.decoded;
    if (!r.ended)
        return false;
    // The header check bounds both sizes below INT_MAX.
    if (width)
        *width = int(r.width);
    if (height)
        *height = int(r.height);
    if (bytesPerRow)
        *bytesPerRow = r.height ? int(r.decoded / r.height) : 0;
    return r.copiedAll && destination != nullptr;
}

bool DecodeJbigImageSize(const unsigned char* stream, size_t length, int* width, int* height)
{
    DecodeResult r = RunDecoder(stream, length, nullptr, 0);
    if (!r.ended || r.width == 0 || r.height == 0)
        return false;
    if (width)
        *width = int(r.width);
    if (height)
        *height = int(r.height);
    return true;
}

bool DecodeJbigToRGBA(const unsigned char* stream, size_t length, uint32_t colour0, uint32_t colour1,
                      uint32_t* pixels, int* width, int* height)
{
    if (!pixels)
        return false;
    // First pass only sizes the row buffer; the second pass must reproduce the same size exactly.
    DecodeResult measure = RunDecoder(stream, length, nullptr, 0);
    if (!measure.ended || measure.decoded == 0 || measure.width == 0 || measure.height == 0)
        return false;
    std::unique_ptr<unsigned char[]> rows(new (std::nothrow) unsigned char[measure.decoded]);
    if (!rows)
        return false;
    DecodeResult r = RunDecoder(stream, length, rows.get(), measure.decoded);
    if (!r.ended || !r.copiedAll || r.decoded != measure.decoded || r.width != measure.width ||
        r.height != measure.height)
        return false;
    const size_t w = r.width, h = r.height, bpr = r.decoded / h;
    // Guards the bit reads below against rows shorter than the width needs.
    if (bpr < (w + 7) / 8)
        return false;
    uint32_t* out = pixels;
    for (size_t y = 0; y < h; ++y) {
        const unsigned char* row = rows.get() + y * bpr;
        for (size_t x = 0; x < w; ++x)
            *out++ = (row[x / 8] & (0x80u >> (x % 8))) ? colour1 : colour0;
    }
    if (width)
        *width = int(w);
    if (height)
        *height = int(h);
    return true;
}

namespace {

size_t PixelsJbig(const void* pixels, int width, int height, int stride, ImagePixelsFormat format,
                  BinarizeMethod method, unsigned char* destination, size_t capacity, bool measure)
{
    int bytesPerRow = 0;
    // The bitmap comes back from PixelsToMonoBitmap and is released with free once encoded.
    unsigned char* bits = PixelsToMonoBitmap(pixels, width, height, stride, format, method, nullptr, &bytesPerRow);
    if (!bits)
        return 0;
    size_t length = 0;
    bool fitted = EncodeJbig(bytesPerRow, width, height, bits, destination, capacity, &length);
    free(bits);
    // When measuring, the length is returned even though nothing was copied.
    return measure || fitted ? length : 0;
}

} // namespace

size_t CompressPixelsToJbig(const void* pixels, int, int width, int height, int stride, ImagePixelsFormat format,
                            BinarizeMethod method, unsigned char* destination, size_t capacity)
{
    // A null destination gives 0 here instead of a measured length.
    if (!destination)
        return 0;
    return PixelsJbig(pixels, width, height, stride, format, method, destination, capacity, false);
}

size_t MeasurePixelsJbigLength(const void* pixels, int, int width, int height, int stride, ImagePixelsFormat format,
                               BinarizeMethod method)
{
    return PixelsJbig(pixels, width, height, stride, format, method, nullptr, 0, true);
}
