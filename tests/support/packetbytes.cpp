/*
 * Builds byte strings for tests: joined parts, text, protocol frames through BuildProtoPackage,
 * and status packets whose eighth byte is the StatusPacketCheck of the first seven.
 */
#include "packetbytes.h"

#include "protopackage.h"
#include "statuspacket.h"

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes ProtoBytes(uint8_t command, uint16_t subCommand, uint32_t parameter, const Bytes& data)
{
    ProtoPackage p;
    p.command = command;
    p.subCommand = subCommand;
    p.parameter = parameter;
    p.data = data;
    return BuildProtoPackage(p);
}

Bytes StatusBytes(const std::string& first7)
{
    Bytes b = HexBytes(first7);
    // Short hex is padded with zero bytes and longer hex is cut, so the check always covers
    // exactly seven bytes.
    b.resize(7);
    b.push_back(StatusPacketCheck(b.data()));
    return b;
}
