#pragma once
// Writes receipt (ESC/POS) commands through the transport it holds.
#include "vqprinter.h"

class VQPosPrinter : public VQPrinter {
public:
    using VQPrinter::VQPrinter;
};
