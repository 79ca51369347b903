#include "mainform.h"
#include "ui_mainform.h"

#include "pagedialogs.h"
#include "paraform.h"
#include "portform.h"
#include "settingsbinding.h"
#include "settingswarnings.h"
#include "workcontroller.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

const char kMainFormTitle[] = "Tessellan-3.1.3.20240903";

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

    // The user's store by its file name alone: no other file is read beside it.
    settingsPath = settingsFilePath();
    const SettingsFileState settingsState = checkSettingsFile(settingsPath, false);
    settingsUsable = settingsState == SettingsFileState::Usable;
    if (settingsUsable) {
        settings = new QSettings(settingsPath, QSettings::NativeFormat, this);
    } else {
        emptyStore = std::make_unique<QTemporaryDir>();
        settings = new QSettings(emptyStore->isValid() ? emptyStore->filePath("defaults.conf") : QString(),
                                 QSettings::NativeFormat, this);
    }
    takeUnopenedSecretFields();
    g_PortForm->restoreSettings(settings);
    g_ParaForm->restoreSettings(settings);
    // Said once, over the window once it shows.
    const QString warning =
        SettingsWarnings::atStart(settingsPath, settingsState, secretKeyState(), takeUnopenedSecretFields());
    if (!warning.isEmpty())
        QTimer::singleShot(0, this, [this, warning] { showPageWarning(this, SettingsWarnings::title(), warning); });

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
    if (settingsUsable) {
        // Looked at again: the file or its folder may have been replaced while the tool ran.
        const SettingsFileState state = checkSettingsFile(settingsPath, true);
        QString warning = SettingsWarnings::notSaved(settingsPath, state);
        if (state == SettingsFileState::Usable) {
            takeUnstoredSecretFields();
            g_PortForm->saveSettings(settings);
            g_ParaForm->saveSettings(settings);
            settings->sync();
            // The key file is looked at again only to say why something was not stored.
            const QStringList unstored = takeUnstoredSecretFields();
            if (!unstored.isEmpty())
                warning = SettingsWarnings::secretsNotStored(secretKeyState(), unstored);
        }
        if (!warning.isEmpty())
            showPageWarning(this, SettingsWarnings::title(), warning);
    }
    g_PortForm->stopNetPrinterDiscovery();
    if (workController)
        workController->deleteLater();
    textEditAlert.close();
    event->accept();
}
