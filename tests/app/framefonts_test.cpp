// The fonts page: the list, free space and families the worker reports, the font
// download, delete and default-font requests, stored keys and texts.
#include "framefonts.h"
#include "pagefixture.h"
#include "workcontroller.h"

#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTranslator>

namespace {

// Feeds the fonts page the results its worker would report, by calling its slots by name, then
// checks the table, label and family box those results fill. Button clicks are checked through the
// requests and warning boxes the fixture records. AnswerFile replaces the file dialog for each
// case and also checks the caption and filter the page asks with. ExpectWarning clears the records
// after its checks, so several refusals can run in turn. One test connects a real controller's
// worker to check results sent from another thread, and the last test checks the Chinese texts.
const SettingBindings kFontsKeys = {
    {"FrameFonts/comboBoxDefaultFontFamily", "comboBoxDefaultFontFamily", BindingKind::ComboText, QVariant()},
    {"FrameFonts/comboBoxDefaultFontSize", "comboBoxDefaultFontSize", BindingKind::ComboText, QVariant()},
};

class FrameFontsTest : public StoredPageTest<FrameFonts> {
protected:
    QTemporaryDir dir;

    void Emit(const char* slot, const QStringList& lines)
    {
        // invokeMethod fails, and this ASSERT with it, when the slot name or its QStringList
        // argument does not match the page.
        ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), slot, Q_ARG(QStringList, lines)));
    }
    void EmitFreeSpace(int64_t bytes)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(page.get(), "onReadedPrinterFontDirFreeSpace", Q_ARG(int64_t, bytes)));
    }
    QTableWidget* Table() { return Child<QTableWidget>(page.get(), "tableWidgetFonts"); }
    QString Cell(int row, int column)
    {
        const QTableWidgetItem* item = Table()->item(row, column);
        // A cell with no item reads as "(none)", which keeps it apart from an item whose text is
        // empty.
        return item ? item->text() : QString("(none)");
    }
    void AnswerFile(const QString& path)
    {
        setPageFileDialogForTest([path](PageFileDialogKind kind, QWidget*, const QString& caption, const QString&,
                                        const QString& filter) {
            EXPECT_EQ(kind, PageFileDialogKind::OpenFile);
            EXPECT_EQ(caption, "Select Font");
            EXPECT_EQ(filter, "font file(*.ttf *.ttc *.otf *.TTF *.TTC *.OTF)");
            // An empty path stands for a cancel: the dialog returns no file.
            return path.isEmpty() ? QStringList() : QStringList{path};
        });
    }
    void ExpectWarning(const QString& text, const std::string& what)
    {
        EXPECT_TRUE(requests.empty()) << what;
        ASSERT_EQ(messages.size(), 1u) << what;
        EXPECT_EQ(messages[0].kind, PageMessageKind::Warning) << what;
        EXPECT_EQ(messages[0].title, "Wraning") << what;
        EXPECT_EQ(messages[0].text, text) << what;
        // Cleared after the checks, so the next refusal in a loop starts with empty records.
        messages.clear();
        requests.clear();
    }
};

TEST_F(FrameFontsTest, FileListRows)
{
    // Each line is a name, a bar, then comma-separated key:value pairs. Only size is shown, in MiB
    // with two decimals, so 2097152 gives 2.00M.
    Emit("onReadedPrinterFontFileList", {"NotoSans.ttf|size:2097152", "a.ttf|type:ttf,size:1048576", "a.ttf|type:ttf",
                                         "no bar here", "b.ttf|size:1,size:3145728", "c.ttf|size:x", "d|e|f",
                                         "e.ttf|size:4294967296"});
    QTableWidget* table = Table();
    // Every line takes a row, even a line that yields no items.
    ASSERT_EQ(table->rowCount(), 8);
    ASSERT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "File Name");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "File Size");
    EXPECT_EQ(table->columnWidth(0), 300);
    EXPECT_TRUE(table->horizontalHeader()->stretchLastSection());
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // A line with no bar, or more than one bar, leaves its row without items. A line with no size
    // gives an empty cell. When size appears twice, the later one wins. A size that does not
    // parse, such as x or 4294967296 here, shows 0.00M.
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"NotoSans.ttf", "2.00M"}, {"a.ttf", "1.00M"}, {"a.ttf", ""},          {"(none)", "(none)"},
        {"b.ttf", "3.00M"},        {"c.ttf", "0.00M"}, {"(none)", "(none)"}, {"e.ttf", "0.00M"},
    };
    for (int row = 0; row < int(rows.size()); ++row) {
        EXPECT_EQ(Cell(row, 0), rows[size_t(row)].first) << row;
        EXPECT_EQ(Cell(row, 1), rows[size_t(row)].second) << row;
    }
    // A new list replaces the old one.
    Emit("onReadedPrinterFontFileList", {"x.otf|size:524288"});
    ASSERT_EQ(table->rowCount(), 1);
    // 524288 bytes is half a MiB, so 0.50M.
    EXPECT_EQ(Cell(0, 1), "0.50M");
}

TEST_F(FrameFontsTest, FreeSpaceAndFamilies)
{
    // Until the first result arrives, the label keeps the form's own text, which is worded
    // differently from the result text.
    EXPECT_EQ(Child<QLabel>(page.get(), "labelFontDirFreeSpace")->text(), "Font Dir Free Space: ");
    EmitFreeSpace(0);
    // Zero free space is still shown as a value.
    EXPECT_EQ(Child<QLabel>(page.get(), "labelFontDirFreeSpace")->text(), "Printer Font Dir Free Space:0.00M");

    auto* family = Child<QComboBox>(page.get(), "comboBoxDefaultFontFamily");
    family->setEditText("Typed Family");
    // Typed text survives the families arriving: the items are replaced but the edit text is not.
    Emit("onReadedPrinterFontFamilies", {"Arial", "Noto Sans"});
    ASSERT_EQ(family->count(), 2);
    EXPECT_EQ(family->itemText(1), "Noto Sans");
    EXPECT_EQ(family->currentText(), "Typed Family");
    Emit("onReadedPrinterFontFamilies", {"Courier"});
    // A second list replaces the first rather than adding to it.
    EXPECT_EQ(family->count(), 1);
    EXPECT_EQ(family->currentText(), "Typed Family");
    family->hidePopup();
}

TEST_F(FrameFontsTest, AddFont)
{
    ASSERT_TRUE(dir.isValid());
    const QString path = WriteTestFile(dir, "a.ttf", QByteArray::fromHex("010203"));
    AnswerFile(path);
    Click(page.get(), "btnAddFont");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, PageRequest::WritePrinterFontFileData);
    // The name goes out as customer_fonts: plus the file name, 20 bytes, hence 14 00. The size 3
    // goes as 03 00 00 00, little-endian, followed by the file bytes.
    EXPECT_EQ(Hex(requests[0].data), "1F 28 10 0B 14 00 03 00 00 00 28 00 " + Hex("customer_fonts:a.ttf") + " 01 02 03");
    // Each download is followed by a list read, so the table picks up the new file.
    EXPECT_EQ(requests[1].kind, PageRequest::ReadPrinterFontFileList);
    EXPECT_TRUE(messages.empty());
    requests.clear();

    AnswerFile("");
    // A cancelled dialog sends nothing and shows no warning.
    Click(page.get(), "btnAddFont");
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(messages.empty());

    const QString empty = WriteTestFile(dir, "empty.ttf", QByteArray());
    const QString huge = dir.filePath("huge.ttf");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 64 MiB plus one byte, one past the limit in the refusal text. Resizing reserves no disk
        // space.
        ASSERT_TRUE(file.resize((qint64(64) << 20) + 1));
    }
    // A missing file, an empty file and a directory each give the same warning, naming the path.
    for (const QString& bad : {dir.filePath("missing.ttf"), empty, dir.path()}) {
        AnswerFile(bad);
        Click(page.get(), "btnAddFont");
        ExpectWarning("Unable read file " + bad, bad.toStdString());
    }
    AnswerFile(huge);
    Click(page.get(), "btnAddFont");
    ExpectRefused(page.get(), "huge", "Fonts",
                  (huge + " is larger than the 64 MiB a font file can have on this page.").toUtf8().constData());
}

TEST_F(FrameFontsTest, DeleteFont)
{
    // With no list at all there is no row to delete.
    Click(page.get(), "btnDeleteFont");
    ExpectWarning("Please select a font to delete", "no list");
    Emit("onReadedPrinterFontFileList", {"a.ttf|size:1", "broken line"});
    Click(page.get(), "btnDeleteFont");
    ExpectWarning("Please select a font to delete", "no current row");
    // Row 1 came from the line with no bar, so it has no name item.
    Table()->setCurrentCell(1, 0);
    Click(page.get(), "btnDeleteFont");
    ExpectWarning("Please select a font to delete", "a row without a name");

    // Any column of the row works, since the name is read from column 0.
    Table()->setCurrentCell(0, 1);
    Click(page.get(), "btnDeleteFont");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, PageRequest::WriteData);
    // Same 14 00 name length as the download frame, followed by the name only.
    EXPECT_EQ(Hex(requests[0].data), "1F 28 10 0C 14 00 28 " + Hex("customer_fonts:a.ttf"));
    EXPECT_EQ(requests[1].kind, PageRequest::ReadPrinterFontFileList);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameFontsTest, DefaultFontSizes)
{
    // The family frame carries Arial. The size frame that follows ends with the size as one byte.
    const std::string family = "1F 28 10 0F 05 00 57 41 72 69 61 6C ";
    struct Row {
        const char* size;
        const char* byte; // nullptr: refused
    };
    // The leading number is taken after any blanks, and text after it is ignored, so "26pt" goes
    // as 1A and " 36 " as 24. 255 is the largest size that fits the byte; 256 and above are
    // refused.
    const std::vector<Row> rows = {
        {"2 FontC(16)", "02"}, {"0 FontA(24)", "00"}, {" 36 ", "24"}, {"50", "32"},    {"26pt", "1A"},
        {"255", "FF"},         {"256", nullptr},      {"300", nullptr}, {"99999999999", nullptr},
        // No leading number, or nothing, is no size.
        {"abc", nullptr},      {"FontA(24)", nullptr}, {"", nullptr},   {" ", nullptr},
    };
    Child<QComboBox>(page.get(), "comboBoxDefaultFontFamily")->setEditText("Arial");
    for (const Row& row : rows) {
        // The edit text is set directly, so sizes that are not items are tested too.
        Child<QComboBox>(page.get(), "comboBoxDefaultFontSize")->setEditText(row.size);
        if (row.byte)
            EXPECT_EQ(ClickOnce("btnSetPrinterDefaultFont").second, family + "1F 28 10 12 01 00 " + row.byte) << row.size;
        else
            ExpectRefusedClick("btnSetPrinterDefaultFont", row.size);
    }
}

TEST_F(FrameFontsTest, PortOnlyRequests)
{
    // These two buttons only ask for a read and carry no bytes.
    Click(page.get(), "btnRefresh");
    Click(page.get(), "btnSelectDefaultFontFamilyFromPrinter");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, PageRequest::ReadPrinterFontFileList);
    EXPECT_EQ(requests[1].kind, PageRequest::ReadPrinterFontFamilies);
    EXPECT_TRUE(requests[0].data.isEmpty());
}

TEST_F(FrameFontsTest, StoredKeysAndSizeItems)
{
    auto* size = Child<QComboBox>(page.get(), "comboBoxDefaultFontSize");
    // The size box starts at its first item, and the family box starts empty.
    EXPECT_EQ(size->currentText(), "0 FontA(24)");
    EXPECT_TRUE(Child<QComboBox>(page.get(), "comboBoxDefaultFontFamily")->currentText().isEmpty());
    QStringList items;
    for (int i = 0; i < size->count(); ++i)
        items << size->itemText(i);
    EXPECT_EQ(items, (QStringList{"0 FontA(24)", "1 FontB(20)", "2 FontC(16)", "26", "28", "30", "32", "34", "36",
                                  "38", "40", "42", "44", "46", "48", "50"}));
    for (QComboBox* box : page->findChildren<QComboBox*>()) {
        // Both boxes are editable and share the same item-height style.
        EXPECT_TRUE(box->isEditable());
        EXPECT_EQ(box->styleSheet(), "QAbstractItemView::item { min-height: 30px; } ");
    }
    // The round trip with a text that is no item; the empty size shows position 0.
    auto settings = store();
    settings->setValue("FrameFonts/comboBoxDefaultFontFamily", "Typed");
    settings->setValue("FrameFonts/comboBoxDefaultFontSize", "37");
    FrameFonts stored;
    // A stored text that is not an item is kept as the edit text.
    stored.restoreSettings(settings.get());
    EXPECT_EQ(Child<QComboBox>(&stored, "comboBoxDefaultFontFamily")->currentText(), "Typed");
    EXPECT_EQ(Child<QComboBox>(&stored, "comboBoxDefaultFontSize")->currentText(), "37");
    settings->clear();
    settings->setValue("FrameFonts/comboBoxDefaultFontFamily", "Arial");
    settings->setValue("FrameFonts/comboBoxDefaultFontSize", "28");
    FrameFonts again;
    again.restoreSettings(settings.get());
    // Saving straight after restoring writes back the same two texts and no other key.
    again.saveSettings(settings.get());
    EXPECT_EQ(settings->value("FrameFonts/comboBoxDefaultFontSize").toString(), "28");
    EXPECT_EQ(settings->value("FrameFonts/comboBoxDefaultFontFamily").toString(), "Arial");
    EXPECT_EQ(settings->allKeys().size(), 2);
}

// A result the worker emits on its own thread reaches the page once, on the GUI thread.
TEST_F(FrameFontsTest, WorkerResultsArriveOnce)
{
    WorkController controller;
    // Set only while the page is built, which is when it connects to the worker. It is cleared
    // afterwards so no other page here sees this controller.
    g_WorkController = &controller;
    FrameFonts connected;
    g_WorkController = nullptr;
    auto* label = Child<QLabel>(&connected, "labelFontDirFreeSpace");
    // Emitted on another thread, the signal reaches the page through the event loop, so the label
    // changes only once events are processed.
    std::unique_ptr<QThread> sender(QThread::create([&] { emit controller.worker.onReadedPrinterFontDirFreeSpace(1572864); }));
    sender->start();
    sender->wait();
    // 1572864 bytes is 1.5 MiB.
    EXPECT_TRUE(ProcessEventsUntil([&] { return label->text().endsWith("1.50M"); }));
    EXPECT_EQ(label->text(), "Printer Font Dir Free Space:1.50M");
    // Each arrival fills the family list once: one insertion of the names.
    auto* family = Child<QComboBox>(&connected, "comboBoxDefaultFontFamily");
    int insertions = 0;
    // Counts insertions into the box's model; a duplicate connection or a second fill would count
    // twice.
    QObject::connect(family->model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    std::unique_ptr<QThread> families(
        QThread::create([&] { emit controller.worker.onReadedPrinterFontFamilies({"Arial", "Noto Sans"}); }));
    families->start();
    families->wait();
    EXPECT_TRUE(ProcessEventsUntil([&] { return family->count() == 2; }));
    // Extra event rounds give any second delivery time to arrive before the count is read.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(insertions, 1);
    family->hidePopup();
    // No controller: nothing is connected, and the page still works.
    FrameFonts alone;
    EXPECT_EQ(Child<QLabel>(&alone, "labelFontDirFreeSpace")->text(), "Font Dir Free Space: ");
}

TEST_F(FrameFontsTest, ShowsItsTexts)
{
    EXPECT_EQ(page->windowTitle(), "Fonts");
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/translations/zh_CN.qm"));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    FrameFonts translated;
    // The slots run while the translator is installed, so the texts they set are in Chinese.
    QMetaObject::invokeMethod(&translated, "onReadedPrinterFontDirFreeSpace", Q_ARG(int64_t, int64_t(1572864)));
    QMetaObject::invokeMethod(&translated, "onReadedPrinterFontFileList", Q_ARG(QStringList, QStringList{"a|size:1"}));
    // Removed here so later tests see English.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(translated.windowTitle(), "字体");
    EXPECT_EQ(Child<QLabel>(&translated, "labelFontDirFreeSpace")->text(), "打印机字体目录剩余空间：1.50M");
    ExpectTexts(&translated, {
                                 {"groupBoxPrinterFonts", "打印机字体"},
                                 {"btnAddFont", "添加字体"},
                                 {"btnDeleteFont", "移除字体"},
                                 {"btnRefresh", "刷新"},
                                 {"groupBoxPrinterDefaultFont", "打印机默认字体"},
                                 {"btnSetPrinterDefaultFont", "设置打印机默认字体"},
                                 {"labelDefaultFontFamily", "默认字体名称(Font Family)"},
                                 {"labelDefaultFontSize", "默认字体大小"},
                                 {"btnSelectDefaultFontFamilyFromPrinter", "从打印机枚举"},
                             });
    auto* table = Child<QTableWidget>(&translated, "tableWidgetFonts");
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "文件名");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "文件大小");
    // Before any result the label shows the form's text, with its trailing blank.
    const std::unique_ptr<FrameFonts> fresh = TranslatedPage<FrameFonts>();
    EXPECT_EQ(Child<QLabel>(fresh.get(), "labelFontDirFreeSpace")->text(), "字体目录剩余空间: ");
}

} // namespace
