#pragma once
// The one description of a printer port shared by the library and the settings
// tool: fixed size, no pointers, copied and compared byte by byte. A writer starts
// from an all-zero record and sets the type and that type's fields only, so two
// records of the same port compare equal.
#include "porttype.h"

#include <cstdint>
#include <type_traits>

struct VQIOPortConfiguration {
    static constexpr int kTextSize = 300;

    char description[kTextSize] = {};
    int32_t portType = 0;
    char comName[kTextSize] = {};
    int32_t comBaudrate = 0;
    int32_t comDataBits = 0;
    int32_t comParity = 0;
    int32_t comStopBits = 0;
    int32_t comFlowControl = 0;
    char netAddress[kTextSize] = {};
    int32_t netTcpPort = 0;
    int32_t netUdpPort = 0;
    char usbName[kTextSize] = {};
    char lptName[kTextSize] = {};
    char filePath[kTextSize] = {};
    char driverPrinterName[kTextSize] = {};
    char btSppAddress[kTextSize] = {};
    char btBleAddress[kTextSize] = {};

    // Back to all zero bytes.
    void Clear();
    bool IsType(PortType type) const { return portType == PortTypeValue(type); }

    // Stores at most 299 bytes of text and a NUL, the rest of the field zero (null
    // text stores an empty string). False when the text had to be cut, so that an
    // opener can refuse a name that does not fit instead of opening another one.
    static bool SetText(char (&field)[kTextSize], const char* text);

    bool operator==(const VQIOPortConfiguration& other) const;
    bool operator!=(const VQIOPortConfiguration& other) const { return !(*this == other); }
};

// Byte comparison and queued-signal copies rely on these.
static_assert(std::is_trivially_copyable<VQIOPortConfiguration>::value, "record must copy as bytes");
static_assert(std::has_unique_object_representations<VQIOPortConfiguration>::value,
              "record must have no padding bytes");
