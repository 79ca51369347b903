#pragma once
// One bit per transport kind; a port record holds exactly one of them, or 0.
#include <cstdint>

enum class PortType : int32_t {
    COM = 0x1,
    NET = 0x2,
    USB = 0x4,
    LPT = 0x8,
    UDP = 0x10,
    DRIVER = 0x40,
    FILE = 0x80,
    MEMORYBUFFER = 0x100,
    BTSPP = 0x200,
    BTBLE = 0x800,
    BTBLE_PROTOV2 = 0x4000,
    BTBLE_PROTOV3 = 0x8000,
    BTBLE_PROTOVA = 0x10000,
    HEXCMDGENERATOR = 0x20000,
    BTBLE_PROTOV4 = 0x40000,
};

constexpr int32_t PortTypeValue(PortType type) { return static_cast<int32_t>(type); }
