#pragma once
// The access point of the printer's mobile-data module: name, user name and
// password, each sent on its own.
#include <QWidget>

class QSettings;
class Ui_FrameGprs;

class FrameGprs : public QWidget {
    Q_OBJECT
public:
    explicit FrameGprs(QWidget* parent = 0);
    ~FrameGprs() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnGprsSetApnName_clicked();
    void on_btnGprsSetApnUsername_clicked();
    void on_btnGprsSetApnPassword_clicked();

private:
    Ui_FrameGprs* ui;
};
