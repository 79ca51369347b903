#pragma once
// Files the tool keeps for itself (settings, the key of sealed values): looked at
// before they are opened, so a link, FIFO or device in their place is never
// followed, opened or waited on.
#include <QByteArray>

#include <sys/stat.h>

enum class OwnFile { Opened, Missing, Link, NotRegular, OtherOwner, Unreadable };

// Opens path for reading when it is a regular file of this user's; then *fd (to be
// closed by the caller) and *st describe it. Otherwise nothing stays open.
OwnFile openOwnFile(const QByteArray& path, int* fd, struct stat* st);
