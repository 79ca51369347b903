#pragma once
// The printer's Wi-Fi module: the network it joins as a station (name and password,
// or the professional form with explicit security), its own direct-connection
// network, and AirKiss provisioning on and off.
#include <QWidget>

class QSettings;
class Ui_FrameWiFi;

class FrameWiFi : public QWidget {
    Q_OBJECT
public:
    explicit FrameWiFi(QWidget* parent = 0);
    ~FrameWiFi() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetWiFiSTASSIDPSK_clicked();
    void on_btnSetWiFiP2PSSIDPSK_clicked();
    void on_btnEnableAirkiss_clicked();
    void on_btnDisableAirkiss_clicked();
    void on_checkBoxShowProfessionalSettings_stateChanged(int state);
    void on_btnWifiSetSsid_clicked();

private:
    Ui_FrameWiFi* ui;
};
