/*
 * Drives the printer's Wi-Fi settings: the station network (a simple form, or a professional form
 * with an explicit security choice), the direct-connection name postfix and password, and AirKiss
 * on and off. Field values persist through kBindings. restoreSettings then reapplies the
 * professional check box so that only one station form is visible. Secret fields pass
 * refuseUnopenedSecrets before anything is read. Station name and key pass stationFits, so
 * oversize input is refused rather than cut.
 */
#include "framewifi.h"
#include "ui_framewifi.h"

#include "commandrequest.h"
#include "pagedialogs.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

// One table holds two key prefixes: FrameWiFi/ for the simple and direct-connection fields, and
// Wifi/ for the professional form. Combo rows store an index, where "1" selects the second item
// filled in by the constructor. The check-box row has no default.
const SettingBindings kBindings = {
    {"FrameWiFi/lineEditWiFiSTASSID", "lineEditWiFiSTASSID", BindingKind::Text, "TPLINK"},
    {"FrameWiFi/lineEditWiFiSTAPassword", "lineEditWiFiSTAPassword", BindingKind::SecretText, "58207391"},
    {"FrameWiFi/lineEditWiFiP2PSSIDPostfix", "lineEditWiFiP2PSSIDPostfix", BindingKind::Text, ""},
    {"FrameWiFi/lineEditWiFiP2PPassword", "lineEditWiFiP2PPassword", BindingKind::SecretText, ""},
    {"Wifi/WifiSsid", "lineEditWifiSsid", BindingKind::Text, "TPLINK"},
    {"Wifi/WifiWpaAuthenticationType", "comboBoxWifiWpaAuthenticationType", BindingKind::ComboIndex, "1"},
    {"Wifi/WifiWpaEncryptionAlgorithm", "comboBoxWifiWpaEncryptionAlgorithm", BindingKind::ComboIndex, "1"},
    {"Wifi/WifiWepAuthenticationType", "comboBoxWifiWepAuthenticationType", BindingKind::ComboIndex, "1"},
    {"Wifi/WifiWpaSecretKey", "lineEditWifiWpaSecretKey", BindingKind::SecretText, "58207391"},
    {"Wifi/WifiWepSecretKey", "lineEditWifiWepSecretKey", BindingKind::SecretText, "58207391"},
    {"Wifi/radioButtonWifiNoEncryption", "radioButtonWifiNoEncryption", BindingKind::Checked, "1"},
    {"Wifi/radioButtonWifiWpaEncryption", "radioButtonWifiWpaEncryption", BindingKind::Checked, "0"},
    {"Wifi/radioButtonWifiWepEncryption", "radioButtonWifiWepEncryption", BindingKind::Checked, "0"},
    {"FrameWiFi/checkBoxShowProfessionalSettings", "checkBoxShowProfessionalSettings", BindingKind::Checked, {}},
};

// The printer takes the station payload in 300 bytes: name and key with one length
// byte each, together at most 294 bytes. Longer input is refused, not cut.
bool stationFits(QWidget* page, const QByteArray& name, const QByteArray& key, const QLabel* nameLabel,
                 const QLabel* keyLabel)
{
    // Sizes are in UTF-8 bytes. Example: 30 + 264 = 294 passes. 200 + 200 has each part under 255
    // but totals 400, so it is refused.
    if (name.size() <= 255 && key.size() <= 255 && name.size() + key.size() <= 294)
        return true;
    // The message names both fields even when only one is too long.
    showPageRefusal(page, FrameWiFi::tr("%1 and %2 are too long: each takes at most 255 bytes, both together at most "
                                        "294 bytes.")
                              .arg(fieldName(nameLabel), fieldName(keyLabel)));
    return false;
}

void sendAirkiss(QWidget* page, bool on)
{
    CommandRequest request;
    request.add(WrappedFrame(CommandFrame(3).Byte(0x1F).Byte(0x4B).Byte(on ? 0x01 : 0x00)));
    request.send(page);
}

} // namespace

FrameWiFi::FrameWiFi(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), ui(new Ui_FrameWiFi)
{
    ui->setupUi(this);
    applyComboItemStyleToAll(this);
    // The bindings save positions in these lists. Reordering the items changes both what saved
    // settings select and the index sent to the printer.
    fillComboBox(ui->comboBoxWifiWpaAuthenticationType, {"WPA-PSK", "WPA2-PSK"});
    fillComboBox(ui->comboBoxWifiWpaEncryptionAlgorithm, {"TPIK", "AES"});
    fillComboBox(ui->comboBoxWifiWepAuthenticationType, {"OPEN", "SHARE"});
}

FrameWiFi::~FrameWiFi() { delete ui; }

void FrameWiFi::restoreSettings(QSettings* settings)
{
    restoreBindings(this, settings, kBindings);
    // restoreBindings may set a state the box already had, and Qt emits stateChanged only on a
    // change. The handler is therefore called directly so the group boxes match the restored
    // state.
    on_checkBoxShowProfessionalSettings_stateChanged(ui->checkBoxShowProfessionalSettings->checkState());
}

void FrameWiFi::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameWiFi::on_btnSetWiFiSTASSIDPSK_clicked()
{
    if (refuseUnopenedSecrets(this, {ui->lineEditWiFiSTAPassword}))
        return;
    const QByteArray name = ui->lineEditWiFiSTASSID->text().toUtf8();
    const QByteArray password = ui->lineEditWiFiSTAPassword->text().toUtf8();
    // The check runs on bytes, not characters. A name of 100 three-byte characters is 300 bytes
    // and is refused.
    if (!stationFits(this, name, password, ui->labelWiFiSTASSID, ui->labelWiFiSTAPassword))
        return;
    CommandRequest request;
    request.add(request.package().SetWiFiSSIDAndPassword(name.constData(), password.constData()));
    request.send(this);
}

void FrameWiFi::on_btnSetWiFiP2PSSIDPSK_clicked()
{
    if (refuseUnopenedSecrets(this, {ui->lineEditWiFiP2PPassword}))
        return;
    // The printer appends the postfix to its own name, after a "-".
    QString postfix = ui->lineEditWiFiP2PSSIDPostfix->text().trimmed();
    // Example: "  shop " becomes "-shop", and "-shop" stays as it is. An empty postfix stays
    // empty, so a dash is never sent alone.
    if (!postfix.isEmpty() && !postfix.startsWith(QLatin1Char('-')))
        postfix.prepend(QLatin1Char('-'));
    CommandRequest request;
    request.add(request.package().SetWiFiP2PSSIDAndPassword(
        utf8Prefix(postfix, 128).constData(), utf8Prefix(ui->lineEditWiFiP2PPassword->text(), 128).constData()));
    request.send(this);
}

void FrameWiFi::on_btnEnableAirkiss_clicked() { sendAirkiss(this, true); }

void FrameWiFi::on_btnDisableAirkiss_clicked() { sendAirkiss(this, false); }

void FrameWiFi::on_checkBoxShowProfessionalSettings_stateChanged(int)
{
    // The box is read directly and the state argument is ignored, so the direct call from
    // restoreSettings behaves like the signal.
    const bool professional = ui->checkBoxShowProfessionalSettings->isChecked();
    // The two group boxes are always shown opposite each other.
    ui->groupBoxWiFiSTAPRO->setVisible(professional);
    ui->groupBoxWiFiSTA->setVisible(!professional);
}

void FrameWiFi::on_btnWifiSetSsid_clicked()
{
    const QByteArray name = ui->lineEditWifiSsid->text().toUtf8();
    const bool none = ui->radioButtonWifiNoEncryption->isChecked();
    const bool wpa = ui->radioButtonWifiWpaEncryption->isChecked();
    const bool wep = ui->radioButtonWifiWepEncryption->isChecked();
    // This follows the same choice chain as sentKey below, so the secret that is checked is the
    // key that goes out. With no radio checked, nullptr is given.
    const QLineEdit* sentKeyEdit =
        none ? nullptr : wpa ? ui->lineEditWifiWpaSecretKey : wep ? ui->lineEditWifiWepSecretKey : nullptr;
    if (refuseUnopenedSecrets(this, {sentKeyEdit}))
        return;
    const int wpaAuthentication = ui->comboBoxWifiWpaAuthenticationType->currentIndex();
    const int wpaAlgorithm = ui->comboBoxWifiWpaEncryptionAlgorithm->currentIndex();
    // Both keys are read whatever the choice, because SetWifiSsid takes both. Only sentKey is
    // size-checked.
    const QByteArray wpaKey = utf8Prefix(ui->lineEditWifiWpaSecretKey->text(), 99);
    const int wepAuthentication = ui->comboBoxWifiWepAuthenticationType->currentIndex();
    const QByteArray wepKey = utf8Prefix(ui->lineEditWifiWepSecretKey->text(), 99);
    // The first checked choice decides which key goes out; the open network sends none.
    const QByteArray sentKey = none ? QByteArray() : wpa ? wpaKey : wep ? wepKey : QByteArray();
    // The WPA label also names the key when there is no encryption. In that case the key is empty,
    // so only the name can be too long.
    if (!stationFits(this, name, sentKey, ui->labelWifiSsid, wep ? ui->labelWifiWepSecretKey : ui->labelWifiWpaSecretKey))
        return;
    CommandRequest request;
    // The three flags go out exactly as checked, and the combo indices go out unmapped.
    request.add(request.package().SetWifiSsid(name.constData(), none, wpa, wep, wpaAuthentication, wpaAlgorithm,
                                              wpaKey.constData(), wepAuthentication, wepKey.constData()));
    request.send(this);
}
