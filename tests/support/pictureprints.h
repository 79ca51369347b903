#pragma once
// What the printing roads send for a picture file: the file written where a road by
// path reads it, and the stored-logo download of its bytes.
#include "hexbytes.h"

#include <string>

void WritePicture(const std::string& path, const Bytes& file);
// The download of the picture as the one stored logo, on a memory port: "1: " or "0: "
// (its result), then the bytes written in hex.
std::string StoredLogoSent(const Bytes& file);
