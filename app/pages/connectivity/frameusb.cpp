/*
 * Lets the page set the printer's USB identity. The five text fields are saved and restored
 * through the kBindings table. Each Set button builds its own CommandRequest from the current
 * field text and sends it at once. No handler depends on state left by another, so they can be
 * pressed in any order.
 */
#include "frameusb.h"
#include "ui_frameusb.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

// Each row ties a settings key to a widget object name, a binding kind and a default value. The
// flash-disk address is the only row whose default is empty.
const SettingBindings kBindings = {
    {"FrameUsb/lineEditUsbVendorName", "lineEditUsbVendorName", BindingKind::Text, "PRN"},
    {"FrameUsb/lineEditUsbDeviceName", "lineEditUsbDeviceName", BindingKind::Text, "Printer"},
    {"FrameUsb/lineEditUsbVid", "lineEditUsbVid", BindingKind::Text, "9620"},
    {"FrameUsb/lineEditUsbPid", "lineEditUsbPid", BindingKind::Text, "9620"},
    {"FrameUsb/lineEditUsbFlashDiskUrl", "lineEditUsbFlashDiskUrl", BindingKind::Text, ""},
};

} // namespace

FrameUsb::FrameUsb(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), ui(new Ui_FrameUsb)
{
    ui->setupUi(this);
}

FrameUsb::~FrameUsb() { delete ui; }

void FrameUsb::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameUsb::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameUsb::on_btnSetUsbString_clicked()
{
    CommandRequest request;
    // Both strings go through utf8Prefix with limit 31. The temporary arrays live until the end of
    // the full expression, so the constData pointers stay valid for the SetUsbString call.
    request.add(request.package().SetUsbString(utf8Prefix(ui->lineEditUsbVendorName->text(), 31).constData(),
                                               utf8Prefix(ui->lineEditUsbDeviceName->text(), 31).constData()));
    request.send(this);
}

void FrameUsb::on_btnSetUsbVidAndPid_clicked()
{
    CommandRequest request;
    // Typed in hexadecimal; each id is a 16-bit field.
    const QString hexadecimal = tr("%1 takes a hexadecimal number from %2 to %3.");
    // Base 16 is passed, so the default "9620" reads as 0x9620, which is 38432 and inside
    // 0..0xFFFF. Text such as "10000" reads as 65536 and is out of range; the label and message
    // are given to request.number to name the field.
    const int vid = int(request.number(ui->lineEditUsbVid->text(), 0, 0xFFFF, {ui->labelUsbVid, hexadecimal}, 16));
    const int pid = int(request.number(ui->lineEditUsbPid->text(), 0, 0xFFFF, {ui->labelUsbPid, hexadecimal}, 16));
    request.add(request.package().SetUsbVidAndPid(vid, pid));
    request.send(this);
}

void FrameUsb::on_btnSetUsbFlashDiskUrl_clicked()
{
    CommandRequest request;
    // The refusal text goes with the command; fieldName supplies the group box's name for %1.
    request.add(request.package().SetUsbFlashDiskUrl(ui->lineEditUsbFlashDiskUrl->text().toUtf8().constData()),
                tooLongRefusal(tr("%1 is too long: its command must fit in %2 bytes."),
                               fieldName(ui->groupBoxUsbFlashDiskUrl)));
    request.send(this);
}
