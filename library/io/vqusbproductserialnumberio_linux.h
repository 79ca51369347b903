#pragma once
// Finds the printer by walking the USB devices: first the record whose
// "product\serial[,MI:nn]" equals the name, else the first whose non-empty product
// string is followed in the name by the backslash. An absolute device path given
// as the name opens that device when no record matches.
#include "asyncfileiobase_linux.h"
#include "vqusbproductserialnumberio.h"

class VQUsbProductSerialNumberIO_linux : public AsyncFileIOBase_linux, public VQUsbProductSerialNumberIO {
public:
    using VQUsbProductSerialNumberIO::Open;

    VQUsbProductSerialNumberIO_linux() = default;
    ~VQUsbProductSerialNumberIO_linux() override;
    bool BaseOpen(const char* name) override;
};
