/*
 * Routes every page message box and file dialog through two file-scope hooks. When a test hook is
 * set it answers in place of the modal Qt dialog; otherwise QMessageBox or QFileDialog is shown.
 * The three file choosers share chooseFiles, which turns a single choice into a one-element list
 * and a cancel into an empty one, and firstOf takes that back to one path.
 */
#include "pagedialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// Pages run on the GUI thread only, and so do the tests that set these.
PageMessageBox testMessageBox;
PageFileDialog testFileDialog;

void showMessage(PageMessageKind kind, QWidget* parent, const QString& title, const QString& text)
{
    if (testMessageBox) {
        testMessageBox(kind, parent, title, text);
        return;
    }
    // Every kind other than Warning gets the information box.
    if (kind == PageMessageKind::Warning)
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    else
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

QStringList chooseFiles(PageFileDialogKind kind, QWidget* parent, const QString& caption, const QString& start,
                        const QString& filter)
{
    if (testFileDialog)
        return testFileDialog(kind, parent, caption, start, filter);
    switch (kind) {
    case PageFileDialogKind::OpenFiles:
        return QFileDialog::getOpenFileNames(parent, caption, start, filter);
    case PageFileDialogKind::SaveFile: {
        const QString path = QFileDialog::getSaveFileName(parent, caption, start, filter);
        return path.isEmpty() ? QStringList() : QStringList{path};
    }
    // OpenFile leaves the switch and uses the single-file dialog after it.
    case PageFileDialogKind::OpenFile:
        break;
    }
    const QString path = QFileDialog::getOpenFileName(parent, caption, start, filter);
    return path.isEmpty() ? QStringList() : QStringList{path};
}

// An empty list, meaning a cancel, gives an empty QString, which callers read as cancelled.
QString firstOf(const QStringList& paths) { return paths.isEmpty() ? QString() : paths.first(); }

} // namespace

void showPageWarning(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(PageMessageKind::Warning, parent, title, text);
}

void showPageInformation(QWidget* parent, const QString& title, const QString& text)
{
    showMessage(PageMessageKind::Information, parent, title, text);
}

void showPageRefusal(QWidget* page, const QString& text)
{
    // A null page gives an empty title and a box without a parent.
    showMessage(PageMessageKind::Warning, page, page ? page->windowTitle() : QString(), text);
}

QString choosePageOpenFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return firstOf(chooseFiles(PageFileDialogKind::OpenFile, parent, caption, start, filter));
}

QStringList choosePageOpenFiles(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return chooseFiles(PageFileDialogKind::OpenFiles, parent, caption, start, filter);
}

QString choosePageSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return firstOf(chooseFiles(PageFileDialogKind::SaveFile, parent, caption, start, filter));
}

// The hook is moved in and replaces any earlier one; the next message box uses it at once.
void setPageMessageBoxForTest(PageMessageBox box) { testMessageBox = std::move(box); }

void setPageFileDialogForTest(PageFileDialog dialog) { testFileDialog = std::move(dialog); }
