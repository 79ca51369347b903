#include "framelogo.h"
#include "ui_framelogo.h"

#include "commandrequest.h"
#include "pagedialogs.h"
#include "pagefiles.h"
#include "vqposprinter.h"

#include <QSettings>

#include <algorithm>

namespace {

const char kCountKey[] = "LOGO/LogoFileCount";
// A damaged store must not keep the window from opening.
const int kMaxStoredLogos = 65535;
const unsigned kPrinterWriteTimeoutMs = 600000;

QString fileKey(int index) { return QString::asprintf("LOGO/LogoFile%d", index); }

} // namespace

FrameLogo::FrameLogo(QWidget* parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameLogo)
{
    ui->setupUi(this);
    // Storing the list in the printer needs the picture conversion, which is not built yet.
    ui->btnDownloadLogo->setEnabled(false);
}

FrameLogo::~FrameLogo() { delete ui; }

void FrameLogo::restoreSettings(QSettings* settings)
{
    const int count = std::min(std::max(settings->value(QLatin1String(kCountKey), 0).toInt(), 0), kMaxStoredLogos);
    ui->listWidgetLogo->clear();
    for (int i = 0; i < count; ++i) {
        const QString path = settings->value(fileKey(i)).toString();
        if (!path.isEmpty())
            ui->listWidgetLogo->addItem(path);
    }
}

void FrameLogo::saveSettings(QSettings* settings)
{
    const int count = ui->listWidgetLogo->count();
    settings->setValue(QLatin1String(kCountKey), count);
    for (int i = 0; i < count; ++i)
        settings->setValue(fileKey(i), ui->listWidgetLogo->item(i)->text());
}

void FrameLogo::on_btnAddLogo_clicked()
{
    const QStringList paths = choosePageOpenFiles(nullptr, QStringLiteral("Add Logo"), QString(),
                                                  QString::fromLatin1(kImageFileFilter));
    ui->listWidgetLogo->addItems(paths);
}

void FrameLogo::on_btnDelLogo_clicked()
{
    QListWidget* list = ui->listWidgetLogo;
    const int row = list->currentRow() >= 0 ? list->currentRow() : 0;
    delete list->takeItem(row);
}

// FS p for every number the command allows, then three lines' feed: the printer
// prints those it holds.
void FrameLogo::on_btnPrintLogo_clicked()
{
    CommandRequest request;
    VQPosPrinter printer(request.transport(), kPrinterWriteTimeoutMs);
    for (unsigned n = 1; n <= 255; ++n) {
        const unsigned char command[4] = {0x1C, 0x70, static_cast<unsigned char>(n), 0x00};
        request.add(printer.Write(command, 4, kPrinterWriteTimeoutMs) == 4);
    }
    request.add(printer.FeedLine(3));
    request.send(this);
}
