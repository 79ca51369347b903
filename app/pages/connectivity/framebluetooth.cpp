/*
 * Page for the printer's Bluetooth settings. Its fields are saved and restored through the binding
 * table, and each button sends one command through CommandRequest. The password is a secret
 * binding, so the name-and-password button first refuses while the password's stored value did not
 * open. Device-class and address bytes are typed in hexadecimal and sent together as one vendor
 * frame. The multi-link and BLE-pairing buttons each send a single option byte.
 */
#include "framebluetooth.h"
#include "ui_framebluetooth.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QSettings>

#include <initializer_list>

namespace {

// Each key is the page name plus the widget name. The password's default is plain text, which
// revealSecret returns unchanged because it lacks the prefix.
const SettingBindings kBindings = {
    {"FrameBluetooth/lineEditBluetoothName", "lineEditBluetoothName", BindingKind::Text, "Printer"},
    {"FrameBluetooth/lineEditBluetoothPassword", "lineEditBluetoothPassword", BindingKind::SecretText, "9620"},
    {"FrameBluetooth/lineEditBluetoothDeviceClassB0", "lineEditBluetoothDeviceClassB0", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothDeviceClassB1", "lineEditBluetoothDeviceClassB1", BindingKind::Text, "1F"},
    {"FrameBluetooth/lineEditBluetoothDeviceClassB2", "lineEditBluetoothDeviceClassB2", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB0", "lineEditBluetoothAddressB0", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB1", "lineEditBluetoothAddressB1", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB2", "lineEditBluetoothAddressB2", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB3", "lineEditBluetoothAddressB3", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB4", "lineEditBluetoothAddressB4", BindingKind::Text, "00"},
    {"FrameBluetooth/lineEditBluetoothAddressB5", "lineEditBluetoothAddressB5", BindingKind::Text, "00"},
};

// The printer's vendor command fn with one byte per field, each typed in hexadecimal.
void sendHexBytes(QWidget* page, unsigned fn, const QGroupBox* group, std::initializer_list<const QLineEdit*> fields)
{
    CommandRequest request;
    CommandFrame data(fields.size());
    const NumberField field(group, FrameBluetooth::tr("%1 takes hexadecimal numbers from %2 to %3."));
    for (const QLineEdit* edit : fields)
        data.Byte(unsigned(request.number(edit->text(), 0, 0xFF, field, 16)));
    request.add(VendorFrame(fn, data));
    request.send(page);
}

void sendOption(QWidget* page, unsigned option, bool on)
{
    CommandRequest request;
    // One data byte: 0x01 for on, 0x00 for off.
    request.add(OptionFrame(option, CommandFrame(1).Byte(on ? 0x01 : 0x00)));
    request.send(page);
}

// Options of the 1F 28 11 frame.
constexpr unsigned kSppMultiLink = 0x04;
constexpr unsigned kBlePairing = 0x05;

} // namespace

FrameBluetooth::FrameBluetooth(QWidget* parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameBluetooth)
{
    ui->setupUi(this);
}

// The page owns ui, made in the constructor, and deletes it here.
FrameBluetooth::~FrameBluetooth() { delete ui; }

void FrameBluetooth::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameBluetooth::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameBluetooth::on_btnSetBluetoothNameAndPassword_clicked()
{
    // Nothing is built or sent while the password field still stands for an unopened stored value.
    if (refuseUnopenedSecrets(this, {ui->lineEditBluetoothPassword}))
        return;
    CommandRequest request;
    // Each text is cut to at most 99 UTF-8 bytes without splitting a character. For example, 60
    // two-byte characters (120 bytes) become 49 characters, or 98 bytes.
    request.add(request.package().SetBluetoothNameAndPassword(
        utf8Prefix(ui->lineEditBluetoothName->text(), 99).constData(),
        utf8Prefix(ui->lineEditBluetoothPassword->text(), 99).constData()));
    request.send(this);
}

void FrameBluetooth::on_btnSetBluetoothDeviceClass_clicked()
{
    // Vendor function 0x74 with three bytes, B0 first.
    sendHexBytes(this, 0x74, ui->groupBoxBluetoothDeviceClass,
                 {ui->lineEditBluetoothDeviceClassB0, ui->lineEditBluetoothDeviceClassB1,
                  ui->lineEditBluetoothDeviceClassB2});
}

void FrameBluetooth::on_btnSetBluetoothAddress_clicked()
{
    // Vendor function 0x62 with six bytes, B0 through B5 in that order.
    sendHexBytes(this, 0x62, ui->groupBoxBluetoothAddress,
                 {ui->lineEditBluetoothAddressB0, ui->lineEditBluetoothAddressB1, ui->lineEditBluetoothAddressB2,
                  ui->lineEditBluetoothAddressB3, ui->lineEditBluetoothAddressB4, ui->lineEditBluetoothAddressB5});
}

// Each of these four buttons sends one option: multi-link or BLE pairing, on or off.
void FrameBluetooth::on_btnEnableBluetoothMultiLink_clicked() { sendOption(this, kSppMultiLink, true); }

void FrameBluetooth::on_btnDisableBluetoothMultiLink_clicked() { sendOption(this, kSppMultiLink, false); }

void FrameBluetooth::on_btnEnableBLEPairing_clicked() { sendOption(this, kBlePairing, true); }

void FrameBluetooth::on_btnDisableBLEPairing_clicked() { sendOption(this, kBlePairing, false); }
