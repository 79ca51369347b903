/*
 * Declares the full MQTT page: a QWidget holding connection profiles for several brokers and cloud
 * platforms, the shared MQTT settings, TLS options and a ticket clear. The owner calls
 * restoreSettings and saveSettings with a QSettings store. Every other member is a slot named
 * after a designer widget and its signal.
 */
#pragma once
// Which MQTT broker or cloud platform the printer connects to, with which
// credentials, its MQTT settings, TLS files and the clearing of its stored tickets.
#include <QWidget>

class QSettings;
class Ui_FrameMqtt;

class FrameMqtt : public QWidget {
    Q_OBJECT
public:
    explicit FrameMqtt(QWidget* parent = 0);
    ~FrameMqtt() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetMqttYunConnection_clicked();
    void on_btnSetMqttLoginEncryptYunConnection_clicked();
    void on_btnSetMqtt2YunConnection_clicked();
    void on_btnSetAliyunConnection_clicked();
    void on_btnSetBaiduYunConnection_clicked();
    void on_btnSetMicrosoftYunConnection_clicked();
    void on_btnSetTencentYunConnection_clicked();
    void on_btnSetGoogleYunConnection_clicked();
    void on_btnMqttSetTestWeb_clicked();
    void on_btnMqttSetNtpServer_clicked();
    void on_btnMqttSetSubscribeTopic_clicked();
    void on_btnMqttSetPublishReceiptInfo_clicked();
    void on_btnMqttSetPublishQos_clicked();
    void on_btnMqttSetHeartbeatInterval_clicked();
    void on_btnMqttSetHeartbeatPublishTopic_clicked();
    void on_btnMqttSetTicketReplayPublishTopic_clicked();
    void on_btnMqttSetKeepAliveInterval_clicked();
    void on_btnSetMqttChildSubTopic_clicked();
    void on_tabWidget_currentChanged(int index);
    void on_comboBoxTLSOption_currentIndexChanged(int index);
    void on_btnSelectCaCrt_clicked();
    void on_btnSelectClientCrt_clicked();
    void on_btnSelectClientKey_clicked();
    void on_btnSetTLSOption_clicked();
    void on_btnSetAliyunSubTopicQrcodeFormat_clicked();
    void on_btnMqttClearTicket_clicked();

private:
    // Created in the constructor and deleted in the destructor. It must not be used after the
    // destructor runs.
    Ui_FrameMqtt* ui;
};
