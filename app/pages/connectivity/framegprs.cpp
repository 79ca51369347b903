#include "framegprs.h"
#include "ui_framegprs.h"

#include "commandrequest.h"
#include "settingsbinding.h"

#include <QSettings>

namespace {

const SettingBindings kBindings = {
    {"Gprs/APNName", "lineEditGprsApnName", BindingKind::Text, "CMNET"},
    {"Gprs/APNUsername", "lineEditGprsApnUsername", BindingKind::Text, ""},
    {"Gprs/APNPassword", "lineEditGprsApnPassword", BindingKind::SecretText, ""},
};

} // namespace

FrameGprs::FrameGprs(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), ui(new Ui_FrameGprs)
{
    ui->setupUi(this);
}

FrameGprs::~FrameGprs() { delete ui; }

void FrameGprs::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameGprs::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

// The texts go as typed, blanks included.
void FrameGprs::on_btnGprsSetApnName_clicked()
{
    CommandRequest request;
    request.add(request.package().SetGprsApnName(ui->lineEditGprsApnName->text().toUtf8().constData()));
    request.send(this);
}

void FrameGprs::on_btnGprsSetApnUsername_clicked()
{
    CommandRequest request;
    request.add(request.package().SetGprsApnUsername(ui->lineEditGprsApnUsername->text().toUtf8().constData()));
    request.send(this);
}

void FrameGprs::on_btnGprsSetApnPassword_clicked()
{
    if (refuseUnopenedSecrets(this, {ui->lineEditGprsApnPassword}))
        return;
    CommandRequest request;
    request.add(request.package().SetGprsApnPassword(ui->lineEditGprsApnPassword->text().toUtf8().constData()));
    request.send(this);
}
