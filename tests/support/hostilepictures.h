#pragma once
// Picture files that must never print: small files that declare large pictures or
// pictures beyond the limits, bitmaps of unknown compressions or header kinds or with
// indexes past their palette, truncated files, JPEG files that would decode with
// tables never defined or walk a picture a thousand times, and formats the library
// does not read (each for a fault of its decoder).
#include "hexbytes.h"

#include <cstdint>
#include <string>
#include <vector>

struct HostilePicture {
    std::string name;
    Bytes file;
    // Refused from the header alone (ImageHeaderSizeFromData), before any decoding;
    // otherwise only the decode finds the damage.
    bool headerRefuses = true;
};

std::vector<HostilePicture> HostilePictures();

// A good PNG and JPEG of width x height noise, for the rows above to be cut from and
// for checks that good files still print.
Bytes NoisePng(int width, int height);
Bytes NoiseJpeg(int width, int height);

// The bytes a PNG's rows take inflated: each row led by its filter byte, each pass of
// an interlaced picture a picture of its own.
uint64_t PngRowsBytes(int width, int height, int depth, int colourType, bool interlaced);
// Raw deflate (no zlib header or check sum) of that many zeros, at least one, in one
// last block.
Bytes ZeroDeflate(uint64_t zeros);
// A PNG of all-zero samples, whole and valid at any size: its deflate stream repeats
// 258 zeros in two bits. zerosAfterRows more zeros follow the rows in the stream.
Bytes ZeroPng(int width, int height, int depth, int colourType, const Bytes& transparency = {},
              uint64_t zerosAfterRows = 0, bool interlaced = false);
// A GIF of one dot whose codes go on for about that many bytes: after each clear code
// a string of zeros grown a dot a code to 4 091 dots, then that string again until the
// code table is full. Every code past the first draws nothing, but the decoder follows
// its string dot by dot.
Bytes LongCodesGif(size_t codeBytes);
// A progressive JPEG of one grey component and that many scans, each refining every
// AC coefficient of every block with a few end-of-band runs: every scan costs the
// decoder a walk over the whole picture.
Bytes ProgressiveJpeg(int width, int height, int scans);

// Fills memory the heap hands out next with a pattern, so that a decoder reading
// memory it never wrote sees garbage rather than the zeros of a new process.
void FillFreedHeap();
