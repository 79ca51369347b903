#pragma once
// The usblp node of the first USB printer interface (in walk order) whose device has
// the low 16 bits of vendorId and productId and, when interfaceNumber is 0 or more,
// is composite with that interface number (a single-interface device carries no
// interface number in its name). The path is copied into out (outSize bytes with
// the zero); a path that does not fit is passed over. False when none matches.
#include <cstddef>

bool FindUsbPrinterPath(int vendorId, int productId, int interfaceNumber, char* out, size_t outSize);
