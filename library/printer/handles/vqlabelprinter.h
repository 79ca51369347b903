#pragma once
// Writes label-mode commands through the transport it holds.
#include "vqprinter.h"

class VQLabelPrinter : public VQPrinter {
public:
    using VQPrinter::VQPrinter;
};
