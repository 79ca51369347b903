#pragma once
// The printer's Bluetooth module: name and pairing PIN, device class, address,
// SPP multi-link and BLE pairing.
#include <QFrame>

class QSettings;
class Ui_FrameBluetooth;

class FrameBluetooth : public QFrame {
    Q_OBJECT
public:
    explicit FrameBluetooth(QWidget* parent = 0);
    ~FrameBluetooth() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetBluetoothNameAndPassword_clicked();
    void on_btnSetBluetoothDeviceClass_clicked();
    void on_btnSetBluetoothAddress_clicked();
    void on_btnEnableBluetoothMultiLink_clicked();
    void on_btnDisableBluetoothMultiLink_clicked();
    void on_btnEnableBLEPairing_clicked();
    void on_btnDisableBLEPairing_clicked();

private:
    Ui_FrameBluetooth* ui;
};
