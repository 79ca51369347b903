#pragma once
// The library's per-user folder under the temporary directory ($XDG_RUNTIME_DIR,
// else $TMPDIR, else /tmp), where the ini file lives.
#include <string>

// Creates <temp>/<folderName> with mode 0700 when missing and copies its path into
// out. True only when it is a real directory (not a link) owned by this user and
// not writable by group or others, and the path fits into out; otherwise false and
// the folder must not be used.
bool GetTempFolderPath(const char* folderName, char* out, int outSize);

// Creates the file with mode 0600 when missing, without following a link. True when
// a regular file is there and can be opened for reading and writing.
bool EnsureFileExists(const char* path);

// Test seam: the temporary directory to use instead of the environment's ("" = none).
void SetTempDirectoryForTest(const std::string& directory);
