/*
 * Sends a firmware image from disk to the printer. The main and extended paths each have a line
 * edit, kept through kBindings, and a select button that fills it from a file dialog. Their
 * download buttons both go to download with a different Form. download reads the whole file,
 * builds the matching header around its size, and puts header then image into one CommandRequest
 * sized to hold both.
 */
#include "framefirmware.h"
#include "ui_framefirmware.h"

#include "commandrequest.h"
#include "pagedialogs.h"
#include "pagefiles.h"
#include "settingsbinding.h"

#include "xorcheck.h"

#include <QSettings>

namespace {

// Both paths are stored as plain text under the FrameFirmware group, with no default value.
const SettingBindings kBindings = {
    {"FrameFirmware/lineEditFirmware", "lineEditFirmware", BindingKind::Text, QVariant()},
    {"FrameFirmware/lineEditExtFirmware", "lineEditExtFirmware", BindingKind::Text, QVariant()},
};

// Lets XorOf read the image's chars as unsigned bytes in place.
const unsigned char* bytesOf(const QByteArray& data) { return reinterpret_cast<const unsigned char*>(data.constData()); }

// 1F 75, the length big-endian, no check.
CommandFrame mainHeader(uint32_t length) { return CommandFrame(6).Byte(0x1F).Byte(0x75).U32BE(length); }

// 1F 76 03, five zeros, the length little-endian, the XOR of these twelve bytes and
// the XOR of the image.
CommandFrame extendedHeader(const QByteArray& image)
{
    // Fourteen bytes: 1F 76 03 and five zeros make eight, the length adds four, and the two check
    // bytes follow.
    CommandFrame header(14);
    header.Byte(0x1F).Byte(0x76).Byte(0x03).Byte(0).Byte(0).Byte(0).Byte(0).Byte(0).U32LE(uint32_t(image.size()));
    // The header XOR is taken before either check byte is appended, so it covers only the twelve
    // bytes already written.
    header.Byte(XorOf(header.Data(), header.Size()));
    header.Byte(XorOf(bytesOf(image), size_t(image.size())));
    return header;
}

} // namespace

FrameFirmware::FrameFirmware(QWidget* parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameFirmware)
{
    ui->setupUi(this);
}

FrameFirmware::~FrameFirmware() { delete ui; }

void FrameFirmware::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameFirmware::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameFirmware::on_btnSelectFirmware_clicked()
{
    chooseFileInto(this, ui->lineEditFirmware, QString::fromLatin1(kFirmwareFileFilter), tr("Select Firmware"));
}

void FrameFirmware::on_btnDownloadFirmware_clicked() { download(ui->lineEditFirmware, Form::Main); }

void FrameFirmware::on_btnSelectExtFirmware_clicked()
{
    chooseFileInto(this, ui->lineEditExtFirmware, QString::fromLatin1(kFirmwareFileFilter), tr("Select Ext Firmware"));
}

void FrameFirmware::on_btnDownloadExtFirmware_clicked() { download(ui->lineEditExtFirmware, Form::Extended); }

void FrameFirmware::download(const QLineEdit* edit, Form form)
{
    const QString path = edit->text();
    if (path.isEmpty()) {
        showPageInformation(this, tr("Prompt"), tr("Please select firmware"));
        return;
    }
    // The header announces exactly the bytes read: a short read sends nothing, or the
    // printer would take what follows as firmware.
    QByteArray image;
    // Reading stops at kMaxPageFileBytes. Any result other than Ok or TooLarge is reported below
    // as a plain read failure.
    const FileReadResult read = readWholeFile(path, kMaxPageFileBytes, &image);
    if (read == FileReadResult::TooLarge) {
        // The request is held in memory whole.
        showPageInformation(this, tr("Prompt"),
                            tr("%1 is larger than the %2 MiB a firmware file can have on this page.")
                                .arg(path)
                                .arg(kMaxPageFileBytes >> 20));
        return;
    }
    if (read != FileReadResult::Ok) {
        showPageInformation(this, tr("Prompt"), tr("Read firmware file failed"));
        return;
    }
    // Example: a 1000-byte main image gets the header 1F 75 00 00 03 E8, and the request holds 6 +
    // 1000 = 1006 bytes.
    const CommandFrame header = form == Form::Main ? mainHeader(uint32_t(image.size())) : extendedHeader(image);
    CommandRequest request(unsigned(header.Size() + size_t(image.size())));
    request.add(header);
    request.add(image);
    request.send(this);
}
