/*
 * Sends the cutter settings as CommandRequests and keeps the three step fields and the wait choice
 * in QSettings through one binding table. The step counts are checked against 24 bits and sent in
 * one frame; the feed-back switch and the automatic cut go out as option frames.
 */
#include "framecutter.h"
#include "ui_framecutter.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

// The step fields default to an empty value, which the set button reads as 0 steps; the wait box
// defaults to Disable.
const SettingBindings kBindings = {
    {"FrameCutter/lineEditHomeSteps", "lineEditHomeSteps", BindingKind::Text, QVariant()},
    {"FrameCutter/lineEditFullCutSteps", "lineEditFullCutSteps", BindingKind::Text, QVariant()},
    {"FrameCutter/lineEditHalfCutSteps", "lineEditHalfCutSteps", BindingKind::Text, QVariant()},
    {"FrameCutter/comboBoxAutoAppendCutFunctionMaxWaitSecs", "comboBoxAutoAppendCutFunctionMaxWaitSecs",
     BindingKind::ComboIndex, 0},
};

// Options of the 1F 28 11 frame.
enum CutterOption { CutFeedBack = 0x01, AutoAppendCut = 0x02 };

// Each step count travels as 24 bits.
constexpr qint64 kMaxSteps = 0xFFFFFF;

// The longest wait of each item after "Disable", in milliseconds.
const unsigned kAutoAppendCutWaitMs[] = {500, 1000, 1500, 2000};

// Option frame 0x01 with one state byte; both feed-back buttons go through here.
void sendCutFeedBack(QWidget* page, unsigned state)
{
    CommandRequest request;
    request.add(OptionFrame(CutFeedBack, CommandFrame(1).Byte(state)));
    request.send(page);
}

} // namespace

FrameCutter::FrameCutter(QWidget* parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameCutter)
{
    ui->setupUi(this);
    applyComboItemStyle(ui->comboBoxAutoAppendCutFunctionMaxWaitSecs);
    fillComboBox(ui->comboBoxAutoAppendCutFunctionMaxWaitSecs,
                 {tr("Disable"), tr("Max wait 0.5 seconds"), tr("Max wait 1.0 seconds"), tr("Max wait 1.5 seconds"),
                  tr("Max wait 2.0 seconds")});
}

FrameCutter::~FrameCutter() { delete ui; }

void FrameCutter::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameCutter::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameCutter::on_btnSetCutterSteps_clicked()
{
    CommandRequest request;
    // The fields start empty: an empty one sends 0 steps.
    auto steps = [&](const QLineEdit* edit, const QLabel* label) {
        // Each count is checked against 0 to 0xFFFFFF (16777215), which fits an int; one bad field
        // refuses the whole request, and all three counts go in one frame.
        return int(request.number(edit->text(), 0, kMaxSteps,
                                  NumberField(label, tr("%1 takes a whole number from %2 to %3.")).emptyMeansZero()));
    };
    const int home = steps(ui->lineEditHomeSteps, ui->labelHomeSteps);
    const int full = steps(ui->lineEditFullCutSteps, ui->labelFullCutSteps);
    const int half = steps(ui->lineEditHalfCutSteps, ui->labelHalfCutSteps);
    request.add(request.package().SetCutterSteps(home, full, half));
    request.send(this);
}

void FrameCutter::on_btnDisableCutFeedBackFunction_clicked() { sendCutFeedBack(this, 0x00); }

// The printer takes 02, not 01, as "on".
void FrameCutter::on_btnEnableCutFeedBackFunction_clicked() { sendCutFeedBack(this, 0x02); }

void FrameCutter::on_btnSetAutoAppendCutFunctionMaxWaitSecs_clicked()
{
    const int index = ui->comboBoxAutoAppendCutFunctionMaxWaitSecs->currentIndex();
    // Item 0 is Disable, so items 1 to 4 map to table entries 0 to 3; e.g. item 3 sends on with
    // 1500 ms. Any other index, including -1, sends off with a wait of 0.
    const int waits = int(sizeof(kAutoAppendCutWaitMs) / sizeof(kAutoAppendCutWaitMs[0]));
    const bool on = index >= 1 && index <= waits;
    // Three bytes: the on flag, then the wait as a 16-bit little-endian value.
    CommandFrame data(3);
    data.Byte(on ? 0x01 : 0x00).U16LE(on ? kAutoAppendCutWaitMs[index - 1] : 0);
    CommandRequest request;
    request.add(OptionFrame(AutoAppendCut, data));
    request.send(this);
}
