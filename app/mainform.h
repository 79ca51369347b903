#pragma once
// The one main window: the port form on top, the settings tabs below, a status
// line, and a separate window for longer replies.
#include "settingsfile.h"

#include <QPointer>
#include <QTextEdit>
#include <QWidget>

#include <memory>

class QCloseEvent;
class QLabel;
class QSettings;
class QTemporaryDir;
class Ui_MainForm;
class WorkController;

class MainForm : public QWidget {
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);
    ~MainForm() override;

public slots:
    void onMessage(QString msg);
    void onAlertDialog(QString msg);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Ui_MainForm* ui;
    QSettings* settings;
    QLabel* labelStatus;
    QTextEdit textEditAlert;
    QPointer<WorkController> workController;
    QString settingsPath;
    // Refused at start: the forms restore from an empty store of our own, and nothing is saved.
    bool settingsUsable = false;
    std::unique_ptr<QTemporaryDir> emptyStore;
};

// The window title: product, version and build date.
extern const char kMainFormTitle[];
