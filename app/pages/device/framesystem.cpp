#include "framesystem.h"
#include "ui_framesystem.h"

#include "commandrequest.h"
#include "pagewidgets.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

const SettingBindings kBindings = {
    {"FrameSystem/lineEditSystemName", "lineEditSystemName", BindingKind::Text, "Printer"},
    {"FrameSystem/lineEditSerialNumber", "lineEditSerialNumber", BindingKind::Text, QVariant()},
    {"FrameSystem/lineEditPrinterManufacturer", "lineEditPrinterManufacturer", BindingKind::Text, QVariant()},
};

// What the printer stores of each text; the encoder would cut at these byte counts.
constexpr int kSystemNameBytes = 99;
constexpr int kManufacturerBytes = 128;

} // namespace

FrameSystem::FrameSystem(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), ui(new Ui_FrameSystem)
{
    ui->setupUi(this);
}

FrameSystem::~FrameSystem() { delete ui; }

void FrameSystem::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameSystem::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameSystem::on_btnSetSystemNameAndSerialNumber_clicked()
{
    // Cut here at a whole character so the printer never stores half of one; the
    // serial number is one byte per character ("?" outside Latin-1).
    const QByteArray name = utf8Prefix(ui->lineEditSystemName->text(), kSystemNameBytes);
    const QByteArray serial = ui->lineEditSerialNumber->text().toLatin1();
    CommandRequest request;
    request.add(request.package().SetSystemNameAndSerialNumber(name.constData(), serial.constData()));
    request.send(this);
}

void FrameSystem::on_btnSetPrinterManufacturer_clicked()
{
    const QByteArray name = utf8Prefix(ui->lineEditPrinterManufacturer->text(), kManufacturerBytes);
    CommandRequest request;
    request.add(request.package().SetPrinterManufacturer(name.constData()));
    request.send(this);
}
