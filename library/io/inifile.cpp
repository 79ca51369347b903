/*
 * Reads and rewrites small ini files. Readers open the file without following links, read at most
 * 1 MiB and scan it line by line for the section and key. Writers hold an exclusive flock on a
 * separate ".lock" file while they read the content, rebuild it with Rewrite, write it to a synced
 * temporary file and rename that over the original. Lines are split on LF, and a trailing CR is
 * stripped only for parsing, so untouched lines keep their endings.
 */
#include "inifile.h"

#include "tempfolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Only spaces and tabs are trimmed; a line made only of blanks gives an empty string.
std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// ASCII-only case folding: "Printer" equals "PRINTER", but every byte outside A–Z must match
// exactly.
bool SameName(const std::string& a, const char* b)
{
    size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The lines without their line feeds, as they are in the file.
std::vector<std::string> SplitLines(const std::string& content)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    // A final line feed produces no empty last line: "a\nb\n" gives two lines and "a\n\nb" gives
    // three.
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string::npos)
            end = content.size();
        lines.push_back(content.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// A line as it is read: without the carriage return of a CR LF ending.
std::string Unterminated(const std::string& line)
{
    return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

// A "[name]" line: the trimmed name.
bool SectionOf(const std::string& line, std::string* name)
{
    std::string t = Trim(line);
    // Text after the closing bracket is ignored, so "[net] ; x" names the section "net".
    if (t.size() < 2 || t.front() != '[')
        return false;
    size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    *name = Trim(t.substr(1, close - 1));
    return true;
}

// A "key=value" line: the trimmed key and value.
bool EntryOf(const std::string& line, std::string* key, std::string* value)
{
    std::string t = Trim(line);
    // Comment lines and section lines are never entries, and a key that is empty after trimming
    // makes the line no entry.
    if (t.empty() || t[0] == ';' || t[0] == '[')
        return false;
    size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    *key = Trim(t.substr(0, eq));
    // A value reaches the caller as a C string: up to a NUL, trimmed after the cut
    // so that it reads the same once it is written back.
    if (value)
        *value = Trim(t.substr(eq + 1, t.find('\0', eq + 1) - (eq + 1)));
    return !key->empty();
}

bool ReadAll(int fd, std::string* content)
{
    content->clear();
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        content->append(buffer, size_t(n));
        // More than 1 MiB fails the read, so the reader falls back to the default and the writer
        // refuses instead of using partial content.
        if (content->size() > (1u << 20))
            return false;  // not an ini file of ours
    }
}

bool WriteAll(int fd, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool ValidName(const char* name, bool section)
{
    if (!name || !*name || name[0] == '[' || name[0] == ';')
        return false;
    if (std::strpbrk(name, section ? "\r\n=]" : "\r\n="))
        return false;
    // Names are compared trimmed; blanks around them could never be found again.
    return Trim(name) == name;
}

// Writers serialise on a lock file next to the ini: the ini itself is replaced by
// every rewrite, so a lock on it would not outlive the rename.
int LockWriters(const char* path)
{
    const std::string lockPath = std::string(path) + ".lock";
    // O_NONBLOCK affects only the open. The flock below has no LOCK_NB, so it waits for the writer
    // that holds the lock.
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    int rc;
    do {
        rc = flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string Rewrite(const std::string& content, const char* section, const char* key, const char* value)
{
    std::vector<std::string> lines = SplitLines(content);
    std::string out;
    bool inSection = false, sectionSeen = false, done = false;
    // A null value writes nothing but still marks the key as handled, which turns the rewrite into
    // a removal.
    auto emitEntry = [&]() {
        if (value) {
            out += key;
            out += '=';
            out += value;
            out += '\n';
        }
        done = true;
    };
    // Lines go out as they came in, so that no other value reads differently.
    for (const std::string& line : lines) {
        std::string name, k;
        if (SectionOf(Unterminated(line), &name)) {
            // When the target section ends without the key, the new entry goes at the end of that
            // section, before the next header.
            if (inSection && !done)
                emitEntry();
            // A section that appears again later is searched again; done keeps a second entry from
            // being written.
            inSection = SameName(name, section);
            sectionSeen = sectionSeen || inSection;
        } else if (inSection && EntryOf(Unterminated(line), &k, nullptr) && SameName(k, key)) {
            // The first match is replaced, later duplicates dropped.
            if (!done)
                emitEntry();
            continue;
        }
        // Unchanged lines keep their CR and are rejoined with LF, so a file without a final LF
        // gains one.
        out += line;
        out += '\n';
    }
    // Example: writing "port" into a missing section "net" appends "[net]\nport=value\n" at the
    // end of the file.
    if (!done && value) {
        if (!sectionSeen) {
            out += '[';
            out += section;
            out += "]\n";
        }
        emitEntry();
    }
    return out;
}

} // namespace

bool IniReadString(const char* path, const char* section, const char* key, const char* defaultValue, char* out,
                   size_t outSize)
{
    if (!out || outSize == 0)
        return false;
    // A text that does not fit leaves out empty and reports false, so out always holds a
    // terminated string.
    auto give = [&](const std::string& text, bool found) {
        if (text.size() < outSize) {
            std::memcpy(out, text.c_str(), text.size() + 1);
            return found;
        }
        out[0] = '\0';
        return false;
    };
    const std::string fallback = defaultValue ? defaultValue : "";
    if (!path || !section || !key)
        return give(fallback, false);
    // O_NOFOLLOW makes a link at path fail to open, and the fstat check rejects anything but a
    // regular file, such as a FIFO.
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return give(fallback, false);
    std::string content;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, &content);
    close(fd);
    if (!ok)
        return give(fallback, false);
    bool inSection = false;
    // The first match in file order wins, the same entry that Rewrite replaces and keeps. A value
    // too long for out gives the default instead.
    for (const std::string& raw : SplitLines(content)) {
        const std::string line = Unterminated(raw);
        std::string name, k, v;
        if (SectionOf(line, &name))
            inSection = SameName(name, section);
        else if (inSection && EntryOf(line, &k, &v) && SameName(k, key))
            return v.size() < outSize ? give(v, true) : give(fallback, false);
    }
    return give(fallback, false);
}

bool IniWriteString(const char* path, const char* section, const char* key, const char* value)
{
    if (!path || !*path || !ValidName(section, true) || !ValidName(key, false))
        return false;
    if (value && std::strpbrk(value, "\r\n"))
        return false;
    int lock = LockWriters(path);
    if (lock < 0)
        return false;
    std::string content;
    bool ok = true;
    // A missing file counts as empty content and is created by the rename below. Any other open
    // error, a non-regular file or a failed read leaves the file untouched.
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
        struct stat st {};
        ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadAll(fd, &content);
        close(fd);
    } else if (errno != ENOENT) {
        ok = false;
    }
    if (ok) {
        const std::string updated = Rewrite(content, section, key, value);
        // mkostemp fills in the six X characters and creates the file next to path, so the rename
        // stays within one file system.
        std::string temp = std::string(path) + ".XXXXXX";
        std::vector<char> name(temp.begin(), temp.end());
        name.push_back('\0');
        int tfd = mkostemp(name.data(), O_CLOEXEC);
        ok = tfd >= 0;
        if (ok) {
            // Synced before the rename, so the new name never points at content that has not
            // reached the disk.
            ok = fchmod(tfd, 0600) == 0 && WriteAll(tfd, updated) && fsync(tfd) == 0;
            // close is called even after a failed write, and its own failure also fails the write.
            ok = close(tfd) == 0 && ok;
            ok = ok && rename(name.data(), path) == 0;
            if (!ok)
                unlink(name.data());
        }
    }
    // The lock is released only after the rename, so the next writer reads the new content.
    close(lock);
    return ok;
}

bool GetLibraryIniPath(std::string* path)
{
    char folder[260];
    if (!GetTempFolderPath("quillomat", folder, int(sizeof folder)))
        return false;
    std::string ini = std::string(folder) + "/quillomat.ini";
    if (!EnsureFileExists(ini.c_str()))
        return false;
    if (path)
        *path = ini;
    return true;
}
