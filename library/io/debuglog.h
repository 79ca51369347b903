#pragma once
// Debug log files of the device transports: one file per transport, one time-stamped
// line per text, appended by several threads and processes at once (each line is
// written whole under an exclusive flock on the file).
#include <cstdarg>
#include <cstddef>
#include <string>

// Longest directory, and longest directory + "/" + file name, that a log line goes
// to; longer ones are ignored (never cut to a prefix).
constexpr size_t kLogDirMax = 260;
constexpr size_t kLogPathMax = 260;
// A line (time stamp, prefix, text and suffix) holds at most this many bytes.
constexpr size_t kLogLineMax = 1023;

// The library-wide directory for the USB ports opened afterwards (null clears it;
// one longer than 4095 characters is ignored).
void SetDebugLogDirectory(const char* directory);
// True and the directory when one is set.
bool GetDebugLogDirectory(std::string* directory);

// "log-YYYYMMDD-hhmmssmmm.txt" from the local time now.
std::string MakeLogFileName();

// Creates the directory chain, then appends "YYYY-MM-DD hh:mm:ss mmm " + prefix +
// the formatted text + suffix (cut at 1023 bytes) to directory/fileName. True when
// the whole line was written. Nothing is written into a directory that is a link,
// not ours, or writable by group or others (reported once on the debug output).
bool WriteLogLine(const char* directory, const char* fileName, const char* prefix, const char* suffix,
                  const char* format, ...) __attribute__((format(printf, 5, 6)));
bool WriteLogLineV(const char* directory, const char* fileName, const char* prefix, const char* suffix,
                   const char* format, va_list args);

// Appends text to the file at path (created 0644 with O_EXCL when missing) under an
// exclusive flock, never through a link. False for a missing or empty path or text,
// a path that is not a regular file owned by us, or when not every byte was written.
bool AppendToLogFile(const char* path, const char* text);

// Creates every missing directory of path, the last component included (mode 0755
// before the umask); stops at the first one that cannot be made. A path longer than
// 259 characters is ignored.
void CreateDirectoryChain(const char* path);
