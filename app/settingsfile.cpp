#include "settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

const char kSettingsOrganization[] = "org.tessellan";
const char kSettingsApplication[] = "config_tessellan_zh_cn.h";

namespace {

QString testFolder;

bool writableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

SettingsFileState checkFolder(const QString& folder, bool makeFolder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            return SettingsFileState::FolderNotMade;
        if (!makeFolder)
            return SettingsFileState::Usable;
        if (!QDir().mkpath(QFileInfo(folder).absolutePath()) ||
            (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) || ::lstat(path.constData(), &st) != 0)
            return SettingsFileState::FolderNotMade;
    }
    if (S_ISLNK(st.st_mode))
        return SettingsFileState::FolderLink;
    if (!S_ISDIR(st.st_mode))
        return SettingsFileState::FolderNotFolder;
    if (st.st_uid != ::geteuid())
        return SettingsFileState::FolderOtherOwner;
    if (writableByOthers(st))
        return SettingsFileState::FolderOpenToOthers;
    return SettingsFileState::Usable;
}

} // namespace

QString settingsFilePath()
{
    QString base = testFolder;
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + '/' + QLatin1String(kSettingsOrganization) + '/' + QLatin1String(kSettingsApplication) +
           QStringLiteral(".conf");
}

SettingsFileState checkSettingsFile(const QString& path, bool makeFolder)
{
    const SettingsFileState folder = checkFolder(QFileInfo(path).absolutePath(), makeFolder);
    if (folder != SettingsFileState::Usable)
        return folder;
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: a FIFO or device is never opened at all.
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? SettingsFileState::Usable : SettingsFileState::FileUnreadable;
    if (S_ISLNK(st.st_mode))
        return SettingsFileState::FileLink;
    if (!S_ISREG(st.st_mode))
        return SettingsFileState::FileNotRegular;
    // A file we cannot read would be replaced by defaults at close.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? SettingsFileState::FileLink : SettingsFileState::FileUnreadable;
    SettingsFileState state = SettingsFileState::Usable;
    if (::fstat(fd, &st) != 0)
        state = SettingsFileState::FileUnreadable;
    else if (!S_ISREG(st.st_mode))
        state = SettingsFileState::FileNotRegular;
    else if (st.st_uid != ::geteuid())
        state = SettingsFileState::FileOtherOwner;
    ::close(fd);
    return state;
}

void setSettingsFolderForTest(const QString& folder) { testFolder = folder; }
