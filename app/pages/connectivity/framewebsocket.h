#pragma once
// The server certificate and key of the printer's secured WebSocket service.
#include <QFrame>

class QSettings;
class Ui_FrameWebSocket;

class FrameWebSocket : public QFrame {
    Q_OBJECT
public:
    explicit FrameWebSocket(QWidget* parent = 0);
    ~FrameWebSocket() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSelectServerCrt_clicked();
    void on_btnSelectServerKey_clicked();
    void on_btnSetWebSocketSSLOption_clicked();

private:
    Ui_FrameWebSocket* ui;
};
