#pragma once
// The compact MQTT page: one MQTT server, one Aliyun profile with its own server,
// the shared MQTT settings with the two publish flags, and the TLS files.
#include <QFrame>

class QSettings;
class Ui_FrameMqttPlus;

class FrameMqttPlus : public QFrame {
    Q_OBJECT
public:
    explicit FrameMqttPlus(QWidget* parent = 0);
    ~FrameMqttPlus() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetMqttYunConnection_clicked();
    void on_btnSetAliyunConnection_clicked();
    void on_tabWidget_currentChanged(int index);
    void on_btnMqttSetTestWeb_clicked();
    void on_btnMqttSetNtpServer_clicked();
    void on_btnMqttSetSubscribeTopic_clicked();
    void on_btnSetMqttChildSubTopic_clicked();
    void on_btnMqttSetHeartbeatInterval_clicked();
    void on_checkBoxPublishHeartBeatInfoToTopic_stateChanged(int state);
    void on_btnMqttSetHeartbeatPublishTopic_clicked();
    void on_checkBoxPublishTicketReplyInfoToTopic_stateChanged(int state);
    void on_btnMqttSetTicketReplayPublishTopic_clicked();
    void on_btnMqttSetKeepAliveInterval_clicked();
    void on_comboBoxTLSOption_currentIndexChanged(int index);
    void on_btnSelectCaCrt_clicked();
    void on_btnSelectClientCrt_clicked();
    void on_btnSelectClientKey_clicked();
    void on_btnSetTLSOption_clicked();

private:
    Ui_FrameMqttPlus* ui;
};
