/*
 * Builds one VQHardwareSettings from the page and sends it with SetHardwareSettings. Each option
 * pairs a check box, copied into a set flag, with a combo or line edit that supplies its value.
 * Combos give their current index. Numbers are checked against the range they have in the frame,
 * and request.number and request.refuse record a refusal that names the field. Every control on
 * the page persists through kBindings with the defaults listed there.
 */
#include "framehardware.h"
#include "ui_framehardware.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>


namespace {

// The check boxes default to off, so no option is marked until the user ticks it. The print speed
// is stored as its text, so a typed speed is kept as well.
const SettingBindings kBindings = {
    {"FrameHardware/chkBluetoothFunction", "chkBluetoothFunction", BindingKind::Checked, false},
    {"FrameHardware/chkCutterFunction", "chkCutterFunction", BindingKind::Checked, false},
    {"FrameHardware/chkPaperEndingFunction", "chkPaperEndingFunction", BindingKind::Checked, false},
    {"FrameHardware/chkMaxHeatDot", "chkMaxHeatDot", BindingKind::Checked, false},
    {"FrameHardware/chkHeatOnTime", "chkHeatOnTime", BindingKind::Checked, false},
    {"FrameHardware/chkHeatOffTime", "chkHeatOffTime", BindingKind::Checked, false},
    {"FrameHardware/chkUsbFunction", "chkUsbFunction", BindingKind::Checked, false},
    {"FrameHardware/chkCutBeep", "chkCutBeep", BindingKind::Checked, false},
    {"FrameHardware/chkPrintSpeed", "chkPrintSpeed", BindingKind::Checked, false},
    {"FrameHardware/chkPrintMode", "chkPrintMode", BindingKind::Checked, false},
    {"FrameHardware/chkCutMode", "chkCutMode", BindingKind::Checked, false},
    {"FrameHardware/chkCoverLockMode", "chkCoverLockMode", BindingKind::Checked, false},
    {"FrameHardware/chkFontMaxEnlargement", "chkFontMaxEnlargement", BindingKind::Checked, false},
    {"FrameHardware/chkMotorStepDetection", "chkMotorStepDetection", BindingKind::Checked, false},
    {"FrameHardware/cbxBluetoothFunction", "cbxBluetoothFunction", BindingKind::ComboIndex, 0},
    {"FrameHardware/cbxCutterFunction", "cbxCutterFunction", BindingKind::ComboIndex, 0},
    {"FrameHardware/cbxPaperEndingFunction", "cbxPaperEndingFunction", BindingKind::ComboIndex, 0},
    {"FrameHardware/lineEditMaxHeatDot", "lineEditMaxHeatDot", BindingKind::Text, "80"},
    {"FrameHardware/lineEditHeatOnTime", "lineEditHeatOnTime", BindingKind::Text, "1100"},
    {"FrameHardware/lineEditHeatOffTime", "lineEditHeatOffTime", BindingKind::Text, "100"},
    {"FrameHardware/cbxUsbFunction", "cbxUsbFunction", BindingKind::ComboIndex, 0},
    {"FrameHardware/lineEditBeepCount", "lineEditBeepCount", BindingKind::Text, "3"},
    {"FrameHardware/lineEditBeepOnTime", "lineEditBeepOnTime", BindingKind::Text, "1000"},
    {"FrameHardware/lineEditBeepOffTime", "lineEditBeepOffTime", BindingKind::Text, "500"},
    {"FrameHardware/cbxPrintSpeed", "cbxPrintSpeed", BindingKind::ComboText, "300"},
    {"FrameHardware/cbxPrintMode", "cbxPrintMode", BindingKind::ComboIndex, 0},
    {"FrameHardware/cbxCutMode", "cbxCutMode", BindingKind::ComboIndex, 0},
    {"FrameHardware/cbxCoverLockMode", "cbxCoverLockMode", BindingKind::ComboIndex, 0},
    {"FrameHardware/cbxFontMaxEnlargement", "cbxFontMaxEnlargement", BindingKind::ComboIndex, 0},
    {"FrameHardware/cbxMotorStepDetection", "cbxMotorStepDetection", BindingKind::ComboIndex, 0},
};

// The speed byte carries 0 to 255 mm/s as themselves and the table's speeds above
// 255 as their positions; any other speed has no code.
bool speedHasCode(int speed) { return speed >= 0 && (speed <= 255 || MapPrintSpeedCode(speed) != speed); }

// Pairs a field name with the shared range message: %1 is the name, and %2 and %3 are the bounds
// given to refusal or number.
NumberField field(const QString& name) { return {name, FrameHardware::tr("%1 takes a whole number from %2 to %3.")}; }

} // namespace

FrameHardware::FrameHardware(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), ui(new Ui_FrameHardware)
{
    ui->setupUi(this);
    applyComboItemStyleToAll(this);

    // Combo indexes are sent as they stand, so the order of the items here is the code the printer
    // receives. Reordering or inserting items changes what is sent.
    fillComboBox(ui->cbxBluetoothFunction, {tr("Enable Bluetooth 2.0+4.0"), tr("Enable Bluetooth 4.0"),
                                            tr("Enable Bluetooth 2.0"), tr("Disable Bluetooth")});
    fillComboBox(ui->cbxCutterFunction, {tr("Enable Cutter"), tr("Disable Cutter"), tr("Auto Cut On Cover Closed")});
    fillComboBox(ui->cbxPaperEndingFunction,
                 {tr("Disable Paper Near End Function"), tr("Enable Paper Near End Sensor1"),
                  tr("Enable Paper Near End Sensor2"), tr("Enable Paper Near End Sensor1+2")});
    fillComboBox(ui->cbxUsbFunction, {tr("USB Printing Support"), tr("USB Serial Port"), tr("USB Rndis Port")});
    // The order of the printer's speed table: the frame codes 260 to 290 by position.
    fillComboBox(ui->cbxPrintSpeed, {"300", "250", "220", "200", "180", "150", "120", "260", "270", "280", "290"});
    fillComboBox(ui->cbxPrintMode, {"Mode 0", "Mode 1", "Mode 2"});
    fillComboBox(ui->cbxCutMode, {tr("Both support full cut and half cut"), tr("Only support half cut"),
                                  tr("Only support full cut"), tr("Reverse full cut and half cut")});
    fillComboBox(ui->cbxCoverLockMode, {tr("Cover lock mode"), tr("Drawer mode")});
    // The index 0 or 1 is sent, not the 2 or 8 shown.
    fillComboBox(ui->cbxFontMaxEnlargement, {"2", "8"});
    fillComboBox(ui->cbxMotorStepDetection, {tr("Disable"), tr("Enable")});
}

FrameHardware::~FrameHardware() { delete ui; }

void FrameHardware::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameHardware::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameHardware::on_btnSet_clicked()
{
    CommandRequest request;
    VQHardwareSettings s;
    // Clear() runs before any field is written, so nothing carries over into the struct.
    s.Clear();
    // A set flag is 1 only when its box is ticked. The values below are read and range-checked
    // whether or not their box is ticked, so a bad number in an unticked option still produces a
    // refusal.
    s.setBluetoothFunction = ui->chkBluetoothFunction->isChecked() ? 1 : 0;
    s.setCutterFunction = ui->chkCutterFunction->isChecked() ? 1 : 0;
    s.setMaxHeatDots = ui->chkMaxHeatDot->isChecked() ? 1 : 0;
    s.setHeatOnTime = ui->chkHeatOnTime->isChecked() ? 1 : 0;
    s.setHeatOffTime = ui->chkHeatOffTime->isChecked() ? 1 : 0;
    s.setPaperEndingFunction = ui->chkPaperEndingFunction->isChecked() ? 1 : 0;
    s.setUsbFunction = ui->chkUsbFunction->isChecked() ? 1 : 0;
    s.setCutBeep = ui->chkCutBeep->isChecked() ? 1 : 0;
    s.setPrintSpeed = ui->chkPrintSpeed->isChecked() ? 1 : 0;
    s.setPrintMode = ui->chkPrintMode->isChecked() ? 1 : 0;
    s.setCutMode = ui->chkCutMode->isChecked() ? 1 : 0;
    s.setFontMaxEnlargement = ui->chkFontMaxEnlargement->isChecked() ? 1 : 0;
    s.setCoverLockMode = ui->chkCoverLockMode->isChecked() ? 1 : 0;
    s.setMotorStepDetection = ui->chkMotorStepDetection->isChecked() ? 1 : 0;

    s.bluetoothFunction = ui->cbxBluetoothFunction->currentIndex();
    s.cutterFunction = ui->cbxCutterFunction->currentIndex();
    // The frame carries an eighth of the dots in a byte, cut toward zero as the
    // encoder divides: -7 to 2047 fit, and -7 to -1 go out as 0.
    const NumberReading heat = readNumber(ui->lineEditMaxHeatDot->text(), -7, 0x7FF);
    // The refusal quotes 0 to 2047 even though -7 to -1 are accepted. Example: 80 dots go out as
    // 10, 2047 as 255, and 2048 is refused.
    if (!heat.fits)
        request.refuse(field(fieldName(ui->chkMaxHeatDot)).refusal(0, 0x7FF));
    // On a failed read the field still gets 0, so the struct is fully set.
    s.maxHeatDots = heat.fits ? int(heat.value) : 0;
    // Both heating times run from 0 to 65535, and the defaults 1100 and 100 pass unchanged.
    s.heatOnTime = int(request.number(ui->lineEditHeatOnTime->text(), 0, 0xFFFF, field(fieldName(ui->chkHeatOnTime))));
    s.heatOffTime =
        int(request.number(ui->lineEditHeatOffTime->text(), 0, 0xFFFF, field(fieldName(ui->chkHeatOffTime))));
    s.paperEndingFunction = ui->cbxPaperEndingFunction->currentIndex();
    s.usbFunction = ui->cbxUsbFunction->currentIndex();
    // One beep word: 7 bits of count, 12 bits each of on and off time.
    s.cutBeepCount =
        int(request.number(ui->lineEditBeepCount->text(), 0, 0x7F, field(fieldName(ui->chkCutBeep, ui->labelBeepCount))));
    // The on and off times share the 12-bit limit of 0 to 4095, and the defaults 1000 and 500 fit.
    // The count runs from 0 to 127.
    s.cutBeepOnTime =
        int(request.number(ui->lineEditBeepOnTime->text(), 0, 0xFFF, field(fieldName(ui->chkCutBeep, ui->labelBeep))));
    s.cutBeepOffTime =
        int(request.number(ui->lineEditBeepOffTime->text(), 0, 0xFFF, field(fieldName(ui->chkCutBeep, ui->labelOff))));
    // What the box shows, typed or chosen, never its position.
    const NumberReading speed = readNumber(ui->cbxPrintSpeed->currentText(), 0, 300);
    // 300 is the read's upper bound, so 301 and above fail the read itself. A speed from 256 to
    // 300 passes only when MapPrintSpeedCode maps it to something other than itself.
    if (!speed.fits || !speedHasCode(int(speed.value)))
        request.refuse(tr("%1 takes a speed from 0 to 255 or one of %2.")
                           .arg(fieldName(ui->chkPrintSpeed), QStringLiteral("260, 270, 280, 290, 300")));
    // As with the heat dots, a value that failed the read becomes 0.
    s.printSpeed = speed.fits ? int(speed.value) : 0;
    // The remaining options are combo indexes, sent as codes counting from 0.
    s.printMode = ui->cbxPrintMode->currentIndex();
    s.cutMode = ui->cbxCutMode->currentIndex();
    s.fontMaxEnlargement = ui->cbxFontMaxEnlargement->currentIndex();
    s.coverLockMode = ui->cbxCoverLockMode->currentIndex();
    s.motorStepDetection = ui->cbxMotorStepDetection->currentIndex();

    request.add(request.package().SetHardwareSettings(s));
    request.send(this);
}
