#pragma once
// Every message box and file dialog of the settings pages goes through here, so
// tests can answer them instead of blocking on a modal window.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

enum class PageMessageKind { Warning, Information };
enum class PageFileDialogKind { OpenFile, OpenFiles, SaveFile };

// (kind, parent, title, text); the real one is a modal box with an Ok button.
using PageMessageBox = std::function<void(PageMessageKind, QWidget*, const QString&, const QString&)>;
// (kind, parent, caption, start directory, filter) -> the chosen paths, empty when cancelled.
using PageFileDialog =
    std::function<QStringList(PageFileDialogKind, QWidget*, const QString&, const QString&, const QString&)>;

void showPageWarning(QWidget* parent, const QString& title, const QString& text);
void showPageInformation(QWidget* parent, const QString& title, const QString& text);
// A request the page refuses: the warning over the page, titled with its title (its tab's text).
void showPageRefusal(QWidget* page, const QString& text);

// "" (or an empty list) when the user cancels.
QString choosePageOpenFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QStringList choosePageOpenFiles(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QString choosePageSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

// An empty function puts the real dialogs back.
void setPageMessageBoxForTest(PageMessageBox box);
void setPageFileDialogForTest(PageFileDialog dialog);
