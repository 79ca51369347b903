#pragma once
// Parallel ports: "/dev/" + name ("lp0"; a name starting with "/" is used as is),
// opened exclusively and written only.
#include "asyncfileiobase_linux.h"
#include "vqlptio.h"

class VQLptIO_linux : public AsyncFileIOBase_linux, public VQLptIO {
public:
    VQLptIO_linux() = default;
    ~VQLptIO_linux() override;
    // False when the port cannot be opened or is not a device.
    bool BaseOpen(const char* name) override;
};
