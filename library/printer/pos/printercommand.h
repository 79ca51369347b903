#pragma once
// How the receipt and label command objects write: each command complete, in one
// write, with the object's write timeout (a negative timeout counts as 0). True
// only when the transport took the whole length; nothing is retried.
#include "framebuilder.h"
#include "vqprinter.h"

#include <cstddef>

unsigned CommandTimeout(const VQPrinter& printer);
// A command that cannot be built: a failed frame, which SendCommand never writes.
CommandFrame RefusedCommand();
// A failed frame writes nothing.
bool SendCommand(VQPrinter& printer, const CommandFrame& frame);
// Bytes held by the caller, written without a copy; false (nothing written) for
// null data or a length one write cannot carry.
bool SendCommand(VQPrinter& printer, const unsigned char* data, size_t length);
