#pragma once
// The one file the tool keeps its settings in. It is read and written only when it
// is a regular file of ours (or not there yet) in a real folder of ours that nobody
// else can write to: never through a link, never a FIFO or device that would block.
#include <QString>

// The store's names (native format, user scope).
extern const char kSettingsOrganization[];
extern const char kSettingsApplication[];

enum class SettingsFileState {
    Usable,
    FolderLink,
    FolderNotFolder,
    FolderOtherOwner,
    FolderOpenToOthers, // group or others may write to it
    FolderNotMade,
    FileLink,
    FileNotRegular,
    FileOtherOwner,
    FileUnreadable,
};

// <user config folder>/<organisation>/<application>.conf, where the native user store lives.
QString settingsFilePath();

// What the file at path and its folder are like. A missing file (or folder) is
// usable; with makeFolder a missing folder is made first (mode 0700), for writing.
SettingsFileState checkSettingsFile(const QString& path, bool makeFolder);

// The folder that holds the organisation's folder instead of the user's config
// folder; an empty path puts the user's back.
void setSettingsFolderForTest(const QString& folder);
