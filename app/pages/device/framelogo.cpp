#include "framelogo.h"
#include "ui_framelogo.h"

#include "commandrequest.h"
#include "pagedialogs.h"
#include "pagefiles.h"
#include "picturedecode.h"
#include "vqposprinter.h"

#include <QSettings>

#include <algorithm>
#include <vector>

namespace {

const char kCountKey[] = "LOGO/LogoFileCount";
// A damaged store must not keep the window from opening.
const int kMaxStoredLogos = 65535;
const unsigned kPrinterWriteTimeoutMs = 600000;
// FS q replaces every stored logo with one command whose count is one byte.
const int kMaxDownloadLogos = 255;
const unsigned kDownloadCapacity = 1048576;
// A logo is stored in columns of 8 dots: a narrower picture has none.
const int kColumnWidth = 8;

// The picture in the file, whole; false when it cannot become a stored logo.
bool readLogo(const QString& path, QByteArray* bytes)
{
    if (readWholeFile(path, kMaxPageFileBytes, bytes) != FileReadResult::Ok)
        return false;
    int bitsPerPixel = 0, width = 0, height = 0;
    return ImageSizeFromData(reinterpret_cast<const unsigned char*>(bytes->constData()), size_t(bytes->size()),
                             &bitsPerPixel, &width, &height) &&
           width >= kColumnWidth && height > 0;
}

QString fileKey(int index) { return QString::asprintf("LOGO/LogoFile%d", index); }

// A command that did not fit the request (or memory that could not be had) shows
// the page's own "Write failed"; nothing is sent.
void sendOrWarn(QWidget* page, CommandRequest& request)
{
    if (!request.complete()) {
        showPageWarning(page, QStringLiteral("Warning"), QStringLiteral("Write failed"));
        return;
    }
    request.send(page);
}

} // namespace

FrameLogo::FrameLogo(QWidget* parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_FrameLogo)
{
    ui->setupUi(this);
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

// FS q stores the whole list at once and FS p prints by number, so a picture left
// out would lose a logo and renumber the rest: every file is checked first.
void FrameLogo::on_btnDownloadLogo_clicked()
{
    QListWidget* list = ui->listWidgetLogo;
    if (list->count() > kMaxDownloadLogos) {
        showPageRefusal(this, tr("The list holds %1 logos; at most %2 can be downloaded at once.")
                                  .arg(list->count())
                                  .arg(kMaxDownloadLogos));
        return;
    }
    std::vector<QByteArray> pictures(size_t(list->count()));
    for (int i = 0; i < list->count(); ++i) {
        const QString path = list->item(i)->text();
        if (!readLogo(path, &pictures[size_t(i)])) {
            showPageRefusal(this, tr("%1 cannot be a logo: it takes a readable picture of at most %2 MiB, "
                                     "at least %3 dots wide.")
                                      .arg(path)
                                      .arg(kMaxPageFileBytes >> 20)
                                      .arg(kColumnWidth));
            return;
        }
    }
    CommandRequest request(kDownloadCapacity);
    VQPosPrinter printer(request.transport(), kPrinterWriteTimeoutMs);
    if (pictures.empty()) {
        request.add(printer.DownloadNVBitImages(0, nullptr, nullptr, nullptr));
    } else {
        std::vector<const unsigned char*> data;
        std::vector<size_t> lengths;
        for (const QByteArray& picture : pictures) {
            data.push_back(reinterpret_cast<const unsigned char*>(picture.constData()));
            lengths.push_back(size_t(picture.size()));
        }
        request.add(printer.DownloadNVBitImagesFromImageData(int(pictures.size()), data.data(), lengths.data()));
    }
    sendOrWarn(this, request);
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
    sendOrWarn(this, request);
}
