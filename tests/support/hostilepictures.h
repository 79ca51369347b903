#pragma once
// Picture files that must never print: small files that declare large pictures,
// bitmaps of unknown compressions or header kinds, truncated PNG and JPEG files,
// and formats the library does not read (one of which once never finished decoding).
#include "hexbytes.h"

#include <string>
#include <vector>

struct HostilePicture {
    std::string name;
    Bytes file;
};

std::vector<HostilePicture> HostilePictures();

// A good PNG and JPEG of width x height noise, for the rows above to be cut from and
// for checks that good files still print.
Bytes NoisePng(int width, int height);
Bytes NoiseJpeg(int width, int height);

// Fills memory the heap hands out next with a pattern, so that a decoder reading
// memory it never wrote sees garbage rather than the zeros of a new process.
void FillFreedHeap();
