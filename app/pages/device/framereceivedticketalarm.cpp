#include "framereceivedticketalarm.h"
#include "ui_framereceivedticketalarm.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

const SettingBindings kBindings = {
    {"FrameReceivedTicketAlarm/groupBoxLedAlarm", "groupBoxLedAlarm", BindingKind::GroupChecked, true},
    {"FrameReceivedTicketAlarm/lineEditLedAlarmStartupWaitSecs", "lineEditLedAlarmStartupWaitSecs",
     BindingKind::Text, 5},
    {"FrameReceivedTicketAlarm/lineEditLedAlarmStartedDurationSecs", "lineEditLedAlarmStartedDurationSecs",
     BindingKind::Text, 3600},
    {"FrameReceivedTicketAlarm/lineEditLedAlarmOnSecs", "lineEditLedAlarmOnSecs", BindingKind::Text, "0.1"},
    {"FrameReceivedTicketAlarm/lineEditLedAlarmOffSecs", "lineEditLedAlarmOffSecs", BindingKind::Text, 1},
    {"FrameReceivedTicketAlarm/groupBoxBuzzerAlarm", "groupBoxBuzzerAlarm", BindingKind::GroupChecked, true},
    {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmStartupWaitSecs", "lineEditBuzzerAlarmStartupWaitSecs",
     BindingKind::Text, 5},
    {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmStartedDurationSecs", "lineEditBuzzerAlarmStartedDurationSecs",
     BindingKind::Text, 3600},
    {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmOnSecs", "lineEditBuzzerAlarmOnSecs", BindingKind::Text, "0.5"},
    {"FrameReceivedTicketAlarm/lineEditBuzzerAlarmOffSecs", "lineEditBuzzerAlarmOffSecs", BindingKind::Text, 3},
    {"FrameReceivedTicketAlarm/groupBoxAudioAlarm", "groupBoxAudioAlarm", BindingKind::GroupChecked, true},
    {"FrameReceivedTicketAlarm/lineEditAudioAlarmStartupWaitSecs", "lineEditAudioAlarmStartupWaitSecs",
     BindingKind::Text, 5},
    {"FrameReceivedTicketAlarm/lineEditAudioAlarmStartedDurationSecs", "lineEditAudioAlarmStartedDurationSecs",
     BindingKind::Text, 3600},
    {"FrameReceivedTicketAlarm/lineEditAudioAlarmOffSecs", "lineEditAudioAlarmOffSecs", BindingKind::Text, 3},
};

enum AlarmType { LedAlarm = 1, BuzzerAlarm = 2, AudioAlarm = 3 };

} // namespace

FrameReceivedTicketAlarm::FrameReceivedTicketAlarm(QWidget* parent)
    : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameReceivedTicketAlarm)
{
    ui->setupUi(this);
}

FrameReceivedTicketAlarm::~FrameReceivedTicketAlarm() { delete ui; }

void FrameReceivedTicketAlarm::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameReceivedTicketAlarm::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameReceivedTicketAlarm::on_btnSetReceivedTicketAlarm_clicked()
{
    CommandRequest request;
    // Each time travels as signed 32-bit milliseconds; one that does not fit refuses
    // all three alarms, an unchecked group's too.
    auto milliseconds = [&](const QLineEdit* edit) {
        const NumberReading reading = readSecondsAsMilliseconds(edit->text());
        if (!reading.fits) {
            request.refuse();
            return 0;
        }
        return int(reading.value);
    };
    auto alarm = [&](AlarmType type, const QGroupBox* group, const QLineEdit* wait, const QLineEdit* duration,
                     const QLineEdit* on, const QLineEdit* off) {
        const int waitMs = milliseconds(wait);
        const int durationMs = milliseconds(duration);
        const int onMs = milliseconds(on);
        const int offMs = milliseconds(off);
        request.add(request.package().SetReceivedTicketAlarm(type, group->isChecked() ? 1 : 0, waitMs, durationMs,
                                                             onMs, offMs));
    };
    alarm(LedAlarm, ui->groupBoxLedAlarm, ui->lineEditLedAlarmStartupWaitSecs, ui->lineEditLedAlarmStartedDurationSecs,
          ui->lineEditLedAlarmOnSecs, ui->lineEditLedAlarmOffSecs);
    alarm(BuzzerAlarm, ui->groupBoxBuzzerAlarm, ui->lineEditBuzzerAlarmStartupWaitSecs,
          ui->lineEditBuzzerAlarmStartedDurationSecs, ui->lineEditBuzzerAlarmOnSecs, ui->lineEditBuzzerAlarmOffSecs);
    // The announcement has no on time: its interval stands for both.
    alarm(AudioAlarm, ui->groupBoxAudioAlarm, ui->lineEditAudioAlarmStartupWaitSecs,
          ui->lineEditAudioAlarmStartedDurationSecs, ui->lineEditAudioAlarmOffSecs, ui->lineEditAudioAlarmOffSecs);
    request.send(this);
}
