/*
 * Wraps the library's checked whole-file reader for pages. It maps the reader's results onto
 * FileReadResult, copies the bytes into a QByteArray, and fills a line edit from an open-file
 * dialog.
 */
#include "pagefiles.h"

#include "pagedialogs.h"
#include "wholefile.h"

#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <climits>
#include <vector>

const char* const kFirmwareFileFilter = "(*.bin *.BIN)";
const char* const kFontFileFilter = "font file(*.ttf *.ttc *.otf *.TTF *.TTC *.OTF)";
const char* const kImageFileFilter = "Image Files(*.bmp *.png *.jpg *.BMP *.PNG *.JPG)";
const char* const kCrtFileFilter = "crt file(*.crt *.CRT);;All File(*)";
const char* const kKeyFileFilter = "key file(*.key *.KEY);;All File(*)";

FileReadResult readWholeFile(const QString& path, qint64 maxBytes, QByteArray* bytes)
{
    bytes->clear();
    if (path.isEmpty())
        return FileReadResult::Unreadable;
    // A negative limit is refused before the file is touched.
    if (maxBytes < 0)
        return FileReadResult::TooLarge;
    // A QByteArray holds less than 2 GiB.
    const size_t limit = size_t(std::min<qint64>(maxBytes, qint64(INT_MAX) - 1));
    std::vector<unsigned char> data;
    switch (ReadWholeFileChecked(QFile::encodeName(path).constData(), limit, &data)) {
    case WholeFileRead::Ok:
        break;
    case WholeFileRead::Empty:
        return FileReadResult::Empty;
    case WholeFileRead::TooLarge:
        return FileReadResult::TooLarge;
    case WholeFileRead::Unreadable:
        return FileReadResult::Unreadable;
    }
    *bytes = QByteArray(reinterpret_cast<const char*>(data.data()), int(data.size()));
    return FileReadResult::Ok;
}

void chooseFileInto(QWidget* page, QLineEdit* edit, const QString& filter, const QString& caption)
{
    // The dialog starts at whatever path the edit holds now.
    const QString path = choosePageOpenFile(page, caption, edit->text(), filter);
    if (!path.isEmpty())
        edit->setText(path);
}
