#include "mainform.h"
#include "ui_mainform.h"

#include "paraform.h"
#include "portform.h"
#include "workcontroller.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QSettings>


const char kMainFormTitle[] = "Tessellan-3.1.3.20240903";
const char kSettingsOrganization[] = "org.tessellan";
const char kSettingsApplication[] = "config_tessellan_zh_cn.h";

MainForm::MainForm(QWidget* parent) : QWidget(parent), ui(new Ui_MainForm)
{
    ui->setupUi(this);
    setWindowTitle(kMainFormTitle);

    workController = new WorkController;
    g_WorkController = workController;
    g_PortForm = new PortForm;
    g_ParaForm = new ParaForm;
    labelStatus = new QLabel;
    // Status texts carry what the printer sent; never let them act as markup.
    labelStatus->setTextFormat(Qt::PlainText);
    textEditAlert.resize(480, 560);

    ui->verticalLayout->addWidget(g_PortForm, 0);
    ui->verticalLayout->addWidget(g_ParaForm, 1);
    ui->verticalLayout->addWidget(labelStatus, 0);

    settings = new QSettings(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganization,
                             kSettingsApplication, this);
    g_PortForm->restoreSettings(settings);
    g_ParaForm->restoreSettings(settings);

    connect(&g_WorkController->worker, &WorkObject::onMessage, this, &MainForm::onMessage);
    connect(&g_WorkController->worker, &WorkObject::onAlertDialog, this, &MainForm::onAlertDialog);
}

MainForm::~MainForm()
{
    // A window destroyed without being closed still must not leave the worker thread running.
    delete workController;
    delete ui;
    // Pages reach the port form and the worker through these; none may point past the window.
    g_WorkController = nullptr;
    g_PortForm = nullptr;
    g_ParaForm = nullptr;
}

void MainForm::onMessage(QString msg)
{
    labelStatus->setText(QDateTime::currentDateTime().toString("HH:mm:ss.zzz") + " " + msg);
}

void MainForm::onAlertDialog(QString msg)
{
    textEditAlert.setPlainText(msg);
    textEditAlert.show();
}

void MainForm::closeEvent(QCloseEvent* event)
{
    g_PortForm->saveSettings(settings);
    g_ParaForm->saveSettings(settings);
    settings->sync();
    g_PortForm->stopNetPrinterDiscovery();
    if (workController)
        workController->deleteLater();
    textEditAlert.close();
    event->accept();
}
