#include "pagefiles.h"

#include "pagedialogs.h"

#include <QFile>
#include <QLineEdit>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return FileReadResult::Unreadable;
    struct stat st {};
    FileReadResult result = FileReadResult::Ok;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        result = FileReadResult::Unreadable;
    else if (maxBytes < 0 || st.st_size > maxBytes || st.st_size >= qint64(INT_MAX))
        result = FileReadResult::TooLarge;
    else if (st.st_size == 0)
        result = FileReadResult::Empty;
    if (result != FileReadResult::Ok) {
        ::close(fd);
        return result;
    }
    // A file that grows while it is read still stops one byte past the limit.
    QByteArray data(int(st.st_size) + 1, Qt::Uninitialized);
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd, data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return FileReadResult::Unreadable;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    if (done > st.st_size)
        return done > maxBytes ? FileReadResult::TooLarge : FileReadResult::Unreadable;
    if (done != st.st_size)
        return FileReadResult::Unreadable;
    data.truncate(int(done));
    *bytes = data;
    return FileReadResult::Ok;
}

void chooseFileInto(QWidget* page, QLineEdit* edit, const QString& filter, const QString& caption)
{
    const QString path = choosePageOpenFile(page, caption, edit->text(), filter);
    if (!path.isEmpty())
        edit->setText(path);
}
