#pragma once
// Loads a main or an extended firmware file into the printer, sent whole behind
// its header in one request.
#include <QFrame>

class QLineEdit;
class QSettings;
class Ui_FrameFirmware;

class FrameFirmware : public QFrame {
    Q_OBJECT
public:
    explicit FrameFirmware(QWidget* parent = 0);
    ~FrameFirmware() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSelectFirmware_clicked();
    void on_btnDownloadFirmware_clicked();
    void on_btnSelectExtFirmware_clicked();
    void on_btnDownloadExtFirmware_clicked();

private:
    enum class Form { Main, Extended };
    void download(const QLineEdit* edit, Form form);

    Ui_FrameFirmware* ui;
};
