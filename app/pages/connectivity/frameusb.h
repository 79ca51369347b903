#pragma once
// What the printer presents on its USB side: vendor and device strings, vendor and
// product id, and the address of its flash-disk function.
#include <QWidget>

class QSettings;
class Ui_FrameUsb;

class FrameUsb : public QWidget {
    Q_OBJECT
public:
    explicit FrameUsb(QWidget* parent = 0);
    ~FrameUsb() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetUsbString_clicked();
    void on_btnSetUsbVidAndPid_clicked();
    void on_btnSetUsbFlashDiskUrl_clicked();

private:
    Ui_FrameUsb* ui;
};
