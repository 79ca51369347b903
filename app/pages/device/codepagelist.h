#pragma once
// The printer's character sets in the order the basic page lists them, with the
// number the printer expects for each. Fixed at program start, read only.
#include <QList>
#include <QString>

struct CodePageEntry {
    QString name;
    int code;
};

extern const QList<CodePageEntry> g_CodePageList;
