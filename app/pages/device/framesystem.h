#pragma once
// The printer's identity texts: system name, serial number and manufacturer.
#include <QWidget>

class QSettings;
class Ui_FrameSystem;

class FrameSystem : public QWidget {
    Q_OBJECT
public:
    explicit FrameSystem(QWidget* parent = 0);
    ~FrameSystem() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetSystemNameAndSerialNumber_clicked();
    void on_btnSetPrinterManufacturer_clicked();

private:
    Ui_FrameSystem* ui;
};
