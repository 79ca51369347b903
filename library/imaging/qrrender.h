#pragma once
// QR codes drawn from a text (one 8-bit byte-mode segment) with libqrencode, without a
// quiet zone. Version 0 takes the smallest that holds the text, 1 to 40 exactly that
// version; level 0 to 3 is L, M, Q, H. A null or empty text, a version outside 0-40, a
// level outside 0-3, more than 2953 bytes, or a text that does not fit the version
// asked fails. Plain functions: nothing outlives the call, any thread may call them.
#include <cstddef>
#include <cstdint>

// The symbol width in modules; 0 when the text cannot be encoded.
int MeasureQrWidth(const char* text, int version, int level);

// Draws size × size grey bytes (0 dark, 255 light), size = symbol width × moduleSize;
// true when drawn, *width and *height (either may be null) then get size. False, with
// nothing written, when encoding fails, moduleSize < 1, size × size exceeds INT_MAX or
// the capacity, or there is no destination.
bool RenderQrGray(const char* text, int version, int level, int moduleSize, unsigned char* destination,
                  size_t capacity, int* width, int* height);

// Draws one 32-bit value per module, width × width of them (dark where the module is
// set, else light, copied as given); true when drawn, *width and *height (either may be
// null) get the symbol width. False, with nothing written, when encoding fails, the
// capacity is below width × width × 4 bytes or there is no destination.
bool RenderQrRGBA(const char* text, int version, int level, uint32_t light, uint32_t dark, uint32_t* destination,
                  size_t capacity, int* width, int* height);

// A zero-filled heap copy of the text for free(); null for null or when out of memory.
char* DuplicateString(const char* text);
