/*
 * Sets up the printer's Ethernet and WiFi addressing, its network name, its TCP print port, and
 * the order in which it prefers its network links. The address grids are built from one table of
 * rows, and two name helpers derive their widget names; the same names drive the settings keys and
 * the lookups used when sending. Each interface's mode is stored as two DHCP flags and restored by
 * clicking a radio button, and that click enables or disables the grid. The priority list is saved
 * as one-letter codes and rebuilt from them.
 */
#include "framenetwork.h"
#include "ui_framenetwork.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

#include <vector>

namespace {

// The defaults of the two DNS rows: a public resolver's primary and secondary address.
const char* const kMainDns[4] = {"1", "1", "1", "1"};
const char* const kSecondDns[4] = {"1", "0", "0", "1"};

// name appears in both widget and label names. defaults points at four octet strings, one per
// octet edit.
struct AddressRow {
    const char* name;
    const char* const* defaults;
    // A row left wholly empty is "no server" and goes out as 0.0.0.0.
    bool optional = false;
};
const char* const kIp[4] = {"192", "168", "1", "87"};
const char* const kMask[4] = {"255", "255", "255", "0"};
const char* const kGateway[4] = {"192", "168", "1", "1"};
// In the order the command carries them.
const AddressRow kAddressRows[] = {
    {"IPAddress", kIp}, {"NetMask", kMask}, {"Gateway", kGateway}, {"MainDNS", kMainDns, true},
    {"SecondDNS", kSecondDns, true},
};

// interfaceNumber indexes this array, so it must be 0 or 1. The same number is also sent to the
// printer.
const char* const kInterfaces[2] = {"Ethernet", "WiFi"};

// For example, interface 1, the Gateway row and octet 2 give "lineEdit_Network_WiFiGateway_D2".
QString octetField(int interfaceNumber, const AddressRow& row, int octet)
{
    return QString::asprintf("lineEdit_Network_%s%s_D%d", kInterfaces[interfaceNumber], row.name, octet);
}

// For example, interface 0 and the IPAddress row give "label_Network_EthernetIPAddress".
QString rowLabel(int interfaceNumber, const AddressRow& row)
{
    return QString::asprintf("label_Network_%s%s", kInterfaces[interfaceNumber], row.name);
}

// Pairs a field's shown name with the range template, which becomes a refusal when an octet or
// port is out of range.
NumberField field(const QString& name) { return {name, FrameNetwork::tr("%1 takes a whole number from %2 to %3.")}; }

// Key names are kept for the life of the program: the binding table points at them.
SettingBindings buildOctetBindings(int interfaceNumber)
{
    // Each binding adds two entries, the widget name and then the key. Five rows of four octets
    // give 20 bindings per interface.
    static std::vector<QByteArray> names;
    SettingBindings bindings;
    for (const AddressRow& row : kAddressRows) {
        for (int octet = 0; octet < 4; ++octet) {
            const QString widget = octetField(interfaceNumber, row, octet);
            names.push_back(widget.toLatin1());
            const char* widgetName = names.back().constData();
            names.push_back(("FrameNetwork/" + widget).toLatin1());
            // For example, the first Ethernet binding has key
            // "FrameNetwork/lineEdit_Network_EthernetIPAddress_D0", widget
            // "lineEdit_Network_EthernetIPAddress_D0" and default "192".
            bindings.push_back({names.back().constData(), widgetName, BindingKind::Text, row.defaults[octet]});
        }
    }
    return bindings;
}

const SettingBindings& octetBindings(int interfaceNumber)
{
    // Both tables are built together on the first call and reused after that.
    static const SettingBindings tables[2] = {buildOctetBindings(0), buildOctetBindings(1)};
    return tables[interfaceNumber];
}

const SettingBindings kNameAndPort = {
    {"FrameNetwork/lineEdit_Network_PrinterNetworkName", "lineEdit_Network_PrinterNetworkName", BindingKind::Text,
     "Printer"},
    {"FrameNetwork/lineEdit_Network_TCPPrintPortNumber", "lineEdit_Network_TCPPrintPortNumber", BindingKind::Text,
     "9100"},
};

const char kPriorityKey[] = "FrameNetwork/listWidgetNetworkPriority";

// A priority row's code is the first letter of its text; other rows have none.
QString rowCode(const QString& text)
{
    // Each letter is tried in turn. "Ethernet" followed by its translated suffix still starts with
    // E, so every row that addPriorityRow makes maps back to its code.
    for (const char* code : {"G", "E", "W"})
        if (text.startsWith(QLatin1String(code)))
            return QLatin1String(code);
    return QString();
}

} // namespace

FrameNetwork::FrameNetwork(QWidget* parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameNetwork)
{
    ui->setupUi(this);
}

FrameNetwork::~FrameNetwork() { delete ui; }

void FrameNetwork::restoreSettings(QSettings* settings)
{
    // The mode is restored by a click, so its slot sets the address grid's state.
    auto restoreMode = [&](QAbstractButton* dhcp, QAbstractButton* once, QAbstractButton* fixed) {
        const QString prefix = QStringLiteral("FrameNetwork/");
        // Both lookups default to true, so a store with no mode keys gives DHCP. Fixed IP is
        // chosen only when both stored flags are false.
        if (settings->value(prefix + dhcp->objectName(), true).toBool())
            dhcp->click();
        else if (settings->value(prefix + once->objectName(), true).toBool())
            once->click();
        else
            fixed->click();
    };
    restoreMode(ui->radioButtonEthernetDHCP, ui->radioButtonEthernetDHCPOnceOnly, ui->radioButtonEthernetFixedIP);
    restoreBindings(this, settings, octetBindings(0));
    restoreMode(ui->radioButtonWiFiDHCP, ui->radioButtonWiFiDHCPOnceOnly, ui->radioButtonWiFiFixedIP);
    restoreBindings(this, settings, octetBindings(1));
    restoreBindings(this, settings, kNameAndPort);

    // Cleared first, so that restoring twice does not repeat rows. An empty stored list leaves the
    // priority list empty.
    ui->listWidgetNetworkPriority->clear();
    const QStringList codes = settings->value(kPriorityKey, QStringList{"G", "E", "W"}).toStringList();
    for (const QString& code : codes)
        addPriorityRow(code);
}

void FrameNetwork::saveSettings(QSettings* settings)
{
    // Fixed IP is not written: a restore infers it when both DHCP flags of an interface are false.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->radioButtonEthernetDHCP),
                                    static_cast<QAbstractButton*>(ui->radioButtonEthernetDHCPOnceOnly),
                                    static_cast<QAbstractButton*>(ui->radioButtonWiFiDHCP),
                                    static_cast<QAbstractButton*>(ui->radioButtonWiFiDHCPOnceOnly)})
        settings->setValue("FrameNetwork/" + button->objectName(), button->isChecked());
    saveBindings(this, settings, octetBindings(0));
    saveBindings(this, settings, octetBindings(1));
    saveBindings(this, settings, kNameAndPort);
    // Stores codes rather than the rows' texts, so the translated Ethernet suffix never reaches
    // the store.
    settings->setValue(kPriorityKey, priorityCodes());
}

QStringList FrameNetwork::priorityCodes() const
{
    QStringList codes;
    for (int row = 0; row < ui->listWidgetNetworkPriority->count(); ++row) {
        const QString code = rowCode(ui->listWidgetNetworkPriority->item(row)->text());
        // Rows whose text starts with none of G, E or W are left out of the codes.
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

void FrameNetwork::addPriorityRow(const QString& code)
{
    // Only the first letter counts, so "GPRS" and "G" give the same row. A code starting with any
    // other letter adds nothing.
    if (code.startsWith('G'))
        ui->listWidgetNetworkPriority->addItem(QStringLiteral("GPRS"));
    else if (code.startsWith('E'))
        ui->listWidgetNetworkPriority->addItem(QStringLiteral("Ethernet") + tr("(Ethernet)"));
    else if (code.startsWith('W'))
        ui->listWidgetNetworkPriority->addItem(QStringLiteral("WiFi"));
}

// Both DHCP modes disable the grid; the once-only slot calls this one.
void FrameNetwork::on_radioButtonEthernetDHCP_clicked() { ui->frame_Network_EthernetNetworkInterfaceAddresses->setEnabled(false); }

void FrameNetwork::on_radioButtonEthernetDHCPOnceOnly_clicked() { on_radioButtonEthernetDHCP_clicked(); }

void FrameNetwork::on_radioButtonEthernetFixedIP_clicked() { ui->frame_Network_EthernetNetworkInterfaceAddresses->setEnabled(true); }

void FrameNetwork::on_radioButtonWiFiDHCP_clicked() { ui->frame_Network_WiFiNetworkInterfaceAddresses->setEnabled(false); }

void FrameNetwork::on_radioButtonWiFiDHCPOnceOnly_clicked() { on_radioButtonWiFiDHCP_clicked(); }

void FrameNetwork::on_radioButtonWiFiFixedIP_clicked() { ui->frame_Network_WiFiNetworkInterfaceAddresses->setEnabled(true); }

void FrameNetwork::sendAddressing(int interfaceNumber)
{
    const bool ethernet = interfaceNumber == 0;
    // Any interfaceNumber other than 0 reads the WiFi buttons.
    const bool fixed = ethernet ? ui->radioButtonEthernetFixedIP->isChecked() : ui->radioButtonWiFiFixedIP->isChecked();
    const bool once =
        ethernet ? ui->radioButtonEthernetDHCPOnceOnly->isChecked() : ui->radioButtonWiFiDHCPOnceOnly->isChecked();

    CommandRequest request;
    const QGroupBox* group = ethernet ? ui->groupBox_Network_EthernetNetworkInterfaceInformation
                                      : ui->groupBox_Network_WiFiNetworkInterfaceInformation;
    // Zero-filled rows, in kAddressRows order: IP, mask, gateway, main DNS and second DNS.
    unsigned char addresses[5][4] = {};
    for (int row = 0; row < 5; ++row) {
        const QString name = fieldName(group, findChild<QLabel*>(rowLabel(interfaceNumber, kAddressRows[row])));
        QString texts[4];
        bool empty = true;
        for (int octet = 0; octet < 4; ++octet) {
            auto* edit = findChild<QLineEdit*>(octetField(interfaceNumber, kAddressRows[row], octet));
            // An edit that cannot be found reads as empty text.
            texts[octet] = edit ? edit->text() : QString();
            empty = empty && texts[octet].trimmed().isEmpty();
        }
        // For example, a main DNS row with all four edits blank has each octet read as 0, and goes
        // out as 0.0.0.0. If one edit is filled and the others are blank, the blanks are refused.
        const EmptyNumber unset = kAddressRows[row].optional && empty ? EmptyNumber::Zero : EmptyNumber::Refused;
        for (int octet = 0; octet < 4; ++octet) {
            // Each octet must be a base-10 whole number from 0 to 255.
            const NumberReading reading = readNumber(texts[octet], 0, 255, 10, unset);
            // Only a fixed address carries the octets; what a disabled grid holds stops nothing.
            if (fixed && !reading.fits)
                request.refuse(field(name).refusal(0, 255));
            // An octet that does not fit is sent as 0 whichever mode is set.
            addresses[row][octet] = reading.fits ? static_cast<unsigned char>(reading.value) : 0;
        }
    }
    // The fixed flag tells the printer whether the five address rows apply.
    request.add(request.package().SetNetworkIPConfiguration(interfaceNumber, fixed, addresses[0], addresses[1],
                                                            addresses[2], addresses[3], addresses[4]));
    // A second command carries the interface number and the once-only flag as two bytes.
    request.add(OptionFrame(0x09, CommandFrame(2).Byte(unsigned(interfaceNumber)).Byte(once ? 1 : 0)));
    request.send(this);
}

void FrameNetwork::on_btnSetEthernetIP_clicked() { sendAddressing(0); }

void FrameNetwork::on_btnSetWiFiIP_clicked() { sendAddressing(1); }

void FrameNetwork::on_btnSetPrinterNetworkName_clicked()
{
    CommandRequest request;
    // The name is passed through utf8Prefix with 128 before it reaches the setter.
    request.add(request.package().SetPrinterNetworkName(
        utf8Prefix(ui->lineEdit_Network_PrinterNetworkName->text(), 128).constData()));
    request.send(this);
}

void FrameNetwork::on_btnSetTCPPrintPortNumber_clicked()
{
    CommandRequest request;
    // The port must be a whole number from 0 to 65535. For example, "9100" passes and is written
    // with U16LE into a two-byte frame.
    const unsigned port = unsigned(request.number(ui->lineEdit_Network_TCPPrintPortNumber->text(), 0, 0xFFFF,
                                                  field(fieldName(ui->groupBox_Network_TCPPrintPortNumber))));
    request.add(OptionFrame(0x06, CommandFrame(2).U16LE(port)));
    request.send(this);
}

void FrameNetwork::on_btnNetworkMoveUp_clicked()
{
    QListWidget* list = ui->listWidgetNetworkPriority;
    const int row = list->currentRow();
    // Nothing moves when the first row or no row (-1) is current.
    if (row <= 0)
        return;
    QListWidgetItem* item = list->takeItem(row);
    // The item is taken out and put back one row up, then made current again, so repeated clicks
    // keep moving the same row.
    list->insertItem(row - 1, item);
    list->setCurrentItem(item);
}

void FrameNetwork::on_btnNetworkMoveDown_clicked()
{
    QListWidget* list = ui->listWidgetNetworkPriority;
    const int row = list->currentRow();
    // The last row, or no current row, stays where it is.
    if (row < 0 || row >= list->count() - 1)
        return;
    QListWidgetItem* item = list->takeItem(row);
    list->insertItem(row + 1, item);
    list->setCurrentItem(item);
}

void FrameNetwork::on_btnSetNetworkPriority_clicked()
{
    // For example, rows GPRS, Ethernet and WiFi give "G,E,W" (5 bytes). left(128) caps the text at
    // 128 bytes.
    const QByteArray text = priorityCodes().join(',').toLatin1().left(128);
    // The frame is sized to the text exactly, with no terminator added.
    CommandFrame data(size_t(text.size()));
    data.Raw(text.constData(), size_t(text.size()));
    CommandRequest request;
    request.add(FunctionFrame(0x06, data));
    request.send(this);
}
