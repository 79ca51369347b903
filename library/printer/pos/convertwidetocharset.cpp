#include "convertwidetocharset.h"

#include "debugoutput.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Wide text is char16_t in the byte order of this machine. Plain "UTF-16" would
// swallow a leading U+FEFF as a byte-order mark.
constexpr const char* kSourceName = "UTF-16LE";

struct IconvCloser {
    iconv_t descriptor;
    ~IconvCloser() { iconv_close(descriptor); }
};

struct FreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

} // namespace

char* ConvertWideToCharset(const WChar* text, const char* encodingName)
{
    if (!text || !encodingName)
        return nullptr;
    iconv_t descriptor = iconv_open(encodingName, kSourceName);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    IconvCloser closer{descriptor};

    const size_t units = WideLength(text);
    // Four bytes a code unit is the most any of the encodings needs, so one call
    // converts valid text whole.
    if (units > (SIZE_MAX - 4) / 4)
        return nullptr;
    const size_t capacity = 4 * units + 4;
    std::unique_ptr<char, FreeDeleter> buffer(static_cast<char*>(std::calloc(capacity, 1)));
    if (!buffer)
        return nullptr;

    char* in = const_cast<char*>(reinterpret_cast<const char*>(text));
    size_t inLeft = 2 * units;
    char* out = buffer.get();
    size_t outLeft = capacity;
    if (iconv(descriptor, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
        const int error = errno;
        DebugOutputFormat("iconv failed to convert str from %s to %s. errno %d\r\n", kSourceName, encodingName,
                          error);
        return nullptr;
    }
    if (inLeft != 0) {
        DebugOutputFormat("iconv incomplete convert str from %s to %s. srcbyteslen:%d inbytesleft: %d", kSourceName,
                          encodingName, int(2 * units), int(inLeft));
        return nullptr;
    }
    const size_t length = std::strlen(buffer.get());
    auto* result = static_cast<char*>(std::malloc(length + 1));
    if (!result)
        return nullptr;
    std::memcpy(result, buffer.get(), length + 1);
    return result;
}
