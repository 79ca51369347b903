#pragma once
// The alarms that announce a new ticket: LED, buzzer and spoken announcement, each
// on or off with its start-up wait, longest duration and on/off times in seconds.
#include <QFrame>

class QSettings;
class Ui_FrameReceivedTicketAlarm;

class FrameReceivedTicketAlarm : public QFrame {
    Q_OBJECT
public:
    explicit FrameReceivedTicketAlarm(QWidget* parent = 0);
    ~FrameReceivedTicketAlarm() override;

    void restoreSettings(QSettings* settings);
    void saveSettings(QSettings* settings);

private slots:
    void on_btnSetReceivedTicketAlarm_clicked();

private:
    Ui_FrameReceivedTicketAlarm* ui;
};
