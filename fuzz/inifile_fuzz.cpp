// The library's ini reader on arbitrary files: a value read, written back under its
// own name and read again is the same value, and writing another key changes no
// value that was there. The input is a section name and a key name, each ended by a
// line feed, then the file.
#include "inifile.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <strings.h>
#include <system_error>
#include <unistd.h>

namespace {

std::string iniPath;

// The folder is removed when this process ends, however it ends (the time limit, an
// interrupt, a crash, a kill, none of which runs atexit handlers): a child waits on
// a pipe that only this process holds open and removes the folder when it closes.
void RemoveWhenDone(const std::string& folder)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        std::abort();
    const pid_t pid = fork();
    if (pid < 0)
        std::abort();
    if (pid == 0) {
        close(fds[1]);
        // A Ctrl-C reaches the whole process group: the child stays to clean up.
        signal(SIGINT, SIG_IGN);
        signal(SIGTERM, SIG_IGN);
        signal(SIGHUP, SIG_IGN);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd)
            dup2(null, fd);
        char byte;
        while (read(fds[0], &byte, 1) < 0 && errno == EINTR) {
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        _exit(0);
    }
    close(fds[0]);
}

struct Value {
    bool found = false;
    std::string text;
};

Value Read(const std::string& section, const std::string& key)
{
    static char out[1 << 16];
    Value v;
    v.found = IniReadString(iniPath.c_str(), section.c_str(), key.c_str(), "", out, sizeof out);
    v.text = out;
    return v;
}

bool Same(const Value& a, const Value& b) { return a.found == b.found && a.text == b.text; }

const char kProbe[] = "FuzzProbe";

} // namespace

// Before the fuzzer starts its threads, so the child is a copy of one thread.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/inifile_fuzz.XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    RemoveWhenDone(folder);
    iniPath = std::string(folder) + "/fuzz.ini";
    return 0;
}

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
        std::ofstream file(iniPath, std::ios::binary | std::ios::trunc);
        file << input.substr(second + 1);
    }
    const Value before = Read(section, key);
    // Another key in another section: nothing that was there changes.
    if (strcasecmp(section.c_str(), kProbe) != 0) {
        if (!IniWriteString(iniPath.c_str(), kProbe, kProbe, "1"))
            std::abort();
        if (!Same(Read(section, key), before) || Read(kProbe, kProbe).text != "1")
            std::abort();
    }
    // The value written back under its own name reads the same.
    if (before.found && IniWriteString(iniPath.c_str(), section.c_str(), key.c_str(), before.text.c_str())) {
        if (!Same(Read(section, key), before))
            std::abort();
    }
    return 0;
}
