/*
 * Configures the three new-ticket alarms. Each has a group box that turns it on or off, plus four
 * times typed in seconds, and all of them persist through the binding table. On the button, every
 * time is turned into signed 32-bit milliseconds; a value out of range records a refusal on the
 * shared request. One SetReceivedTicketAlarm command per alarm is added to that request, and the
 * request is sent once at the end.
 */
#include "framereceivedticketalarm.h"
#include "ui_framereceivedticketalarm.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

// Defaults when nothing is saved: every alarm on, a 5 s wait and 3600 s duration, LED 0.1 s on and
// 1 s off, buzzer 0.5 s on and 3 s off. The audio alarm has no on-time row.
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

// These numbers are passed unchanged as the first argument of SetReceivedTicketAlarm.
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
    auto milliseconds = [&](const QGroupBox* group, const QLineEdit* edit, const QLabel* label) {
        // For example, "0.1" gives 100 and "3600" gives 3600000; the limits in the message are the
        // int32 range divided by 1000.
        const NumberReading reading = readSecondsAsMilliseconds(edit->text());
        if (!reading.fits) {
            request.refuse(tr("%1 takes seconds from %2 to %3.")
                               .arg(fieldName(group, label),
                                    QStringLiteral("-2147483.648"), QStringLiteral("2147483.647")));
            // The placeholder 0 lets the remaining fields still be read, so every bad field gets
            // its own refusal instead of only the first.
            return 0;
        }
        // Reaching here means fits was set, so the value is within int range and the cast keeps
        // it.
        return int(reading.value);
    };
    // Pairs each edit with its label so a refusal can name both the group and the field.
    struct Row {
        const QLineEdit* edit;
        const QLabel* label;
    };
    auto alarm = [&](AlarmType type, const QGroupBox* group, Row wait, Row duration, Row on, Row off) {
        const int waitMs = milliseconds(group, wait.edit, wait.label);
        const int durationMs = milliseconds(group, duration.edit, duration.label);
        const int onMs = milliseconds(group, on.edit, on.label);
        const int offMs = milliseconds(group, off.edit, off.label);
        // The enabled flag is 1 or 0 from the group's check box; the four times are sent either
        // way.
        request.add(request.package().SetReceivedTicketAlarm(type, group->isChecked() ? 1 : 0, waitMs, durationMs,
                                                             onMs, offMs));
    };
    // Commands go into the request in this order: LED, buzzer, audio.
    alarm(LedAlarm, ui->groupBoxLedAlarm, {ui->lineEditLedAlarmStartupWaitSecs, ui->labelLedAlarmStartupWaitSecs},
          {ui->lineEditLedAlarmStartedDurationSecs, ui->labelLedAlarmStartedDurationSecs},
          {ui->lineEditLedAlarmOnSecs, ui->labelLedAlarmOnSecs}, {ui->lineEditLedAlarmOffSecs, ui->labelLedAlarmOffSecs});
    alarm(BuzzerAlarm, ui->groupBoxBuzzerAlarm,
          {ui->lineEditBuzzerAlarmStartupWaitSecs, ui->labelBuzzerAlarmStartupWaitSecs},
          {ui->lineEditBuzzerAlarmStartedDurationSecs, ui->labelBuzzerAlarmStartedDurationSecs},
          {ui->lineEditBuzzerAlarmOnSecs, ui->labelBuzzerAlarmOnSecs},
          {ui->lineEditBuzzerAlarmOffSecs, ui->labelBuzzerAlarmOffSecs});
    // The announcement has no on time: its interval stands for both.
    const Row audioOff = {ui->lineEditAudioAlarmOffSecs, ui->labelAudioAlarmOffSecs};
    // The off row fills both the on and the off slot, so an off time of 3 s sends 3000 twice.
    alarm(AudioAlarm, ui->groupBoxAudioAlarm, {ui->lineEditAudioAlarmStartupWaitSecs, ui->labelAudioAlarmStartupWaitSecs},
          {ui->lineEditAudioAlarmStartedDurationSecs, ui->labelAudioAlarmStartedDurationSecs}, audioOff, audioOff);
    // All three alarm commands leave together in this single send.
    request.send(this);
}
