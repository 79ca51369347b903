/*
 * Manages the printer's font directory and its default font. Buttons send requests through
 * sendPortRequest or CommandRequest. The answers arrive as signals from the global
 * WorkController's worker, which the constructor connects to the three onReaded slots, so the
 * table, the free-space label and the family list change only when the worker emits. Adding or
 * deleting a file asks for the list again after a successful send. Names sent to the printer carry
 * the "customer_fonts:" prefix, and both default-font combos persist as their text.
 */
#include "framefonts.h"
#include "ui_framefonts.h"

#include "commandrequest.h"
#include "pagedialogs.h"
#include "pagefiles.h"
#include "pagewidgets.h"
#include "settingsbinding.h"
#include "workcontroller.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QSettings>

namespace {

const SettingBindings kBindings = {
    {"FrameFonts/comboBoxDefaultFontFamily", "comboBoxDefaultFontFamily", BindingKind::ComboText, QVariant()},
    {"FrameFonts/comboBoxDefaultFontSize", "comboBoxDefaultFontSize", BindingKind::ComboText, QVariant()},
};

// printerFileName puts this before both the added file's base name and the name taken from a table
// row.
const char kFontDirectory[] = "customer_fonts:";
// Room for the font command's header and name beside the file.
const qint64 kFontCommandRoom = 4096;

// Binary megabytes with two decimals: 1048576 bytes shows as "1.00M".
QString megabytes(double bytes) { return QString::asprintf("%.2fM", bytes / 1024.0 / 1024.0); }

// "type:ttf,size:1048576": the last "size" piece, as megabytes; "" without one.
QString sizeCell(const QString& attributes)
{
    // A later size piece overwrites an earlier one. A value that toUInt cannot parse counts as 0
    // and shows as "0.00M".
    QString shown;
    for (const QString& piece : attributes.split(',')) {
        const QStringList fields = piece.split(':');
        if (fields.size() == 2 && fields[0] == QLatin1String("size"))
            shown = megabytes(double(fields[1].toUInt()));
    }
    return shown;
}

// The leading digits of the trimmed text (digits of any script).
QString leadingDigits(const QString& text)
{
    // Example: " 12 pt" gives "12" and "1 FontB(20)" gives "1"; text that starts with a letter
    // gives an empty string.
    const QString trimmed = text.trimmed();
    int end = 0;
    while (end < trimmed.size() && trimmed[end].isDigit())
        ++end;
    return trimmed.left(end);
}

QByteArray printerFileName(const QString& name) { return QByteArray(kFontDirectory) + name.toUtf8(); }

} // namespace

FrameFonts::FrameFonts(QWidget* parent) : QWidget(parent, Qt::WindowFlags()), ui(new Ui_FrameFonts)
{
    ui->setupUi(this);
    applyComboItemStyleToAll(this);
    // The three built-in fonts come first as 0 to 2, then the sizes 26 to 50 in steps of 2. Only
    // the leading number of an entry is sent.
    QStringList sizes = {"0 FontA(24)", "1 FontB(20)", "2 FontC(16)"};
    for (int size = 26; size <= 50; size += 2)
        sizes << QString::number(size);
    fillComboBox(ui->comboBoxDefaultFontSize, sizes);
    // Without a controller nothing connects, and the table, label and family list are never
    // filled. UniqueConnection refuses a second identical link, so a slot cannot run twice for one
    // signal.
    if (WorkController* controller = g_WorkController) {
        const auto unique = Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection);
        connect(&controller->worker, &WorkObject::onReadedPrinterFontDirFreeSpace, this,
                &FrameFonts::onReadedPrinterFontDirFreeSpace, unique);
        connect(&controller->worker, &WorkObject::onReadedPrinterFontFileList, this,
                &FrameFonts::onReadedPrinterFontFileList, unique);
        connect(&controller->worker, &WorkObject::onReadedPrinterFontFamilies, this,
                &FrameFonts::onReadedPrinterFontFamilies, unique);
    }
}

FrameFonts::~FrameFonts() { delete ui; }

void FrameFonts::restoreSettings(QSettings* settings)
{
    restoreBindings(this, settings, kBindings);
    // An empty restored text falls back to the first entry, whose leading digit is 0.
    if (ui->comboBoxDefaultFontSize->currentText().isEmpty())
        ui->comboBoxDefaultFontSize->setCurrentIndex(0);
}

void FrameFonts::saveSettings(QSettings* settings) { saveBindings(this, settings, kBindings); }

void FrameFonts::on_btnRefresh_clicked() { sendPortRequest(PageRequest::ReadPrinterFontFileList); }

void FrameFonts::onReadedPrinterFontDirFreeSpace(int64_t free_space)
{
    ui->labelFontDirFreeSpace->setText(tr("Printer Font Dir Free Space:") + megabytes(double(free_space)));
}

void FrameFonts::onReadedPrinterFontFileList(QStringList printerFontFileList)
{
    QTableWidget* table = ui->tableWidgetFonts;
    // clear() also removes the header labels, which is why they are set again on every refresh.
    table->clear();
    table->clearSelection();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setRowCount(printerFontFileList.size());
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({tr("File Name"), tr("File Size")});
    table->setColumnWidth(0, 300);
    table->setColumnWidth(1, 100);
    table->horizontalHeader()->setStretchLastSection(true);
    // Each line is expected as name|attributes. A line that splits into any other count leaves its
    // row without items, and the delete button then treats that row as having nothing selected.
    for (int row = 0; row < printerFontFileList.size(); ++row) {
        const QStringList parts = printerFontFileList[row].split('|');
        if (parts.size() != 2)
            continue;
        table->setItem(row, 0, new QTableWidgetItem(parts[0]));
        table->setItem(row, 1, new QTableWidgetItem(sizeCell(parts[1])));
    }
}

void FrameFonts::on_btnAddFont_clicked()
{
    const QString path =
        choosePageOpenFile(this, QStringLiteral("Select Font"), QString(), QString::fromLatin1(kFontFileFilter));
    if (path.isEmpty())
        return;
    QByteArray font;
    const FileReadResult read = readWholeFile(path, kMaxPageFileBytes, &font);
    if (read == FileReadResult::TooLarge) {
        showPageRefusal(this, tr("%1 is larger than the %2 MiB a font file can have on this page.")
                                  .arg(path)
                                  .arg(kMaxPageFileBytes >> 20));
        return;
    }
    if (read != FileReadResult::Ok) {
        showPageWarning(this, QStringLiteral("Wraning"), QStringLiteral("Unable read file ") + path);
        return;
    }
    // The capacity is the file's size plus kFontCommandRoom for the command's own bytes.
    CommandRequest request(unsigned(qint64(font.size()) + kFontCommandRoom));
    // Only the base name of the local file is used on the printer.
    const QByteArray name = printerFileName(QFileInfo(path).fileName());
    request.add(request.package().WriteFontFile(name.constData(), reinterpret_cast<const unsigned char*>(font.constData()),
                                                unsigned(font.size())));
    // The list is read again only when the send succeeds.
    if (request.send(this, PageRequest::WritePrinterFontFileData))
        sendPortRequest(PageRequest::ReadPrinterFontFileList);
}

void FrameFonts::on_btnDeleteFont_clicked()
{
    // A row whose list line did not split has no name to delete.
    const QTableWidgetItem* item = ui->tableWidgetFonts->currentRow() < 0
                                       ? nullptr
                                       : ui->tableWidgetFonts->item(ui->tableWidgetFonts->currentRow(), 0);
    if (!item) {
        showPageWarning(this, QStringLiteral("Wraning"), tr("Please select a font to delete"));
        return;
    }
    CommandRequest request;
    // The name is taken from column 0 as shown, and the directory prefix is put back on.
    request.add(request.package().DeleteFontFile(printerFileName(item->text()).constData()));
    if (request.send(this))
        sendPortRequest(PageRequest::ReadPrinterFontFileList);
}

void FrameFonts::on_btnSetPrinterDefaultFont_clicked()
{
    CommandRequest request;
    // The size travels in one byte; a larger typed number refuses the family with it.
    const qint64 size = request.number(leadingDigits(ui->comboBoxDefaultFontSize->currentText()), 0, 0xFF,
                                       {ui->labelDefaultFontSize, tr("%1 takes a whole number from %2 to %3.")});
    request.add(request.package().SetDefaultFont(ui->comboBoxDefaultFontFamily->currentText().toUtf8().constData()),
                tooLongRefusal(tr("%1 is too long: its command must fit in %2 bytes."),
                               fieldName(ui->labelDefaultFontFamily)));
    // Sent after the family frame. Example: "1 FontB(20)" gives size 1, so function 0x12 carries
    // the byte 01; "26" carries 0x1A.
    request.add(FunctionFrame(0x12, CommandFrame(1).Byte(unsigned(size))));
    request.send(this);
}

void FrameFonts::on_btnSelectDefaultFontFamilyFromPrinter_clicked()
{
    sendPortRequest(PageRequest::ReadPrinterFontFamilies);
}

void FrameFonts::onReadedPrinterFontFamilies(QStringList printerFontFamilies)
{
    QComboBox* box = ui->comboBoxDefaultFontFamily;
    // The typed text is saved because clear() and addItems replace the edit text; the popup then
    // lets the user pick a family.
    const QString typed = box->currentText();
    box->clear();
    box->addItems(printerFontFamilies);
    box->setEditText(typed);
    box->showPopup();
}
