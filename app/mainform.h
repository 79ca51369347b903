#pragma once
// The one main window: the port form on top, the settings tabs below, a status
// line, and a separate window for longer replies.
#include <QPointer>
#include <QTextEdit>
#include <QWidget>

class QCloseEvent;
class QLabel;
class QSettings;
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
};

// The window title: product, version and build date.
extern const char kMainFormTitle[];

// The store every form and page keeps its values in (native format, user scope).
extern const char kSettingsOrganization[];
extern const char kSettingsApplication[];
