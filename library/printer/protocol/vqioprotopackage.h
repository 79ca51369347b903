#pragma once
// Protocol packages over a transport that the tool reads itself (no handle):
// it writes a package and reads the reply byte by byte from the transport.
// Unlike the handle's parser it insists on the expected command byte, checks the
// header XOR only when asked and never the data XOR.
#include "protopackage.h"
#include "vqioholder.h"

#include <cstdint>

class VQIOProtoPackage : public VQIOHolder {
public:
    VQIOProtoPackage() = default;
    explicit VQIOProtoPackage(VQIO* io) : VQIOHolder(io) {}

    // True when all 12 + n bytes were written within timeout ms.
    bool SendPackage(uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n, const unsigned char* data,
                     unsigned timeout);
    // Reads one package with the expected command; true when exactly 12 + n bytes
    // came and n fits the capacity. Data is stored only when both dataLength and
    // buffer are given.
    bool RecvPackage(uint8_t expectedCommand, uint16_t* subCommand, uint32_t* parameter, uint16_t* dataLength,
                     unsigned char* buffer, int capacity, unsigned timeout);
    // Drops header bytes up to the next position that can start a header with the
    // expected command; returns the new count.
    int ResyncHeader(uint8_t expectedCommand, unsigned char* header, int count);
    // Up to `tries` times: clear the read buffer, send, receive; true once a reply
    // with the request's sub-command and parameter came.
    bool SendPackageAndRecvResponseWithRetry(uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                                             const unsigned char* data, uint8_t expectedReplyCommand,
                                             uint16_t* replyLength, unsigned char* replyBuffer, int capacity,
                                             unsigned timeout, int tries);

    void SetHeaderCheck(bool on) { headerCheck = on; }
    bool HeaderCheck() const { return headerCheck; }

private:
    bool headerCheck = false;
};
