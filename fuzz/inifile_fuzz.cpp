// The library's ini reader on arbitrary files: a value read, written back under its
// own name and read again is the same value, and writing another key changes no
// value that was there. The input is a section name and a key name, each ended by a
// line feed, then the file.
#include "inifile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <strings.h>
#include <unistd.h>

namespace {

const std::string& IniPath()
{
    static const std::string path = [] {
        char folder[] = "/tmp/inifile_fuzz.XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        return std::string(folder) + "/fuzz.ini";
    }();
    return path;
}

struct Value {
    bool found = false;
    std::string text;
};

Value Read(const std::string& section, const std::string& key)
{
    static char out[1 << 16];
    Value v;
    v.found = IniReadString(IniPath().c_str(), section.c_str(), key.c_str(), "", out, sizeof out);
    v.text = out;
    return v;
}

bool Same(const Value& a, const Value& b) { return a.found == b.found && a.text == b.text; }

const char kProbe[] = "FuzzProbe";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\n');
    const size_t second = first == std::string::npos ? first : input.find('\n', first + 1);
    if (second == std::string::npos)
        return 0;
    // Names end at a NUL as the C interface reads them.
    const std::string section = input.substr(0, first).c_str();
    const std::string key = input.substr(first + 1, second - first - 1).c_str();
    {
        std::ofstream file(IniPath(), std::ios::binary | std::ios::trunc);
        file << input.substr(second + 1);
    }
    const Value before = Read(section, key);
    // Another key in another section: nothing that was there changes.
    if (strcasecmp(section.c_str(), kProbe) != 0) {
        if (!IniWriteString(IniPath().c_str(), kProbe, kProbe, "1"))
            std::abort();
        if (!Same(Read(section, key), before) || Read(kProbe, kProbe).text != "1")
            std::abort();
    }
    // The value written back under its own name reads the same.
    if (before.found && IniWriteString(IniPath().c_str(), section.c_str(), key.c_str(), before.text.c_str())) {
        if (!Same(Read(section, key), before))
            std::abort();
    }
    return 0;
}
