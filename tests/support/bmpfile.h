#pragma once
// Small 24-bit bitmap files for picture tests.
#include "hexbytes.h"

#include <functional>

// A width x height 24-bit bitmap file, white except where black(x, y) says.
Bytes Bmp(int width, int height, const std::function<bool(int, int)>& black);
