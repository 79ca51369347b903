/*
 * Opens one of the tool's own files only after lstat shows a regular file. It then opens with
 * O_NOFOLLOW and O_NONBLOCK and checks again with fstat, so a name swapped between the two looks
 * cannot hand back a link, FIFO, device or another user's file.
 */
#include "ownfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

OwnFile openOwnFile(const QByteArray& path, int* fd, struct stat* st)
{
    *fd = -1;
    if (::lstat(path.constData(), st) != 0)
        return errno == ENOENT ? OwnFile::Missing : OwnFile::Unreadable;
    if (S_ISLNK(st->st_mode))
        return OwnFile::Link;
    if (!S_ISREG(st->st_mode))
        return OwnFile::NotRegular;
    const int opened = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        if (errno == ENOENT)
            return OwnFile::Missing;
        return errno == ELOOP ? OwnFile::Link : OwnFile::Unreadable;
    }
    // Looked at again through the descriptor: the name may have been replaced meanwhile.
    OwnFile result = OwnFile::Opened;
    if (::fstat(opened, st) != 0)
        result = OwnFile::Unreadable;
    else if (!S_ISREG(st->st_mode))
        result = OwnFile::NotRegular;
    else if (st->st_uid != ::geteuid())
        result = OwnFile::OtherOwner;
    if (result == OwnFile::Opened)
        *fd = opened;
    else
        ::close(opened);
    return result;
}
