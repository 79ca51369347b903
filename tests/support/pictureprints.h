#pragma once
// What the stored-logo download of a picture's bytes sends.
#include "hexbytes.h"

#include <string>

// The download of the picture as the one stored logo, on a memory port: "1: " or "0: "
// (its result), then the bytes written in hex.
std::string StoredLogoSent(const Bytes& file);
