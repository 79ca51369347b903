/*
 * Sends label-mode settings; each button builds one frame and sends it at once. Most toggles go
 * through sendLabelFunction, which wraps a function letter and a value in LabelFrame. The others
 * use the mode, calibrate, option or adjustment frames, or a package command. The combos and the
 * two adjustment spin boxes persist through kBindings. The sensor study buttons send with the
 * StudyLabelSensorStrength kind, and the other sendFrame callers use WriteData by default.
 */
#include "framelabel.h"
#include "ui_framelabel.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "printerquery.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

// Density defaults to the item at index 8 of 0 to 15, and that index is what is sent.
const SettingBindings kBindings = {
    {"FrameLabel/LabelCmdSet", "comboBoxLabelCmdSet", BindingKind::ComboIndex, 0},
    {"FrameLabel/LabelPrintPositionAdjustment", "doubleSpinBoxLabelPrintPositionAdjustment", BindingKind::DoubleValue,
     0.0},
    {"FrameLabel/LabelTearPositionAdjustment", "doubleSpinBoxLabelTearPositionAdjustment", BindingKind::DoubleValue,
     0.0},
    {"FrameLabel/comboBoxLabelModeSensorSelection", "comboBoxLabelModeSensorSelection", BindingKind::ComboIndex, 0},
    {"FrameLabel/comboBoxLabelDensity", "comboBoxLabelDensity", BindingKind::ComboIndex, 8},
};

// Function letters of the checked label frame 1F 28 4C 03 00 fn v (fn XOR v).
enum LabelFunction : unsigned {
    // Each caller picks the value. For kFeedBackAtPowerOn, 0 enables; for kCoverCloseStudy and
    // kSaveVariables, 1 enables; for kKeepWhenNotTakenOut, 1 makes the printer refuse to print.
    kKeepWhenNotTakenOut = 0x46,
    kFeedBackAtPowerOn = 0x62,
    kCoverCloseStudy = 0x63,
    kSaveVariables = 0x45,
    kSensor = 0x53,
    kStudySensor = 0x6C,
};

const unsigned kLabelDensityOption = 0x0C;
const unsigned char kLabelDotsPerMm = 8;

// One frame goes in each request, so each button's setting is sent on its own as soon as it is
// clicked.
void sendFrame(QWidget* page, const CommandFrame& frame, PageRequest kind = PageRequest::WriteData)
{
    CommandRequest request;
    request.add(frame);
    request.send(page, kind);
}

void sendLabelFunction(QWidget* page, unsigned function, unsigned value,
                       PageRequest kind = PageRequest::WriteData)
{
    // Example: choosing the extra sensor builds the bytes 53 01, so by the frame layout above the
    // check byte is 53 XOR 01 = 52.
    sendFrame(page, LabelFrame(CommandFrame(2).Byte(function).Byte(value)), kind);
}

} // namespace

FrameLabel::FrameLabel(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), ui(new Ui_FrameLabel)
{
    ui->setupUi(this);
    fillComboBox(ui->comboBoxLabelCmdSet, {"TSC/TSPL", "EPL", "CPCL", "ESC/POS", "ZPL", "JPL"});
    fillComboBox(ui->comboBoxLabelModeSensorSelection,
                 {tr("Default Sensor(Gap Recognize)"), tr("Extra Sensor(BlackMarker Recognize)")});
    fillComboBox(ui->comboBoxLabelDensity, numberItems(0, 15));
    applyComboItemStyleToAll(this);
}

FrameLabel::~FrameLabel() { delete ui; }

void FrameLabel::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameLabel::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameLabel::on_btnEnableLabelMode_clicked() { sendFrame(this, LabelModeFrame(true)); }

void FrameLabel::on_btnDisableLabelMode_clicked() { sendFrame(this, LabelModeFrame(false)); }

void FrameLabel::on_btnCalibrateLabel_clicked() { sendFrame(this, LabelCalibrateFrame()); }

void FrameLabel::on_btnStudyLabelReflectSensor_clicked()
{
    // 0xFE chooses the reflective sensor and 0x00 the through sensor, under the same study letter.
    sendLabelFunction(this, kStudySensor, 0xFE, PageRequest::StudyLabelSensorStrength);
}

void FrameLabel::on_btnStudyLabelThroughSensor_clicked()
{
    sendLabelFunction(this, kStudySensor, 0x00, PageRequest::StudyLabelSensorStrength);
}

void FrameLabel::on_btnSetUnPrintableWhenPaperNotTakedOut_clicked() { sendLabelFunction(this, kKeepWhenNotTakenOut, 1); }

void FrameLabel::on_btnSetPrintableWhenPaperNotTakedOut_clicked() { sendLabelFunction(this, kKeepWhenNotTakenOut, 0); }

void FrameLabel::on_btnEnablePowerOnFeedBack_clicked() { sendLabelFunction(this, kFeedBackAtPowerOn, 0); }

void FrameLabel::on_btnDisablePowerOnFeedBack_clicked() { sendLabelFunction(this, kFeedBackAtPowerOn, 1); }

void FrameLabel::on_btnEnableCoverCloseStudy_clicked() { sendLabelFunction(this, kCoverCloseStudy, 1); }

void FrameLabel::on_btnDisableCoverCloseStudy_clicked() { sendLabelFunction(this, kCoverCloseStudy, 0); }

void FrameLabel::on_btnSetLabelCmdSet_clicked()
{
    CommandRequest request;
    // The index follows the combo order from 0: TSC/TSPL, EPL, CPCL, ESC/POS, ZPL, JPL.
    request.add(request.package().SetLabelCmdSet(ui->comboBoxLabelCmdSet->currentIndex()));
    request.send(this);
}

void FrameLabel::on_btnEnableSaveVariables_clicked() { sendLabelFunction(this, kSaveVariables, 1); }

void FrameLabel::on_btnDisableSaveVariables_clicked() { sendLabelFunction(this, kSaveVariables, 0); }

void FrameLabel::on_btnSetLabelPositionAdjustment_clicked()
{
    // Tear is converted first and then print, and both go to BuildLabelAdjustFrame in that order,
    // each as a signed byte.
    const int8_t tear = LabelAdjustDots(ui->doubleSpinBoxLabelTearPositionAdjustment->value(), kLabelDotsPerMm);
    const int8_t print = LabelAdjustDots(ui->doubleSpinBoxLabelPrintPositionAdjustment->value(), kLabelDotsPerMm);
    unsigned char frame[9];
    BuildLabelAdjustFrame(tear, print, frame);
    CommandRequest request;
    // All nine bytes of the buffer are added as the frame.
    request.add(frame, int(sizeof frame));
    request.send(this);
}

void FrameLabel::on_btnSetLabelModeSensorSelection_clicked()
{
    // Any index other than 0 sends 1.
    sendLabelFunction(this, kSensor, ui->comboBoxLabelModeSensorSelection->currentIndex() == 0 ? 0 : 1);
}

void FrameLabel::on_btnSetLabelDensity_clicked()
{
    // Example: index 5 sends option 0C with the byte 05.
    sendFrame(this, OptionFrame(kLabelDensityOption, CommandFrame(1).Byte(unsigned(ui->comboBoxLabelDensity->currentIndex()))));
}
