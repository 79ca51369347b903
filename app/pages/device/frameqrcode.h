#pragma once
// A user-defined QR code text stored in the printer; "{}" in it stands for the
// printer's Bluetooth address, which the printer fills in.
#include <QFrame>

class QSettings;
class Ui_FrameQrcode;

class FrameQrcode : public QFrame {
    Q_OBJECT
public:
    explicit FrameQrcode(QWidget* parent = 0);
    ~FrameQrcode() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetUserDefinedQrcode_clicked();

private:
    Ui_FrameQrcode* ui;
};
