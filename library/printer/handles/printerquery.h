#pragma once
// Questions to the printer whose answers come back through the handle's data ring
// (print results, real-time status, the parameter text), and the label position
// adjustment frame. Each takes a registry reference for its duration.
#include <cstdint>

// The parameter request 1F 28 70 00 00 and its zero-terminated reply text: 1 when
// the reply holds "SpeedLimit:" with a number above 0 (stored as printSpeedLimit).
int ReadPrinterParameters(void* handle);
// The number after "SpeedLimit:" in text (blanks, then an optional sign, then
// digits; saturated to the 32-bit range, 0 without digits). False when the key is
// not in the text.
bool ParseSpeedLimit(const char* text, int32_t* speed);

// 1 when the printer confirmed that everything written before the request has been
// printed, within timeoutMs; the road depends on whether the printer reports by itself.
int QueryPrintResult(void* handle, unsigned timeoutMs);
// The four real-time status bytes (DLE EOT 1 in the lowest byte), 0 on failure.
uint32_t QueryRealTimeStatus(void* handle, unsigned timeoutMs);
// DLE EOT n until a status byte comes ((byte & 0x13) == 0x12); that byte, or 0.
int WaitRealTimeStatusByte(void* handle, unsigned char n, unsigned timeoutMs);

// One position adjustment in dots: mm x dotsPerMm truncated toward zero, clamped to
// what a signed byte holds; NaN counts as 0.
int8_t LabelAdjustDots(double mm, uint8_t dotsPerMm);
// 1F 28 4C 04 00 53 tear print XOR(53, tear, print).
void BuildLabelAdjustFrame(int8_t tearDots, int8_t printDots, unsigned char out[9]);
