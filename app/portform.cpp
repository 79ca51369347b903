/*
 * Lets the user choose how to reach the printer and builds the port configuration from that
 * choice. Six radio buttons pick driver queue, COM, network, USB, LPT or file. The driver, COM,
 * USB and LPT lists are refilled from enumerator functions on restore and on each press. A
 * background discovery thread adds network printers to the address list. portConfiguration copies
 * the chosen port into fixed zeroed fields, and the two action buttons emit it to
 * g_WorkController. The enumerators and save-file chooser can be replaced for tests under one
 * mutex, and each form captures them once when constructed.
 */
#include "portform.h"
#include "ui_portform.h"

#include "pagewidgets.h"
#include "quillomat.h"
#include "vqprnioenumerator_cups.h"
#include "workcontroller.h"

#include <QButtonGroup>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>

#include <cstring>
#include <mutex>
#include <vector>

PortForm* g_PortForm = nullptr;

namespace {

// Buffer size in bytes given to the COM, USB and LPT enumerators.
constexpr unsigned kPortListBytes = 4096;
// Room for as many queue names as the wide list held.
constexpr unsigned kDriverListBytes = 8192;

// The CUPS queues as a narrow UTF-8 list.
int enumPrinterQueues(char* buffer, unsigned size, unsigned* needed)
{
    // A new enumerator on each call, so every refresh queries the queues again.
    VQPrnIOEnumerator_cups queues;
    return queues.Enumerate(buffer, size, needed);
}

PortEnumerators libraryEnumerators()
{
    // Fields in brace order: driver queues, COM, USB, LPT.
    return {enumPrinterQueues, ZK_Port_EnumCom, ZK_Port_EnumUsb, ZK_Port_EnumLpt};
}

std::mutex seamMutex;
PortEnumerators testEnumerators;
// True only when at least one test enumerator was given.
bool haveTestEnumerators = false;
SaveFileChooser testChooser;

PortEnumerators currentEnumerators()
{
    std::lock_guard<std::mutex> lock(seamMutex);
    // Returns a copy, so later test changes do not reach forms already built.
    return haveTestEnumerators ? testEnumerators : libraryEnumerators();
}

SaveFileChooser currentChooser()
{
    std::lock_guard<std::mutex> lock(seamMutex);
    if (testChooser)
        return testChooser;
    // Without a test chooser the standard save dialog is used, and the chosen filter is not
    // reported back.
    return [](QWidget* parent, const QString& caption, const QString& start, const QString& filter,
              QFileDialog::Options options) {
        return QFileDialog::getSaveFileName(parent, caption, start, filter, nullptr, options);
    };
}

// Reads a zero-separated list that ends with an empty entry, never past the buffer.
QStringList parsePortList(const std::vector<char>& buffer)
{
    QStringList entries;
    size_t pos = 0;
    // For example, "COM1\0COM2\0\0" gives ["COM1", "COM2"]. A last entry that runs to the end of
    // the buffer without a zero is still taken.
    while (pos < buffer.size() && buffer[pos] != '\0') {
        size_t end = pos;
        while (end < buffer.size() && buffer[end] != '\0')
            ++end;
        entries << QString::fromUtf8(buffer.data() + pos, static_cast<int>(end - pos));
        // Steps past the terminating zero to the next entry.
        pos = end + 1;
    }
    return entries;
}

void refillPortList(QComboBox* box, const PortEnumerator& enumerate, unsigned bytes)
{
    // Remembered so the same entry can be reselected after the refill.
    const QString current = box->currentText();
    // Zero-filled, so if an enumerator writes nothing the first entry is empty and the list stays
    // empty.
    std::vector<char> buffer(bytes, '\0');
    int count = 0;
    try {
        // A missing enumerator or one that throws counts as zero entries. No required size is
        // asked for, so a list too long for the buffer is not retried.
        if (enumerate)
            count = enumerate(buffer.data(), bytes, nullptr);
    } catch (...) {
        count = 0;
    }
    QStringList entries;
    // A zero count or an empty first entry both give an empty list.
    if (count != 0 && buffer[0] != '\0')
        entries = parsePortList(buffer);
    box->clear();
    box->addItems(entries);
    const int index = entries.indexOf(current);
    // If the old text is gone, the first entry is chosen; on an empty box index 0 selects nothing.
    box->setCurrentIndex(index >= 0 ? index : 0);
}

QString defaultDataFile()
{
    // The Desktop location can be empty or missing on some systems, so the home folder is used
    // instead.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return folder + "/data.bin";
}

// A discovered printer's name item carries the printer's address, so choosing it
// connects to that address instead of resolving the name as a host.
constexpr int kAddressRole = Qt::UserRole + 1;

// Returns the address stored with the matching item: for a discovered name, the IP sent with it.
// Text typed by hand that matches no item is returned unchanged.
QString chosenNetAddress(const QComboBox* box)
{
    const QString text = box->currentText();
    int index = box->currentIndex();
    // In an editable box, currentIndex can still point at an item after the user has edited the
    // text, so the text is looked up again.
    if (index < 0 || box->itemText(index) != text)
        index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        const QVariant address = box->itemData(index, kAddressRole);
        if (address.isValid())
            return address.toString();
    }
    return text;
}

} // namespace

void addComboItemIfAbsent(QComboBox* box, const QString& text)
{
    // Blank text and exact, case-sensitive duplicates are not added.
    if (text.trimmed().isEmpty())
        return;
    if (box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    box->addItem(text);
}

// Returns false and leaves the field all zeros when the UTF-8 text plus a terminator does not fit.
// With size 8, a text of 7 bytes is copied and one of 8 is refused.
bool copyStringToField(const QString& text, char* field, size_t size)
{
    if (size == 0)
        return false;
    std::memset(field, 0, size);
    const QByteArray bytes = text.toUtf8();
    if (static_cast<size_t>(bytes.size()) > size - 1)
        return false;
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}

// Cuts the text to size-1 bytes with utf8Prefix, so the field always ends in at least one zero.
void copyTextToFieldCut(const QString& text, char* field, size_t size)
{
    if (size == 0)
        return;
    std::memset(field, 0, size);
    const QByteArray bytes = utf8Prefix(text, static_cast<int>(size - 1));
    std::memcpy(field, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void PortForm::setEnumeratorsForTest(const PortEnumerators& value)
{
    std::lock_guard<std::mutex> lock(seamMutex);
    // A struct with every function empty switches back to the library enumerators.
    haveTestEnumerators = value.driver || value.com || value.usb || value.lpt;
    testEnumerators = value;
}

void PortForm::setSaveFileChooserForTest(SaveFileChooser chooser)
{
    std::lock_guard<std::mutex> lock(seamMutex);
    testChooser = std::move(chooser);
}

PortForm::PortForm(QWidget* parent)
    : QWidget(parent), ui(new Ui_PortForm), enumerators(currentEnumerators()), chooseSaveFile(currentChooser())
{
    ui->setupUi(this);

    for (QComboBox* box : {ui->cbxDriverPort, ui->cbxComPort, ui->cbxComBaudrate, ui->cbxComParity,
                           ui->cbxComFlowControl, ui->cbxNetAddress, ui->cbxUsbPort, ui->cbxLptPort})
        applyComboItemStyle(box);

    // The default baud rate is 9600 when no other is chosen.
    ui->cbxComBaudrate->addItems({"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400",
                                  "256000", "500000", "750000", "1125000", "1500000"});
    ui->cbxComBaudrate->setCurrentText("9600");
    // The index, not the text, of the parity and flow-control choices is copied into the
    // configuration, so reordering these items changes the values sent.
    ui->cbxComParity->addItems({"NOPARITY", "ODDPARITY", "EVENPARITY", "MARKPARITY", "SPACEPARITY"});
    ui->cbxComParity->setCurrentIndex(0);
    ui->cbxComFlowControl->addItems({"No FlowControl", "Xon/Xoff FlowControl", "Hardware FlowControl"});
    ui->cbxComFlowControl->setCurrentIndex(0);

    // The filter refreshes these lists when the mouse is pressed on them.
    for (QComboBox* box : {ui->cbxDriverPort, ui->cbxComPort, ui->cbxUsbPort, ui->cbxLptPort})
        box->installEventFilter(this);

    connect(&netPrinterDiscoverThread, &NetPrinterDiscoverThread::netPrinterDiscovered, this,
            &PortForm::netPrinterDiscovered);
    connect(&netPrinterDiscoverThread, &QThread::finished, this, &PortForm::onNetDiscoverThreadFinished);

    // Grouping the six radios makes them exclusive as one set.
    portButtonGroup = new QButtonGroup(this);
    for (QRadioButton* radio : {ui->rbCom, ui->rbUsb, ui->rbLpt, ui->rbNet, ui->rbFile, ui->rbDriver})
        portButtonGroup->addButton(radio);
}

PortForm::~PortForm()
{
    // The thread is stopped before ui is deleted, because the discovery slots write into ui's
    // combo box.
    stopNetPrinterDiscovery();
    delete ui;
}

VQIOPortConfiguration PortForm::portConfiguration() const
{
    VQIOPortConfiguration config;  // all zero bytes
    QString name;
    if (ui->rbDriver->isChecked()) {
        config.portType = static_cast<int32_t>(PortType::DRIVER);
        name = ui->cbxDriverPort->currentText();
        copyStringToField(name, config.driverPrinterName, sizeof config.driverPrinterName);
    } else if (ui->rbCom->isChecked()) {
        config.portType = static_cast<int32_t>(PortType::COM);
        name = ui->cbxComPort->currentText();
        copyStringToField(name, config.comName, sizeof config.comName);
        config.comBaudrate = numberFromText(ui->cbxComBaudrate->currentText());
        config.comParity = ui->cbxComParity->currentIndex();
        config.comFlowControl = ui->cbxComFlowControl->currentIndex();
    } else if (ui->rbNet->isChecked()) {
        config.portType = static_cast<int32_t>(PortType::NET);
        // A discovered name is replaced by the address stored with it.
        name = chosenNetAddress(ui->cbxNetAddress);
        copyStringToField(name, config.netAddress, sizeof config.netAddress);
        config.netTcpPort = numberFromText(ui->lineEditNetPort->text());
    } else if (ui->rbUsb->isChecked()) {
        config.portType = static_cast<int32_t>(PortType::USB);
        name = ui->cbxUsbPort->currentText();
        copyStringToField(name, config.usbName, sizeof config.usbName);
    } else if (ui->rbLpt->isChecked()) {
        config.portType = static_cast<int32_t>(PortType::LPT);
        name = ui->cbxLptPort->currentText();
        copyStringToField(name, config.lptName, sizeof config.lptName);
    } else if (ui->rbFile->isChecked()) {
        config.portType = static_cast<int32_t>(PortType::FILE);
        name = QDir::toNativeSeparators(ui->lineEditFileName->text());
        copyStringToField(name, config.filePath, sizeof config.filePath);
    } else {
        // With no radio checked, the type and every field stay zero and no description is written.
        return config;
    }
    // The description names the port in status messages even when the name was refused.
    copyTextToFieldCut(name, config.description, sizeof config.description);
    return config;
}

void PortForm::restoreSettings(QSettings* settings)
{
    // Every port row is made visible, whatever was hidden before.
    const QList<QWidget*> rows = {ui->rbDriver,       ui->cbxDriverPort,       ui->rbCom,          ui->cbxComPort,
                                  ui->cbxComBaudrate, ui->cbxComParity,        ui->cbxComFlowControl, ui->rbNet,
                                  ui->cbxNetAddress,  ui->lineEditNetPort,     ui->btnSearchNetPrinter, ui->rbUsb,
                                  ui->cbxUsbPort,     ui->rbLpt,               ui->cbxLptPort,     ui->rbFile,
                                  ui->lineEditFileName, ui->btnSelectFile};
    for (QWidget* widget : rows)
        widget->setVisible(true);

    // "usb" is the default; a saved value that matches none of the keys leaves every radio
    // unclicked.
    const QString checked = settings->value("PortForm/checkedPort", "usb").toString();
    const std::pair<const char*, QRadioButton*> radios[] = {{"drv", ui->rbDriver}, {"com", ui->rbCom},
                                                            {"net", ui->rbNet},    {"usb", ui->rbUsb},
                                                            {"lpt", ui->rbLpt},    {"file", ui->rbFile}};
    for (const auto& radio : radios) {
        if (checked == QLatin1String(radio.first)) {
            // click() rather than setChecked, so the button's clicked and toggled signals fire as
            // if the user had chosen it.
            radio.second->click();
            break;
        }
    }

    ui->lineEditFileName->setText(settings->value("PortForm/filePortSelectedFile", defaultDataFile()).toString());

    // Each restore starts a network search through the button's slot, which ignores the click
    // while a search is running.
    ui->btnSearchNetPrinter->click();

    // The lists are filled now instead of waiting for the first press.
    enumDriverPort();
    enumComPort();
    enumUsbPort();
    enumLptPort();
}

void PortForm::saveSettings(QSettings* settings)
{
    QString checked;
    // With no radio checked, an empty string is saved, and the next restore then clicks none.
    if (ui->rbDriver->isChecked())
        checked = "drv";
    else if (ui->rbCom->isChecked())
        checked = "com";
    else if (ui->rbNet->isChecked())
        checked = "net";
    else if (ui->rbUsb->isChecked())
        checked = "usb";
    else if (ui->rbLpt->isChecked())
        checked = "lpt";
    else if (ui->rbFile->isChecked())
        checked = "file";
    settings->setValue("PortForm/checkedPort", checked);
    settings->setValue("PortForm/filePortSelectedFile", ui->lineEditFileName->text());
}

void PortForm::stopNetPrinterDiscovery()
{
    // The cancel flag is raised first so that wait() returns once the thread notices it.
    netPrinterDiscoverThread.setCancelFlag(1);
    netPrinterDiscoverThread.wait();
}

bool PortForm::eventFilter(QObject* watched, QEvent* event)
{
    // Refreshes the list on press, before the popup opens; the event is still passed on so the box
    // opens as usual.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == ui->cbxDriverPort)
            enumDriverPort();
        else if (watched == ui->cbxComPort)
            enumComPort();
        else if (watched == ui->cbxUsbPort)
            enumUsbPort();
        else if (watched == ui->cbxLptPort)
            enumLptPort();
    }
    return QWidget::eventFilter(watched, event);
}

void PortForm::on_btnSearchNetPrinter_clicked()
{
    // A second search is not started while one is running.
    if (netPrinterDiscoverThread.isRunning())
        return;
    // Old results are cleared; the button stays disabled until the thread's finished signal
    // arrives.
    ui->cbxNetAddress->clear();
    ui->btnSearchNetPrinter->setEnabled(false);
    netPrinterDiscoverThread.setCancelFlag(0);
    netPrinterDiscoverThread.start(QThread::InheritPriority);
}

void PortForm::onNetDiscoverThreadFinished()
{
    ui->btnSearchNetPrinter->setEnabled(true);
}

void PortForm::netPrinterDiscovered(QString local_ip, QString discovered_mac, QString discovered_ip,
                                    QString discovered_name)
{
    qDebug().noquote() << local_ip << discovered_mac << discovered_ip << discovered_name;
    QComboBox* box = ui->cbxNetAddress;
    addComboItemIfAbsent(box, discovered_ip);
    // Only the IP item is added when the name is blank or equals the IP.
    if (discovered_name == discovered_ip || discovered_name.trimmed().isEmpty())
        return;
    // A name already listed keeps the address it was first stored with.
    if (box->findText(discovered_name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
        return;
    addComboItemIfAbsent(box, discovered_name);
    // addItem appends, so count() - 1 is the item just added.
    box->setItemData(box->count() - 1, discovered_ip, kAddressRole);
}

void PortForm::enumDriverPort()
{
    // Driver queues get the larger buffer.
    refillPortList(ui->cbxDriverPort, enumerators.driver, kDriverListBytes);
}

void PortForm::enumComPort()
{
    refillPortList(ui->cbxComPort, enumerators.com, kPortListBytes);
}

void PortForm::enumUsbPort()
{
    refillPortList(ui->cbxUsbPort, enumerators.usb, kPortListBytes);
}

void PortForm::enumLptPort()
{
    refillPortList(ui->cbxLptPort, enumerators.lpt, kPortListBytes);
}

void PortForm::on_btnSelectFile_clicked()
{
    // With no chooser set, the button does nothing.
    if (!chooseSaveFile)
        return;
    // The port appends to the file and never replaces it, so there is nothing to confirm.
    const QString path = chooseSaveFile(this, "Select File", ui->lineEditFileName->text(), "Bin File(*.bin)",
                                        QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog returns an empty path, which keeps the previous file.
    if (!path.isEmpty())
        ui->lineEditFileName->setText(path);
}

void PortForm::on_buttonPrintSelfTestPage_clicked()
{
    // Sends these two fixed bytes to the port chosen now; without a controller the button does
    // nothing.
    if (g_WorkController)
        emit g_WorkController->doWriteData(portConfiguration(), QByteArray("\x12\x54", 2));
}

void PortForm::on_buttonReadPrinterParameters_clicked()
{
    // Asks the controller to read parameters through the port chosen at the moment of the click.
    if (g_WorkController)
        emit g_WorkController->doReadPrinterParameters(portConfiguration());
}
