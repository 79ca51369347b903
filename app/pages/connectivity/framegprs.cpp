/*
 * Sends the three access-point texts to the printer, one command per button, and keeps them in the
 * settings store through a binding table. Each button goes through sendText, which builds one
 * request around a setter of the request's command package. It attaches a length refusal named
 * after the field's label. The password button first calls refuseUnopenedSecrets and stops when
 * that returns true.
 */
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

// The texts go as typed, blanks included.
void sendText(QWidget* page, bool (VQIOSettingPackage::*command)(const char*), const QLineEdit* edit,
              const QLabel* label)
{
    CommandRequest request;
    // The setter is reached through a member pointer on the request's own package and gets the
    // field's text as UTF-8.
    request.add((request.package().*command)(edit->text().toUtf8().constData()),
                tooLongRefusal(FrameGprs::tr("%1 is too long: its command must fit in %2 bytes."), fieldName(label)));
    request.send(page);
}

} // namespace

FrameGprs::FrameGprs(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), ui(new Ui_FrameGprs)
{
    ui->setupUi(this);
}

FrameGprs::~FrameGprs() { delete ui; }

void FrameGprs::restoreSettings(QSettings* settings) { restoreBindings(this, settings, kBindings); }

void FrameGprs::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameGprs::on_btnGprsSetApnName_clicked()
{
    sendText(this, &VQIOSettingPackage::SetGprsApnName, ui->lineEditGprsApnName, ui->labelGprsApnName);
}

void FrameGprs::on_btnGprsSetApnUsername_clicked()
{
    sendText(this, &VQIOSettingPackage::SetGprsApnUsername, ui->lineEditGprsApnUsername, ui->labelGprsApnUsername);
}

void FrameGprs::on_btnGprsSetApnPassword_clicked()
{
    if (refuseUnopenedSecrets(this, {ui->lineEditGprsApnPassword}))
        return;
    sendText(this, &VQIOSettingPackage::SetGprsApnPassword, ui->lineEditGprsApnPassword, ui->labelGprsApnPassword);
}
