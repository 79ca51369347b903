// A package the parser completes is exactly the frame that the last bytes fed
// form: rebuilding it from its fields gives those bytes back. A run that
// FeedProtoRun takes leaves the parser as byte-wise parsing does, completing
// nothing. The first input byte picks the check flags.
#include "protopackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ProtoPackageParser parser;
    parser.headerCheck = data[0] & 1;
    parser.dataCheck = data[0] & 2;
    ProtoPackageParser runParser;
    for (size_t i = 1; i < size; ++i) {
        runParser.headerCount = parser.headerCount;
        std::memcpy(runParser.header, parser.header, sizeof parser.header);
        runParser.dataCount = parser.dataCount;
        runParser.data = parser.data;
        int run = FeedProtoRun(runParser, data + i, int(size - i));
        if (run < 0 || size_t(run) > size - i)
            std::abort();
        for (int k = 0; k < run; ++k)
            if (ParseProtoPackage(parser, data[i + size_t(k)]))
                std::abort();
        if (run > 0) {
            if (runParser.headerCount != parser.headerCount ||
                std::memcmp(runParser.header, parser.header, sizeof parser.header) != 0 ||
                runParser.dataCount != parser.dataCount ||
                (parser.dataCount > 0 &&
                 std::memcmp(runParser.data.data(), parser.data.data(), size_t(parser.dataCount)) != 0))
                std::abort();
            i += size_t(run) - 1;
            continue;
        }
        if (!ParseProtoPackage(parser, data[i])) {
            if (parser.headerCount < 0 || parser.headerCount > kProtoHeaderSize || parser.dataCount < 0 ||
                parser.dataCount > int(kProtoMaxData))
                std::abort();
            continue;
        }
        size_t n = parser.DataLength();
        if (size_t(parser.dataCount) != n || i + 1 < kProtoHeaderSize + n)
            std::abort();
        const uint8_t* frame = data + i + 1 - (kProtoHeaderSize + n);
        std::vector<unsigned char> built(kProtoHeaderSize + n);
        BuildProtoPackage(parser.Command(), parser.SubCommand(), parser.Parameter(), uint16_t(n), parser.data.data(),
                          built.data());
        if (!parser.headerCheck)
            built[10] = frame[10];
        // An empty package completes with its header: its data check is not read.
        if (!parser.dataCheck || n == 0)
            built[11] = frame[11];
        // Header bytes are always consecutive input bytes, even after a resync.
        if (std::memcmp(parser.header, frame, kProtoHeaderSize) != 0 ||
            std::memcmp(built.data(), frame, built.size()) != 0)
            std::abort();
        ReceivedPackage r = ReceivedPackage::FromParser(parser);
        if (r.DataLength() != int32_t(n))
            std::abort();
        parser.Reset();
    }
    return 0;
}
