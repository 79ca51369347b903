/*
 * Holds sixteen DIP-switch check boxes in two banks of eight, keeps each in QSettings through one
 * binding table, and sends all sixteen states in one frame when the set button is pressed. Nothing
 * is sent when a box changes; the printer only learns the states from the button.
 */
#include "framedip.h"
#include "ui_framedip.h"

#include "commandrequest.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

// Each box is saved under a key made from its object name; the defaults turn on switches 2, 3, 4,
// 6, 7 and 8 of bank 1 and leave all of bank 2 off.
const SettingBindings kBindings = {
    {"FrameDIP/checkBox_R7Q4_DIP1_1", "checkBox_R7Q4_DIP1_1", BindingKind::Checked, false},
    {"FrameDIP/checkBox_R7Q4_DIP1_2", "checkBox_R7Q4_DIP1_2", BindingKind::Checked, true},
    {"FrameDIP/checkBox_R7Q4_DIP1_3", "checkBox_R7Q4_DIP1_3", BindingKind::Checked, true},
    {"FrameDIP/checkBox_R7Q4_DIP1_4", "checkBox_R7Q4_DIP1_4", BindingKind::Checked, true},
    {"FrameDIP/checkBox_R7Q4_DIP1_5", "checkBox_R7Q4_DIP1_5", BindingKind::Checked, false},
    {"FrameDIP/checkBox_R7Q4_DIP1_6", "checkBox_R7Q4_DIP1_6", BindingKind::Checked, true},
    {"FrameDIP/checkBox_R7Q4_DIP1_7", "checkBox_R7Q4_DIP1_7", BindingKind::Checked, true},
    {"FrameDIP/checkBox_R7Q4_DIP1_8", "checkBox_R7Q4_DIP1_8", BindingKind::Checked, true},
    {"FrameDIP/checkBox_R7Q4_DIP2_1", "checkBox_R7Q4_DIP2_1", BindingKind::Checked, false},
    {"FrameDIP/checkBox_R7Q4_DIP2_2", "checkBox_R7Q4_DIP2_2", BindingKind::Checked, false},
    {"FrameDIP/checkBox_R7Q4_DIP2_3", "checkBox_R7Q4_DIP2_3", BindingKind::Checked, false},
    {"FrameDIP/checkBox_R7Q4_DIP2_4", "checkBox_R7Q4_DIP2_4", BindingKind::Checked, false},
    {"FrameDIP/checkBox_R7Q4_DIP2_5", "checkBox_R7Q4_DIP2_5", BindingKind::Checked, false},
    {"FrameDIP/checkBox_R7Q4_DIP2_6", "checkBox_R7Q4_DIP2_6", BindingKind::Checked, false},
    {"FrameDIP/checkBox_R7Q4_DIP2_7", "checkBox_R7Q4_DIP2_7", BindingKind::Checked, false},
    {"FrameDIP/checkBox_R7Q4_DIP2_8", "checkBox_R7Q4_DIP2_8", BindingKind::Checked, false},
};

} // namespace

// The boxes keep the states the form gives them until restoreSettings applies the stored ones.
FrameDIP::FrameDIP(QWidget* parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameDIP) { ui->setupUi(this); }

FrameDIP::~FrameDIP() { delete ui; }

void FrameDIP::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameDIP::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameDIP::on_btnSetR7Q4DIPSwitch_clicked()
{
    CommandRequest request;
    // The arguments are positional: bank 1 switches 1 to 8, then bank 2 switches 1 to 8; swapping
    // two would set the wrong switch on the printer.
    request.add(request.package().SetR7Q4DIPSwitch(
        ui->checkBox_R7Q4_DIP1_1->isChecked(), ui->checkBox_R7Q4_DIP1_2->isChecked(),
        ui->checkBox_R7Q4_DIP1_3->isChecked(), ui->checkBox_R7Q4_DIP1_4->isChecked(),
        ui->checkBox_R7Q4_DIP1_5->isChecked(), ui->checkBox_R7Q4_DIP1_6->isChecked(),
        ui->checkBox_R7Q4_DIP1_7->isChecked(), ui->checkBox_R7Q4_DIP1_8->isChecked(),
        ui->checkBox_R7Q4_DIP2_1->isChecked(), ui->checkBox_R7Q4_DIP2_2->isChecked(),
        ui->checkBox_R7Q4_DIP2_3->isChecked(), ui->checkBox_R7Q4_DIP2_4->isChecked(),
        ui->checkBox_R7Q4_DIP2_5->isChecked(), ui->checkBox_R7Q4_DIP2_6->isChecked(),
        ui->checkBox_R7Q4_DIP2_7->isChecked(), ui->checkBox_R7Q4_DIP2_8->isChecked()));
    request.send(this);
}
