/*
 * Decides where the settings file lives and whether it may be used. settingsFilePath builds the
 * path from a test folder or the user's config location. checkSettingsFile first checks the folder
 * with lstat, making it with mode 0700 when asked, then the file itself through openOwnFile, and
 * maps each outcome to a SettingsFileState. The folder rules are checked in order and the first
 * failure is returned: link, not a folder, other owner, writable by group or others. testFolder is
 * shared state, set only by setSettingsFolderForTest.
 */
#include "settingsfile.h"

#include "ownfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

const char kSettingsOrganization[] = "org.tessellan";
const char kSettingsApplication[] = "config_tessellan_zh_cn.h";

namespace {

// Empty means the user's config folder is used.
QString testFolder;

// For example, mode 0755 has neither write bit and gives false; mode 0775 has S_IWGRP and gives
// true.
bool writableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

SettingsFileState checkFolder(const QString& folder, bool makeFolder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    // lstat, not stat, so a link to a folder is seen as a link and refused below rather than
    // followed.
    if (::lstat(path.constData(), &st) != 0) {
        if (errno != ENOENT)
            return SettingsFileState::FolderNotMade;
        // A missing folder that need not be made is usable: reading simply finds no file.
        if (!makeFolder)
            return SettingsFileState::Usable;
        // mkpath makes the parent chain, mkdir makes the last folder as 0700, and EEXIST covers a
        // folder made by someone else in between. The second lstat makes the checks below look at
        // what is really there now.
        if (!QDir().mkpath(QFileInfo(folder).absolutePath()) ||
            (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) || ::lstat(path.constData(), &st) != 0)
            return SettingsFileState::FolderNotMade;
    }
    if (S_ISLNK(st.st_mode))
        return SettingsFileState::FolderLink;
    if (!S_ISDIR(st.st_mode))
        return SettingsFileState::FolderNotFolder;
    // Compared with the effective user id, the id the file operations run as.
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
    // The path is base, "/", organisation, "/", application and ".conf".
    return base + '/' + QLatin1String(kSettingsOrganization) + '/' + QLatin1String(kSettingsApplication) +
           QStringLiteral(".conf");
}

SettingsFileState checkSettingsFile(const QString& path, bool makeFolder)
{
    // A failing folder state is returned before the file is touched.
    const SettingsFileState folder = checkFolder(QFileInfo(path).absolutePath(), makeFolder);
    if (folder != SettingsFileState::Usable)
        return folder;
    int fd = -1;
    struct stat st {};
    // A file we cannot read would be replaced by defaults at close.
    switch (openOwnFile(QFile::encodeName(path), &fd, &st)) {
    case OwnFile::Opened:
        ::close(fd);
        return SettingsFileState::Usable;
    case OwnFile::Missing:
        return SettingsFileState::Usable;
    case OwnFile::Link:
        return SettingsFileState::FileLink;
    case OwnFile::NotRegular:
        return SettingsFileState::FileNotRegular;
    case OwnFile::OtherOwner:
        return SettingsFileState::FileOtherOwner;
    case OwnFile::Unreadable:
        break;
    }
    // Reached by Unreadable and by any value the switch does not name.
    return SettingsFileState::FileUnreadable;
}

void setSettingsFolderForTest(const QString& folder) { testFolder = folder; }
