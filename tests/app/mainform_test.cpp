#include "appfixture.h"
#include "framemqttplus.h"
#include "paraform.h"

#include "workcontroller.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTranslator>

// The embedded translation taken out and put back, as in a build without it.
static void dropTranslationResource()
{
    Q_CLEANUP_RESOURCE(translations);
}

static void restoreTranslationResource()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

QTextEdit* alertWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* edit = qobject_cast<QTextEdit*>(widget))
            return edit;
    }
    return nullptr;
}

class MainFormTest : public AppTest {
protected:
    // Started the way the program starts it.
    std::unique_ptr<MainForm> startWindow(bool waitForSearch = true)
    {
        auto window = std::make_unique<MainForm>();
        window->resize(1000, 960);
        window->show();
        if (waitForSearch) {
            EXPECT_TRUE(ProcessEventsUntil([&] { return window->findChild<QPushButton*>("btnSearchNetPrinter")->isEnabled(); }));
        }
        return window;
    }

    QLabel* statusLine(MainForm& window)
    {
        return qobject_cast<QLabel*>(window.layout()->itemAt(2)->widget());
    }

    // Closes the window inside a running event loop and returns when the loop ends.
    void closeInEventLoop(MainForm& window)
    {
        QTimer::singleShot(0, &window, [&] { window.close(); });
        QTimer guard;  // never hang if the loop does not end by itself
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "event loop did not end when the window closed";
            QApplication::quit();
        });
        guard.start(10000);
        QApplication::exec();
    }
};

TEST_F(MainFormTest, WindowIsBuiltInOrder)
{
    auto window = startWindow();
    EXPECT_EQ(window->windowTitle(), "Tessellan-3.1.3.20240903");
    EXPECT_EQ(window->size(), QSize(1000, 960));
    EXPECT_EQ(window->objectName(), "MainForm");
    ASSERT_NE(g_WorkController, nullptr);
    EXPECT_TRUE(g_WorkController->workerThread.isRunning());

    QLayout* layout = window->layout();
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->itemAt(0)->widget(), g_PortForm);
    EXPECT_EQ(layout->itemAt(1)->widget(), g_ParaForm);
    ASSERT_NE(statusLine(*window), nullptr);
    EXPECT_EQ(g_PortForm->parentWidget(), window.get());
    EXPECT_EQ(g_ParaForm->parentWidget(), window.get());

    QTextEdit* alert = alertWindow();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->size(), QSize(480, 560));
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(MainFormTest, StatusAndAlertShowPrinterTextAsPlainText)
{
    auto window = startWindow();
    QLabel* status = statusLine(*window);
    window->onMessage("first");
    window->onMessage("<b>Open Failed...</b> <img src=x>");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d <b>Open Failed\\.\\.\\.</b> <img src=x>$")
                    .match(status->text())
                    .hasMatch())
        << status->text().toStdString();
    EXPECT_EQ(status->textFormat(), Qt::PlainText);

    QTextEdit* alert = alertWindow();
    window->onAlertDialog("<h1>SpeedLimit:</h1>&amp;");
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->toPlainText(), "<h1>SpeedLimit:</h1>&amp;");

    // Closed by the user, the next alert shows it again with only the new text.
    alert->close();
    window->onAlertDialog("second");
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->toPlainText(), "second");

    // Messages from the worker thread arrive queued.
    emit g_WorkController->worker.onMessage("from the worker");
    EXPECT_TRUE(ProcessEventsUntil([&] { return status->text().endsWith(" from the worker"); }));
}

TEST_F(MainFormTest, CheckButtonsSendTheirRequestsOnce)
{
    auto window = startWindow();
    QSignalSpy writes(g_WorkController, &WorkController::doWriteData);
    QSignalSpy reads(g_WorkController, &WorkController::doReadPrinterParameters);
    window->findChild<QPushButton*>("buttonPrintSelfTestPage")->click();
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(reads.count(), 0);
    const QByteArray data = writes.at(0).at(1).toByteArray();
    EXPECT_EQ(ToHex(reinterpret_cast<const unsigned char*>(data.constData()), data.size()), "12 54");
    const auto port = writes.at(0).at(0).value<VQIOPortConfiguration>();
    EXPECT_EQ(RecordDiff(port, g_PortForm->portConfiguration()), "");
    EXPECT_EQ(port.portType, 4);

    window->findChild<QPushButton*>("buttonReadPrinterParameters")->click();
    EXPECT_EQ(writes.count(), 1);
    ASSERT_EQ(reads.count(), 1);
    EXPECT_EQ(RecordDiff(reads.at(0).at(0).value<VQIOPortConfiguration>(), g_PortForm->portConfiguration()), "");
}

// A settings page with nothing on it, so the tab host has a tab to remember.
class BlankPage : public QWidget {
public:
    explicit BlankPage(QWidget* parent) : QWidget(parent) { setWindowTitle("System"); }
    void restoreSettings(QSettings*) {}
    void saveSettings(QSettings* settings) { settings->setValue("BlankPage/saved", true); }
};

// The whole road: the form's choice travels to the worker, which writes the
// self-test command into the chosen file and reports each step on the status line.
TEST_F(MainFormTest, SelfTestReachesTheChosenFile)
{
    auto window = startWindow();
    QLabel* status = statusLine(*window);
    const QString path = storeDir.path() + "/out/self test.bin";
    QDir().mkpath(storeDir.path() + "/out");
    window->findChild<QRadioButton*>("rbFile")->click();
    window->findChild<QLineEdit*>("lineEditFileName")->setText(path);
    window->findChild<QPushButton*>("buttonPrintSelfTestPage")->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return status->text().endsWith(" Write Success"); }))
        << status->text().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(ToHex(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size()), "12 54");

    // A path too long for the record is refused, never cut to the name of another
    // file in a folder that exists.
    const QString folder = storeDir.path() + "/" + QString(100, 'a') + "/" + QString(100, 'b');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString tooLong = folder + "/" + QString(120, 'c') + ".bin";
    ASSERT_GT(tooLong.toUtf8().size(), 299);
    window->findChild<QLineEdit*>("lineEditFileName")->setText(tooLong);
    window->findChild<QPushButton*>("buttonPrintSelfTestPage")->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return status->text().contains(" Open Failed..."); }))
        << status->text().toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 0);
}

TEST_F(MainFormTest, CloseWritesTheStoreToDisk)
{
    ParaForm::setPageTypesForTest({paraPageType<BlankPage>("system"), paraPageType<BlankPage>("label")});
    {
        auto window = startWindow();
        window->findChild<QRadioButton*>("rbCom")->click();
        window->findChild<QLineEdit*>("lineEditFileName")->setText("/tmp/kept.bin");
        window->findChild<QTabWidget*>("tabs")->setCurrentIndex(1);
        // No event loop runs after this: only an explicit sync puts the values on disk.
        window->close();
        // Read the file itself: stores of one process share what they have not yet written
        // (and write it when one of them is destroyed).
        const QString path = storeDir.path() + "/" + kSettingsOrganization + "/" + kSettingsApplication + ".conf";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains("[PortForm]")) << text.toStdString();
        EXPECT_TRUE(text.contains("checkedPort=com")) << text.toStdString();
        EXPECT_TRUE(text.contains("filePortSelectedFile=/tmp/kept.bin")) << text.toStdString();
        EXPECT_TRUE(text.contains("[ParaForm]\nDefaultTab=label")) << text.toStdString();
        EXPECT_TRUE(text.contains("[BlankPage]\nsaved=true")) << text.toStdString();
    }
    // The next start finds the choices again.
    auto again = startWindow();
    EXPECT_TRUE(again->findChild<QRadioButton*>("rbCom")->isChecked());
    EXPECT_EQ(again->findChild<QLineEdit*>("lineEditFileName")->text(), "/tmp/kept.bin");
    EXPECT_EQ(again->findChild<QTabWidget*>("tabs")->currentIndex(), 1);
}

TEST_F(MainFormTest, WorkerHasFinishedWhenTheEventLoopReturns)
{
    search.waitForCancel = true;  // closing must end a running search early
    auto window = startWindow(false);
    ASSERT_TRUE(ProcessEventsUntil([&] { return search.calls.load() == 1; }));
    window->onAlertDialog("open while closing");
    QPointer<WorkController> controller = g_WorkController;
    std::atomic<bool> threadFinished{false};
    QObject::connect(&controller->workerThread, &QThread::finished, &controller->workerThread,
                     [&] { threadFinished = true; }, Qt::DirectConnection);
    closeInEventLoop(*window);
    EXPECT_TRUE(controller.isNull());
    EXPECT_TRUE(threadFinished);
    EXPECT_EQ(search.sawCancel.load(), 1);
    EXPECT_FALSE(alertWindow()->isVisible());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainFormTest, WindowDestroyedWithoutClosingStopsTheWorker)
{
    QPointer<WorkController> controller;
    {
        auto window = startWindow();
        controller = g_WorkController;
    }
    EXPECT_TRUE(controller.isNull());
}

// The Chinese texts of the port form come from the translation built into the program.
class TranslationTest : public MainFormTest {
protected:
    QTranslator translator;
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&translator);
        MainFormTest::TearDown();
    }
};

TEST_F(TranslationTest, PortFormShowsChinese)
{
    ASSERT_TRUE(translator.load(":/translations/zh_CN.qm"));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    auto window = startWindow();
    const std::pair<const char*, const char*> texts[] = {
        {"rbDriver", "驱动"},      {"rbCom", "串口"},          {"rbNet", "网络"},
        {"rbUsb", "USB"},          {"rbLpt", "并口"},          {"rbFile", "文件"},
        {"btnSelectFile", "选择"}, {"btnSearchNetPrinter", "搜索"},
        {"buttonPrintSelfTestPage", "打印自检页"}, {"buttonReadPrinterParameters", "读取打印机参数"},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.first);
        auto* button = window->findChild<QAbstractButton*>(t.first);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(t.second));
    }
    EXPECT_EQ(window->findChild<QGroupBox*>("groupBoxCommunicationPort")->title(), QString::fromUtf8("1.选择通讯端口"));
    EXPECT_EQ(window->findChild<QGroupBox*>("groupBoxCheckPrinter")->title(), QString::fromUtf8("2.检查打印机"));
    EXPECT_EQ(window->findChild<QLineEdit*>("lineEditNetPort")->text(), "9100");
    // The title is never translated.
    EXPECT_EQ(window->windowTitle(), "Tessellan-3.1.3.20240903");

    // The worker's texts are found under their exact (misspelt) source text.
    EXPECT_EQ(QCoreApplication::translate("WorkObject", "Writting..."), QString::fromUtf8("正在写入..."));
    EXPECT_EQ(QCoreApplication::translate("WorkObject", "Download cancelled, less than 1M free space if download."),
              QString::fromUtf8("下载已取消，因为继续下载将导致打印机剩余空间不足1M。"));
    EXPECT_EQ(QCoreApplication::translate("WorkObject", "Writing..."), "Writing...");

    // A look at the started window, kept with the test results.
    QDir().mkpath(TEST_ARTIFACT_DIR);
    const QString shot = QString(TEST_ARTIFACT_DIR) + "/mainform.png";
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->grab().save(shot));
}

TEST_F(TranslationTest, WithoutTheResourceTheWindowIsEnglish)
{
    dropTranslationResource();
    const bool loaded = translator.load(":/translations/zh_CN.qm");
    restoreTranslationResource();
    EXPECT_FALSE(loaded);
    QCoreApplication::installTranslator(&translator);
    auto window = startWindow();
    EXPECT_EQ(window->findChild<QAbstractButton*>("rbCom")->text(), "COM");
    EXPECT_EQ(window->findChild<QGroupBox*>("groupBoxCommunicationPort")->title(), "1.Select Communication Port");
}

// The whole tool as it starts: the nineteen tabs of the built-in list in its
// order, each titled in Chinese where its page's title has a translation, each
// page tagged with its key; the MQTT-plus page is known but never becomes a tab.
TEST_F(TranslationTest, EveryTabInTheListsOrderWithItsTitle)
{
    ASSERT_TRUE(translator.load(":/translations/zh_CN.qm"));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    auto window = startWindow();
    auto* tabs = window->findChild<QTabWidget*>("tabs");
    ASSERT_NE(tabs, nullptr);
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"basic", "基础"},       {"system", "系统"},   {"label", "标签"},     {"blackmarker", "黑标"},
        {"firmware", "固件"},    {"fonts", "字体"},    {"hardware", "硬件"},  {"wifi", "WiFi"},
        {"network", "网络"},     {"bluetooth", "蓝牙"}, {"usb", "USB"},        {"cutter", "切刀"},
        {"mqtt", "MQTT"},        {"gprs", "GPRS"},     {"websocket", "WebSocket"}, {"dip", "软拨码"},
        {"logo", "LOGO"},        {"qrcode", "二维码"}, {"ticketalarm", "来单提醒"},
    };
    ASSERT_EQ(tabs->count(), int(expected.size()));
    QDir().mkpath(TEST_ARTIFACT_DIR);
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(tabs->widget(i)->property("TabName").toString(), expected[i].first);
        EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(expected[i].second));
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QString(TEST_ARTIFACT_DIR) + "/tab-" + expected[i].first + ".png"));
    }
    EXPECT_TRUE(window->findChildren<FrameMqttPlus*>().isEmpty());
    bool known = false;
    for (const ParaPageType& type : builtInParaPageTypes())
        known = known || type.key == QStringLiteral("mqttplus");
    EXPECT_TRUE(known);
}

} // namespace
