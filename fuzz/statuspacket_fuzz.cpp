// Every byte the status parser sees comes out exactly once, in order: released as
// data, inside a packet (which checks), or still held at the end. A run that
// ReleaseStatusRun takes is what byte-wise parsing would release byte for byte.
#include "statuspacket.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StatusPacketParser parser;
    std::vector<uint8_t> rebuilt;
    PrinterStatusBlock block;
    for (size_t i = 0; i < size; ++i) {
        StatusPacketParser runParser = parser;
        int run = ReleaseStatusRun(runParser, data + i, int(size - i));
        if (run < 0 || size_t(run) > size - i)
            std::abort();
        for (int k = 0; k < run; ++k) {
            StatusPacket p;
            unsigned char released[kStatusPacketSize];
            int n = -1;
            if (ParseStatusPacket(parser, data[i + size_t(k)], &p, released, &n) || n != 1 ||
                released[0] != data[i + size_t(k)])
                std::abort();
            rebuilt.push_back(released[0]);
        }
        if (run > 0) {
            if (parser.count != runParser.count)
                std::abort();
            i += size_t(run) - 1;
            continue;
        }
        StatusPacket p;
        unsigned char released[kStatusPacketSize];
        int n = -1;
        bool complete = ParseStatusPacket(parser, data[i], &p, released, &n);
        if (n < 0 || n > kStatusPacketSize || parser.count < 0 || parser.count > kStatusPacketSize)
            std::abort();
        rebuilt.insert(rebuilt.end(), released, released + n);
        if (complete) {
            if (n != 0 || p.bytes[0] != kStatusPacketStart || p.bytes[6] > 9 ||
                StatusPacketCheck(p.bytes) != p.bytes[7])
                std::abort();
            rebuilt.insert(rebuilt.end(), p.bytes, p.bytes + kStatusPacketSize);
            ApplyStatusPacket(block, p, i);
        }
    }
    rebuilt.insert(rebuilt.end(), parser.buffer, parser.buffer + parser.count);
    if (rebuilt.size() != size || (size && !std::equal(rebuilt.begin(), rebuilt.end(), data)))
        std::abort();
    return 0;
}
