#pragma once
// Addressing of the printer's Ethernet and Wi-Fi interfaces (DHCP, DHCP once,
// fixed address with mask, gateway and two DNS servers), its network name, its
// raw print port and the order in which it prefers GPRS, Ethernet and Wi-Fi.
#include <QFrame>
#include <QStringList>

class QSettings;
class Ui_FrameNetwork;

class FrameNetwork : public QFrame {
    Q_OBJECT
public:
    explicit FrameNetwork(QWidget* parent = 0);
    ~FrameNetwork() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_radioButtonEthernetDHCP_clicked();
    void on_radioButtonEthernetDHCPOnceOnly_clicked();
    void on_radioButtonEthernetFixedIP_clicked();
    void on_radioButtonWiFiDHCP_clicked();
    void on_radioButtonWiFiDHCPOnceOnly_clicked();
    void on_radioButtonWiFiFixedIP_clicked();
    void on_btnSetEthernetIP_clicked();
    void on_btnSetWiFiIP_clicked();
    void on_btnSetPrinterNetworkName_clicked();
    void on_btnSetTCPPrintPortNumber_clicked();
    void on_btnNetworkMoveUp_clicked();
    void on_btnNetworkMoveDown_clicked();
    void on_btnSetNetworkPriority_clicked();

private:
    void sendAddressing(int interfaceNumber);
    void addPriorityRow(const QString& code);
    QStringList priorityCodes() const;

    Ui_FrameNetwork* ui;
};
