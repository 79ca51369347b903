// The firmware page: headers and file bytes exactly, every file it must not send,
// the file dialog, stored keys and texts.
#include "framefirmware.h"
#include "framefonts.h"
#include "framelogo.h"
#include "pagefixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTranslator>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// Drives the firmware page through its fixture: text goes into the two path edits, buttons are
// clicked, and the requests and message boxes the fixture records are checked, with each download
// compared as a hex string. ExpectBox clears those records before its click, so it sees only that
// click's output. Later tests send the firmware, logo and fonts pages through the real worker into
// a FILE port, check the tab host that holds all three, and take a screenshot of each tab. Each of
// the two path edits is stored as plain text with no default.
const SettingBindings kFirmwareKeys = {
    {"FrameFirmware/lineEditFirmware", "lineEditFirmware", BindingKind::Text, QVariant()},
    {"FrameFirmware/lineEditExtFirmware", "lineEditExtFirmware", BindingKind::Text, QVariant()},
};

class FrameFirmwareTest : public StoredPageTest<FrameFirmware> {
protected:
    // Holds the files the tests write. Each test gets its own directory, which is removed along
    // with the fixture.
    QTemporaryDir dir;

    QString WriteFile(const QString& name, const QByteArray& bytes) { return WriteTestFile(dir, name, bytes); }

    // Both downloads of the file, as hex.
    std::pair<std::string, std::string> Download(const QString& path)
    {
        // Both edits get the same path, so the two frames can be compared for one file. The main
        // download goes first, then the extended one.
        SetText(page.get(), "lineEditFirmware", path);
        SetText(page.get(), "lineEditExtFirmware", path);
        const std::string main = ClickOnce("btnDownloadFirmware").second;
        const std::string ext = ClickOnce("btnDownloadExtFirmware").second;
        return {main, ext};
    }

    void ExpectBox(const char* button, const QString& text, const std::string& what)
    {
        // Cleared first so the checks see only this click. A refusal must queue no request and
        // show exactly one information box, parented to the page.
        requests.clear();
        messages.clear();
        Click(page.get(), button);
        EXPECT_TRUE(requests.empty()) << what;
        ASSERT_EQ(messages.size(), 1u) << what;
        EXPECT_EQ(messages[0].kind, PageMessageKind::Information) << what;
        EXPECT_EQ(messages[0].parent, page.get()) << what;
        EXPECT_EQ(messages[0].title, "Prompt") << what;
        EXPECT_EQ(messages[0].text, text) << what;
    }
};

// Returns n bytes counting up from 0, each the low 8 bits of i. For example, Counting(16) is 00
// through 0F.
QByteArray Counting(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes.append(char(i));
    return bytes;
}

TEST_F(FrameFirmwareTest, HeadersAndFileBytes)
{
    ASSERT_TRUE(dir.isValid());
    auto [main1, ext1] = Download(WriteFile("one.bin", QByteArray(1, '\x42')));
    // The main frame is 1F 75, then the file size as four big-endian bytes, then the file. One
    // byte of file gives 00 00 00 01.
    EXPECT_EQ(main1, "1F 75 00 00 00 01 42");
    // The extended header is 14 bytes before the file, and it carries the size little-endian, here
    // 01 00 00 00.
    EXPECT_EQ(ext1, "1F 76 03 00 00 00 00 00 01 00 00 00 6B 42 42");

    const QByteArray sixteen = Counting(16);
    auto [main16, ext16] = Download(WriteFile("sixteen.bin", sixteen));
    EXPECT_EQ(main16, "1F 75 00 00 00 10 " + Hex(sixteen));
    EXPECT_EQ(ext16, "1F 76 03 00 00 00 00 00 10 00 00 00 7A 00 " + Hex(sixteen));

    const QByteArray big = Counting(513);
    auto [main513, ext513] = Download(WriteFile("FW.BIN", big));
    // A hex string of n bytes has 3n-1 characters, so substr(0, 17) is the six header bytes. 513
    // is 0x201, which gives 00 00 02 01.
    EXPECT_EQ(main513.substr(0, 17), "1F 75 00 00 02 01");
    // substr(0, 35) covers the first 12 extended header bytes and leaves the two that vary with
    // the data unchecked. Here 513 reads 01 02 00 00, little-endian.
    EXPECT_EQ(ext513.substr(0, 35), "1F 76 03 00 00 00 00 00 01 02 00 00");
    EXPECT_EQ(main513.size(), size_t((6 + 513) * 3 - 1));
    EXPECT_EQ(ext513.size(), size_t((14 + 513) * 3 - 1));
    // Offsets 18 and 42 skip 6 and 14 header bytes with their trailing blanks, so the rest must be
    // the file, byte for byte.
    EXPECT_EQ(main513.substr(18), Hex(big));
    EXPECT_EQ(ext513.substr(42), Hex(big));

    // 74565 is 0x12345, so all four size bytes are used: 00 01 23 45.
    const QString large = WriteFile("large.bin", QByteArray(74565, '\x01'));
    SetText(page.get(), "lineEditFirmware", large);
    EXPECT_EQ(ClickOnce("btnDownloadFirmware").second.substr(0, 17), "1F 75 00 01 23 45");
    // The edit keeps its text, and a second click queues a second download.
    requests.clear();
    Click(page.get(), "btnDownloadFirmware");
    Click(page.get(), "btnDownloadFirmware");
    // Two clicks with the same path queue two requests; the second one is not dropped.
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditFirmware")->text(), large);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameFirmwareTest, FilesItMustNotSend)
{
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo.bin");
    // The FIFO exists but has no writer. The timer below bounds how long the page may take to
    // refuse it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Sparse: the size is there without the disk.
    const QString huge = dir.filePath("huge.bin");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 64 MiB plus one byte is just past the limit the page names in its message. Resizing
        // reserves no disk space.
        ASSERT_TRUE(file.resize((qint64(64) << 20) + 1));
    }
    const QString failed = "Read firmware file failed";
    for (const char* button : {"btnDownloadFirmware", "btnDownloadExtFirmware"}) {
        // Each button is paired with its own edit, so the other edit's text never affects the
        // case.
        const char* edit = button == std::string("btnDownloadFirmware") ? "lineEditFirmware" : "lineEditExtFirmware";
        SetText(page.get(), edit, "");
        ExpectBox(button, "Please select firmware", std::string(button) + " empty");
        // A missing path, a zero-byte file, a directory and the FIFO each give the same
        // read-failure box.
        const std::vector<QString> bad = {dir.filePath("missing.bin"), WriteFile("empty.bin", QByteArray()),
                                          dir.path(), fifo};
        for (const QString& path : bad) {
            SetText(page.get(), edit, path);
            QElapsedTimer timer;
            timer.start();
            ExpectBox(button, failed, std::string(button) + " " + path.toStdString());
            // Each refusal must come back in under five seconds.
            EXPECT_LT(timer.elapsed(), 5000) << path.toStdString();
        }
        // Held in memory whole, a file beyond the limit is refused for its size, unread.
        SetText(page.get(), edit, huge);
        ExpectBox(button, huge + " is larger than the 64 MiB a firmware file can have on this page.",
                  std::string(button) + " huge");
    }
}

TEST_F(FrameFirmwareTest, DialogStartsAtTheEditAndACancelKeepsIt)
{
    // One record per call the page makes to the replaced file dialog.
    struct Asked {
        PageFileDialogKind kind;
        QWidget* parent;
        QString caption, start, filter;
    };
    std::vector<Asked> asked;
    QStringList answer;
    // Replaces the real dialog. Each call is recorded and returns the current answer list, where
    // an empty list stands for a cancel.
    setPageFileDialogForTest([&](PageFileDialogKind kind, QWidget* parent, const QString& caption,
                                 const QString& start, const QString& filter) {
        asked.push_back({kind, parent, caption, start, filter});
        return answer;
    });
    // The dialog must open at the path already in the edit.
    SetText(page.get(), "lineEditFirmware", "/opt/fw/FW.BIN");
    answer = QStringList{"/opt/fw/NEW.BIN"};
    Click(page.get(), "btnSelectFirmware");
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditFirmware")->text(), "/opt/fw/NEW.BIN");
    SetText(page.get(), "lineEditExtFirmware", "/opt/fw/ext.bin");
    // An empty answer is a cancel, so the extended edit must keep its text.
    answer.clear();
    Click(page.get(), "btnSelectExtFirmware");
    EXPECT_EQ(Child<QLineEdit>(page.get(), "lineEditExtFirmware")->text(), "/opt/fw/ext.bin");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].kind, PageFileDialogKind::OpenFile);
    EXPECT_EQ(asked[0].parent, page.get());
    EXPECT_EQ(asked[0].caption, "Select Firmware");
    EXPECT_EQ(asked[0].start, "/opt/fw/FW.BIN");
    EXPECT_EQ(asked[0].filter, "(*.bin *.BIN)");
    EXPECT_EQ(asked[1].caption, "Select Ext Firmware");
    EXPECT_EQ(asked[1].start, "/opt/fw/ext.bin");
    // Choosing a file only fills the edit and queues no download.
    EXPECT_TRUE(requests.empty());
}

TEST_F(FrameFirmwareTest, StoredKeys) { CheckStoredKeys<FrameFirmware>(kFirmwareKeys); }

TEST_F(FrameFirmwareTest, ShowsItsTexts)
{
    EXPECT_EQ(page->windowTitle(), "Firmware");
    EXPECT_EQ(page->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(page->size(), QSize(400, 320));
    // Each page holds its buttons (and here its edits) to one minimum height: 24 on this page, 30
    // on the logo page and 28 on the fonts page.
    EXPECT_EQ(WrongMinimumHeights(page.get(), {"QPushButton", "QLineEdit"}, 24), QStringList());
    FrameLogo logo;
    EXPECT_EQ(logo.size(), QSize(557, 497));
    EXPECT_EQ(WrongMinimumHeights(&logo, {"QPushButton"}, 30), QStringList());
    FrameFonts fonts;
    EXPECT_EQ(fonts.size(), QSize(524, 494));
    EXPECT_EQ(WrongMinimumHeights(&fonts, {"QPushButton"}, 28), QStringList());
    EXPECT_EQ(Child<QWidget>(&fonts, "comboBoxDefaultFontSize")->minimumHeight(), 28);
    EXPECT_EQ(Child<QWidget>(&fonts, "comboBoxDefaultFontFamily")->minimumSize(), QSize(200, 28));
    const std::unique_ptr<FrameFirmware> translated = TranslatedPage<FrameFirmware>();
    EXPECT_EQ(translated->windowTitle(), "固件");
    ExpectTexts(translated.get(), {{"btnSelectFirmware", "选择固件"},
                                   {"btnDownloadFirmware", "下载固件"},
                                   {"btnSelectExtFirmware", "选择扩展固件"},
                                   {"btnDownloadExtFirmware", "下载扩展固件"}});
    // The boxes are translated when shown.
    QTranslator translator;
    // The translator is installed only around the two clicks below and removed afterwards, so
    // later tests see English.
    ASSERT_TRUE(translator.load(":/translations/zh_CN.qm"));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    // The translated page's firmware edit is empty, so this click gives the select box. The
    // missing extended file then gives the read failure.
    Click(translated.get(), "btnDownloadFirmware");
    SetText(translated.get(), "lineEditExtFirmware", dir.filePath("missing.bin"));
    Click(translated.get(), "btnDownloadExtFirmware");
    QCoreApplication::removeTranslator(&translator);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].title, "提示");
    EXPECT_EQ(messages[0].text, "请选择固件");
    EXPECT_EQ(messages[1].text, "读取固件文件失败");
}

// Firmware, logo print and default font through the real worker into a FILE port;
// a font download needs a port that can read its free space, so it appends nothing.
TEST_F(FrameFirmwareTest, PagesReachAFilePortThroughTheWorker)
{
    ASSERT_TRUE(dir.isValid());
    // Two firmware bytes keep the expected port bytes short.
    const QString firmware = WriteFile("fw.bin", QByteArray::fromHex("A1B2"));
    const QString font = WriteFile("a.ttf", QByteArray::fromHex("010203"));
    FrameLogo logo;
    FrameFonts fonts;
    auto settings = store();
    fonts.restoreSettings(settings.get());
    // Every file dialog on these pages answers with the font file, which the Add Font click uses.
    setPageFileDialogForTest([&](PageFileDialogKind, QWidget*, const QString&, const QString&, const QString&) {
        return QStringList{font};
    });
    QStringList status;
    QObject receiver;
    const QByteArray written = WriteThroughFilePort(dir.filePath("port.bin"), [&] {
        // The worker's status texts are collected here. receiver is the context object, so the
        // connection ends when receiver is destroyed at the end of this test.
        QObject::connect(&g_WorkController->worker, &WorkObject::onMessage, &receiver,
                         [&](const QString& text) { status << text; });
        SetText(page.get(), "lineEditFirmware", firmware);
        Click(page.get(), "btnDownloadFirmware");
        Click(&logo, "btnPrintLogo");
        Child<QComboBox>(&fonts, "comboBoxDefaultFontFamily")->setEditText("Arial");
        // Index 2 is the "2 FontC(16)" item, which goes out as the final byte 02.
        Child<QComboBox>(&fonts, "comboBoxDefaultFontSize")->setCurrentIndex(2);
        Click(&fonts, "btnSetPrinterDefaultFont");
        Click(&fonts, "btnAddFont");
    });
    std::string print;
    // The logo print part: one frame for each value from 1 to 255, each made of 1C 70, the value
    // and 00.
    for (int n = 1; n <= 255; ++n)
        print += " 1C 70 " + Hex(QByteArray(1, char(n))) + " 00";
    EXPECT_EQ(Hex(written), "1F 75 00 00 00 02 A1 B2" + print +
                                " 1B 64 03 1F 28 10 0F 05 00 57 41 72 69 61 6C 1F 28 10 12 01 00 02");
    // The font download and its list read each report the port that cannot read.
    EXPECT_TRUE(ProcessEventsUntil([&] { return status.count("Selected port not support reading data") >= 2; }))
        << status.join("\n").toStdString();
    // Neither the port failure nor anything else in this run shows a box.
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameFirmwareTest, AreTabsOfTheTabHost)
{
    ParaForm host;
    auto settings = store();
    host.restoreSettings(settings.get());
    // findChild returns the first QTabWidget under the host.
    auto* tabs = host.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QStringList keys, titles;
    for (int i = 0; i < tabs->count(); ++i) {
        // Each tab's key comes from its TabName property. Keys and titles are kept at the same
        // index.
        keys << tabs->widget(i)->property("TabName").toString();
        titles << tabs->tabText(i);
    }
    const std::vector<std::pair<const char*, const char*>> pages = {
        {"firmware", "Firmware"}, {"fonts", "Fonts"}, {"logo", "LOGO"}};
    for (const auto& [key, title] : pages) {
        const int at = keys.indexOf(key);
        // A missing key gives -1 and stops the test before titles is indexed with it.
        ASSERT_GE(at, 0) << key;
        EXPECT_EQ(titles[at], title) << key;
    }
    // The widget under each key must also be the page class for that key.
    EXPECT_NE(qobject_cast<FrameFirmware*>(tabs->widget(keys.indexOf("firmware"))), nullptr);
    EXPECT_NE(qobject_cast<FrameFonts*>(tabs->widget(keys.indexOf("fonts"))), nullptr);
    EXPECT_NE(qobject_cast<FrameLogo*>(tabs->widget(keys.indexOf("logo"))), nullptr);
}

TEST_F(FrameFirmwareTest, Screenshots)
{
    // The optional lambda fills the tab before its screenshot is taken.
    CheckTabInView("firmware", "framefirmware.png");
    // A long list keeps the buttons below it in view.
    CheckTabInView("logo", "framelogo.png", [](QWidget* logo) {
        for (int i = 0; i < 40; ++i)
            Child<QListWidget>(logo, "listWidgetLogo")->addItem(QString("/home/user/logo%1.bmp").arg(i));
    });
    CheckTabInView("fonts", "framefonts.png", [](QWidget* fonts) {
        const QStringList list = {"NotoSans.ttf|size:2097152", "a.ttf|type:ttf,size:1048576"};
        // The fonts tab gets a file list and 1572864 bytes of free space, through the same slots
        // that receive the worker's results. The page shows that space as 1.50M.
        QMetaObject::invokeMethod(fonts, "onReadedPrinterFontFileList", Q_ARG(QStringList, list));
        QMetaObject::invokeMethod(fonts, "onReadedPrinterFontDirFreeSpace", Q_ARG(int64_t, int64_t(1572864)));
    });
}

} // namespace
