#pragma once
// Raster image commands built from MonoBitmap rows (B = bytes per row): GS v 0 bands,
// GS 8 L, run-length rows (1F 28 50) and JBIG bands (1F 28 4A).
//
// Each builder returns one new malloc block holding the whole command stream, to be
// written at once and freed by the caller, with its length. A value that a command
// field cannot hold refuses the whole command (null, nothing built): the printer
// would otherwise run the rest of the data as commands. Callers clear the bits past
// the picture's width first (CopyMonoBitmapFillTail).
#include <cstddef>
#include <cstdint>

enum class RasterCompression : int {
    UNCOMPRESSED = 0,  // GS v 0 bands of 24 rows
    RLE = 1,           // run-length rows
    JBIG = 2,          // JBIG bands of 255 rows
};

// Whether a MonoBitmap of B bytes per row fits the size fields of the command a
// receipt compression builds: GS v 0 bands carry B (at most 65 535), JBIG bands
// B x 8 dots (at most 65 535); run-length rows are refused as they are coded, by
// the length of each coded row. The printers ask before they convert a picture.
bool RasterCommandFits(RasterCompression compression, int64_t bytesPerRow);
// The same for GS 8 L: B x 8 dots and the rows rounded up to a multiple of 8, each
// at most 65 535.
bool RasterGS8LFits(int64_t bytesPerRow, int64_t rows);

// GS v 0 bands of up to bandRows rows: 1D 76 30 00 xL xH yL yH and the rows, per band.
// Zero rows: an empty block (length 0). Null for B or a band's rows above 65 535.
unsigned char* BuildRasterGSv0(int bytesPerRow, int rows, const unsigned char* bits, int bandRows, size_t* length);

// GS 8 L storing the rows (rounded up to a multiple of 8 with blank rows) and GS 8 L
// printing them. Null when B x 8 or the rounded rows exceed 65 535.
unsigned char* BuildRasterGS8L(int bytesPerRow, int rows, const unsigned char* bits, size_t* length);

// One row coded as (value, count) pairs behind their byte count k, or raw behind 00.
// Returns the coded length n and writes n bytes to destination when it is not null.
int CompressRowRle(const unsigned char* row, int length, unsigned char* destination, int* codedLength);

// One 1F 28 50 nL nH command per row. Zero rows: an empty block. Null when a coded
// row is longer than 65 535 bytes.
unsigned char* BuildRasterRleRows(int bytesPerRow, int rows, const unsigned char* bits, size_t* length);

// One 1F 28 4A nL nH xL xH r command per band of up to bandRows (1-255) rows, each
// carrying a whole JBIG stream of its band at B x 8 dots. Null for no rows, B x 8 above
// 65 535 or a band whose stream + 3 exceeds 65 535 bytes.
unsigned char* BuildRasterJbigBands(int bytesPerRow, int rows, const unsigned char* bits, int bandRows,
                                    size_t* length);
