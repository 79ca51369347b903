#pragma once
// Files that pages read whole (firmware, fonts, pictures, certificates) and the
// file choices that fill them in.
#include <QByteArray>
#include <QString>

class QLineEdit;
class QWidget;

enum class FileReadResult {
    Ok,
    Unreadable, // missing, not a regular file, or fewer bytes than its size
    Empty,
    TooLarge,   // more than the caller's limit
};

// The largest file a page sends whole (firmware, fonts): the library's firmware update limit.
constexpr qint64 kMaxPageFileBytes = qint64(64) << 20;

// Reads a regular file whole into bytes: its size, checked on the opened file, at most maxBytes. A FIFO,
// device or directory is refused on the opened file without a read, so a typed
// "/dev/zero" or a FIFO never blocks the window. Shows no message; bytes is
// cleared unless the result is Ok.
FileReadResult readWholeFile(const QString& path, qint64 maxBytes, QByteArray* bytes);

// The file filters as Qt reads them on Linux: blank-separated patterns, each with
// its upper-case twin, since matching is case-sensitive here.
extern const char* const kFirmwareFileFilter;
extern const char* const kFontFileFilter;
extern const char* const kImageFileFilter;
extern const char* const kCrtFileFilter;
extern const char* const kKeyFileFilter;

// A file dialog starting at the edit's text; a chosen path replaces it, a cancel keeps it.
void chooseFileInto(QWidget* page, QLineEdit* edit, const QString& filter,
                    const QString& caption = QStringLiteral("Select File"));
