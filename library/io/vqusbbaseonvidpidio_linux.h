#pragma once
// Opens the usblp node that FindUsbPrinterPath gives for the ids.
#include "asyncfileiobase_linux.h"
#include "vqusbbaseonvidpidio.h"

class VQUsbBaseOnVidPidIO_linux : public AsyncFileIOBase_linux, public VQUsbBaseOnVidPidIO {
public:
    using VQUsbBaseOnVidPidIO::Open;

    VQUsbBaseOnVidPidIO_linux() = default;
    ~VQUsbBaseOnVidPidIO_linux() override;
    bool Open(int vendorId, int productId, int interfaceNumber) override;
};
