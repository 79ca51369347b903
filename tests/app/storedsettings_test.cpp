// The tool's stored settings when the key of its secrets or the settings file itself
// cannot be used: stored secrets are never lost or replaced by defaults, the file is
// never followed through a link or waited on, and the user is told once why.
#include "framegprs.h"
#include "framemqtt.h"
#include "framemqttplus.h"
#include "framewifi.h"
#include "framebluetooth.h"
#include "pagefixture.h"
#include "settingswarnings.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Settings keys of the two sealed secrets this file stores; the field names below are how the
// warnings quote the same two fields.
const char kGprsKey[] = "Gprs/APNPassword";
const char kWifiKey[] = "FrameWiFi/lineEditWiFiSTAPassword";
const char kGprsField[] = "GPRS / APN / APN Password";
const char kWifiField[] = "WiFi / STA / Password";

// A file that is missing or cannot be opened reads as an empty array, so callers cannot tell it
// from an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Removes the path first so that O_EXCL can create it new; the open then fails rather than write
// through anything already at the path. chmod runs afterwards because open's mode is masked by the
// umask, so this is what makes the file's mode exactly the one asked for. A failed ASSERT returns
// only from this helper.
void WriteAll(const QString& path, const QByteArray& bytes, mode_t mode = 0600)
{
    QFile::remove(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, mode);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// The line "name=..." of the settings file as it stands on disk.
QByteArray StoredLine(const QString& path, const QByteArray& name)
{
    // Takes the first line that starts with name and '=', in whatever group it stands. Lines are
    // compared as raw bytes, so a stored secret can be checked byte for byte.
    for (const QByteArray& line : ReadAll(path).split('\n'))
        if (line.startsWith(name + '='))
            return line;
    // Empty when no line matches or the file cannot be read.
    return QByteArray();
}

// Builds a page and restores it from the given settings. The page is returned as a plain QWidget
// so rows for different page types can share one std::function type.
template <class Page>
std::unique_ptr<QWidget> RestoredPage(QSettings* settings)
{
    auto page = std::make_unique<Page>();
    page->restoreSettings(settings);
    return page;
}

class StoredSettingsTest : public PageTest {
protected:
    // The key that seals secrets lives under storeDir, apart from the settings file.
    QString keyFile() const { return storeDir.filePath("keys/settings.key"); }
    QString settingsFile() const { return settingsFilePath(); }

    // Start counts as done once btnSearchNetPrinter is enabled. The extra processEvents lets
    // events still queued at that point run before the test reads the messages. A timeout is only
    // an EXPECT failure, and the window is still returned.
    std::unique_ptr<MainForm> startWindow()
    {
        auto window = std::make_unique<MainForm>();
        window->show();
        EXPECT_TRUE(ProcessEventsUntil([&] { return window->findChild<QPushButton*>("btnSearchNetPrinter")->isEnabled(); }));
        QCoreApplication::processEvents();
        return window;
    }

    template <class Page>
    Page* pageOf(MainForm& window)
    {
        // Takes the first child of that type. EXPECT_NE does not stop the test, so callers must
        // still check for null.
        Page* page = window.findChild<Page*>();
        EXPECT_NE(page, nullptr);
        return page;
    }

    // The messages shown since the last call, as "title: text".
    QStringList takeMessages()
    {
        // Clearing after formatting means each call returns only what was shown since the previous
        // one.
        QStringList shown;
        for (const ShownMessage& m : messages)
            shown << m.title + ": " + m.text;
        messages.clear();
        return shown;
    }
};

// A sealed secret whose key cannot be used survives a start and a close byte for
// byte and comes back with its key; its field shows empty and Set of it is refused;
// a value typed instead is sent as typed and stored when a key can be had.
TEST_F(StoredSettingsTest, SecretsSurviveAKeyFileThatCannotBeUsed)
{
    // One way of spoiling the key file after two secrets have been sealed with it.
    struct Row {
        const char* name;
        // Damages the key file in place after the secrets were stored.
        std::function<void(const QString& key)> spoil;
        const char* reason;     // in the warning at start
        // True only for the rows where the key file is missing or holds 32 other bytes. These are
        // the two states in which sealing can still go ahead.
        bool typedIsStored;     // a key can be had at close
    };
    const std::vector<Row> rows = {
        {"missing", [](const QString& key) { QFile::remove(key); }, "is missing.", true},
        {"another key",
         [](const QString& key) { WriteAll(key, QByteArray(32, '\x5A')); },
         "do not open with the key file", true},
        {"mode 0644", [](const QString& key) { ASSERT_EQ(::chmod(QFile::encodeName(key).constData(), 0644), 0); },
         "other users can read or change it", false},
        {"another owner",
         [](const QString& key) { ASSERT_EQ(::chown(QFile::encodeName(key).constData(), 65534, 65534), 0); },
         "it belongs to another user", false},
        {"truncated", [](const QString& key) { WriteAll(key, ReadAll(key).left(16)); },
         "it does not hold a key of 32 bytes", false},
    };
    // Each row starts from an empty store, so no row's key or settings carry over into the next.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // chown to another uid needs root, so this row is skipped when the test does not run as
        // root.
        if (std::string(row.name) == "another owner" && ::geteuid() != 0) {
            std::cout << "[  SKIPPED ] another owner: only root can give the key file away\n";
            continue;
        }
        QFile::remove(keyFile());
        QFile::remove(settingsFile());
        {
            // The QSettings object writes its values out when it goes out of scope at the closing
            // brace. Sealing the first secret also creates the key file.
            auto settings = store();
            // The password of the fault report: 11 bytes.
            settings->setValue(kGprsKey, *protectSecret("APN-pass-11"));
            settings->setValue(kWifiKey, *protectSecret("wifi-secret"));
        }
        // The good key is kept so it can be put back at the end and the untouched secrets opened
        // with it.
        const QByteArray goodKey = ReadAll(keyFile());
        ASSERT_EQ(goodKey.size(), 32);
        // The stored lines are taken before anything is spoiled, so later checks can prove they
        // come through byte for byte. The enc1: prefix shows the value was stored sealed.
        const QByteArray gprsLine = StoredLine(settingsFile(), "APNPassword");
        const QByteArray wifiLine = StoredLine(settingsFile(), "lineEditWiFiSTAPassword");
        ASSERT_TRUE(gprsLine.contains("enc1:")) << gprsLine.toStdString();
        row.spoil(keyFile());
        // Read after spoiling, so the close can be shown to leave the key file exactly as the row
        // made it.
        const QByteArray spoiltKey = ReadAll(keyFile());
        // Drops anything shown while the store was being filled, so only the start's messages are
        // counted.
        messages.clear();

        auto window = startWindow();
        const QStringList atStart = takeMessages();
        // One warning at start covers both secrets. It names the key file's path, the row's reason
        // and each field in quotes.
        ASSERT_EQ(atStart.size(), 1);
        EXPECT_TRUE(atStart[0].startsWith("Warning: ")) << atStart[0].toStdString();
        EXPECT_TRUE(atStart[0].contains(keyFile())) << atStart[0].toStdString();
        EXPECT_TRUE(atStart[0].contains(row.reason)) << atStart[0].toStdString();
        EXPECT_TRUE(atStart[0].contains(QString("\"") + kGprsField + "\"")) << atStart[0].toStdString();
        EXPECT_TRUE(atStart[0].contains(QString("\"") + kWifiField + "\"")) << atStart[0].toStdString();

        auto* gprs = pageOf<FrameGprs>(*window);
        auto* wifi = pageOf<FrameWiFi>(*window);
        ASSERT_TRUE(gprs && wifi);
        // Empty, never a default in the secret's place.
        EXPECT_EQ(Child<QLineEdit>(gprs, "lineEditGprsApnPassword")->text(), "");
        EXPECT_EQ(Child<QLineEdit>(wifi, "lineEditWiFiSTAPassword")->text(), "");

        // Both Sets carry a secret that cannot be opened, so neither may send anything. Each gives
        // its own warning, GPRS first, in click order.
        requests.clear();
        Click(gprs, "btnGprsSetApnPassword");
        Click(wifi, "btnSetWiFiSTASSIDPSK");
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(takeMessages().join('\n').toStdString(),
                  (QStringList{QString("Warning: The saved value of \"") + kGprsField +
                                   "\" could not be opened. Type it again.",
                               QString("Warning: The saved value of \"") + kWifiField +
                                   "\" could not be opened. Type it again."})
                      .join('\n')
                      .toStdString());
        // What does not carry the secret still goes.
        Click(gprs, "btnGprsSetApnName");
        // The APN name Set must produce exactly one request, whose bytes are compared as hex.
        EXPECT_EQ(TakeOnlyRequest(), "1F 28 67 06 00 4E 43 4D 4E 45 54");

        QTemporaryDir out;
        // WriteThroughFilePort catches the bytes sent while the lambda runs in a file under the
        // temporary folder. Once a value is typed, the Set goes out without a warning.
        const QByteArray sent = WriteThroughFilePort(out.filePath("gprs.bin"), [&] {
            SetText(gprs, "lineEditGprsApnPassword", "typed-pass");
            Click(gprs, "btnGprsSetApnPassword");
        });
        EXPECT_EQ(Hex(sent), "1F 28 67 0B 00 50 74 79 70 65 64 2D 70 61 73 73");
        EXPECT_TRUE(takeMessages().isEmpty());

        // Closing is what tries to seal and save the typed password.
        window->close();
        const QStringList atClose = takeMessages();
        // With a key at hand, the typed value is sealed and stored and opens again as typed.
        if (row.typedIsStored) {
            EXPECT_TRUE(atClose.isEmpty()) << atClose.join("\n").toStdString();
            EXPECT_EQ(revealSecret(store()->value(kGprsKey).toString()), QString("typed-pass"));
        } else {
            // Without a key, exactly one warning lists the unstored field and the reason. The old
            // sealed GPRS line is left as it was rather than overwritten.
            ASSERT_EQ(atClose.size(), 1);
            EXPECT_TRUE(atClose[0].contains(QString("these typed secrets were not stored: \"") + kGprsField + "\"."))
                << atClose[0].toStdString();
            EXPECT_TRUE(atClose[0].contains(row.reason)) << atClose[0].toStdString();
            EXPECT_EQ(StoredLine(settingsFile(), "APNPassword"), gprsLine);
            // A key file that is there is never replaced.
            EXPECT_EQ(ReadAll(keyFile()), spoiltKey);
        }
        // In every row, the typed value never reaches the file in plain text.
        EXPECT_FALSE(ReadAll(settingsFile()).contains("typed-pass"));
        // The Wi-Fi secret was never typed again, so its stored line stays exactly as it was in
        // every row.
        EXPECT_EQ(StoredLine(settingsFile(), "lineEditWiFiSTAPassword"), wifiLine);
        // The window is destroyed before the good key goes back, so its saving cannot run against
        // the restored key.
        window.reset();

        // The right key back: the secret nobody typed again opens as it was stored.
        QFile::remove(keyFile());
        WriteAll(keyFile(), goodKey);
        // The untouched Wi-Fi secret opens with the key it was sealed with.
        EXPECT_EQ(revealSecret(store()->value(kWifiKey).toString()), QString("wifi-secret"));
        // Checked only where the typed value was not stored. Elsewhere the GPRS line now holds a
        // value sealed with the new key.
        if (!row.typedIsStored) {
            EXPECT_EQ(revealSecret(store()->value(kGprsKey).toString()), QString("APN-pass-11"));
        }
    }
}

// Every Set that carries a secret is refused while that secret waits to be typed
// again, and goes once it is; Sets without it are not held back.
TEST_F(StoredSettingsTest, EverySetCarryingAnUnopenedSecretIsRefused)
{
    // Each row pairs a stored secret with a Set button. The values are set before the click, and
    // refused says whether that button carries the secret.
    struct Row {
        const char* name;
        std::function<std::unique_ptr<QWidget>(QSettings*)> page;
        const char* key;
        const char* edit;
        const char* button;
        std::vector<std::pair<const char*, QString>> values;
        bool refused;
    };
    using PageMaker = std::function<std::unique_ptr<QWidget>(QSettings*)>;
    // All rows for one page type share one maker.
    const PageMaker gprs = RestoredPage<FrameGprs>, wifi = RestoredPage<FrameWiFi>,
                    bluetooth = RestoredPage<FrameBluetooth>, mqtt = RestoredPage<FrameMqtt>,
                    plus = RestoredPage<FrameMqttPlus>;
    // The rows that are not refused use a button or option that does not carry the row's secret:
    // the open network, Google and one-way TLS.
    const std::vector<Row> rows = {
        {"GPRS password", gprs, "Gprs/APNPassword", "lineEditGprsApnPassword", "btnGprsSetApnPassword", {}, true},
        {"Wi-Fi station", wifi, "FrameWiFi/lineEditWiFiSTAPassword", "lineEditWiFiSTAPassword",
         "btnSetWiFiSTASSIDPSK", {}, true},
        {"Wi-Fi direct", wifi, "FrameWiFi/lineEditWiFiP2PPassword", "lineEditWiFiP2PPassword", "btrUeaIwJxS4QRAWRPAC",
         {}, true},
        {"Wi-Fi WPA key", wifi, "Wifi/WifiWpaSecretKey", "lineEditWifiWpaSecretKey", "btnWifiSetSsid",
         {{"radioButtonWifiWpaEncryption", "on"}}, true},
        {"Wi-Fi WEP key", wifi, "Wifi/WifiWepSecretKey", "lineEditWifiWepSecretKey", "btnWifiSetSsid",
         {{"radioButtonWifiWepEncryption", "on"}}, true},
        {"Wi-Fi WPA key, open network chosen", wifi, "Wifi/WifiWpaSecretKey", "lineEditWifiWpaSecretKey",
         "btnWifiSetSsid", {{"radioButtonWifiNoEncryption", "on"}}, false},
        {"Bluetooth PIN", bluetooth, "FrameBluetooth/lineEditBluetoothPassword", "lineEditBluetoothPassword",
         "btnSetBluetoothNameAndPassword", {}, true},
        {"MQTT", mqtt, "Mqtt/MqttYunPassword", "lineEditMqttYunPassword", "btnSetMqttYunConnection", {}, true},
        {"MQTT login encrypt", mqtt, "Mqtt/MqttLoginEncryptYunPassword", "lineEditMqttLoginEncryptYunPassword",
         "btnSetMqttLoginEncryptYunConnection", {}, true},
        {"MQTT standby", mqtt, "Mqtt/Mqtt2YunPassword", "lineEditMqtt2YunPassword", "btnSetMqtt2YunConnection", {},
         true},
        {"Aliyun", mqtt, "Mqtt/AliyunDeviceSecret", "lineEditAliyunDeviceSecret", "btnSetAliyunConnection", {}, true},
        {"Baidu", mqtt, "Mqtt/BaiduYunPassword", "lineEditBaiduYunPassword", "btnSetBaiduYunConnection", {}, true},
        {"Azure", mqtt, "Mqtt/AzureYunSASTokensig", "lineEditMicrosoftYunsig", "btnSetMicrosoftYunConnection", {},
         true},
        {"Tencent", mqtt, "Mqtt/TencentYunDeviceSecret", "lineEditTencentYunDeviceSecret",
         "btnSetTencentYunConnection", {}, true},
        {"Google, which carries none", mqtt, "Mqtt/MqttYunPassword", "lineEditMqttYunPassword",
         "btnSetGoogleYunConnection", {}, false},
        {"MQTT TLS both ways", mqtt, "Mqtt/lineEditClientKeyPassword", "lineEditClientKeyPassword",
         "btnSetTLSOption", {{"comboBoxTLSOption", "#2"}}, true},
        {"MQTT TLS one way, which carries none", mqtt, "Mqtt/lineEditClientKeyPassword", "lineEditClientKeyPassword",
         "btnSetTLSOption", {{"comboBoxTLSOption", "#1"}}, false},
        {"MQTT-plus", plus, "MqttPlus/MqttYunPassword", "lineEditMqttYunPassword", "btnSetMqttYunConnection", {},
         true},
        {"MQTT-plus Aliyun", plus, "MqttPlus/AliyunDeviceSecret", "lineEditAliyunDeviceSecret",
         "btnSetAliyunConnection", {}, true},
        {"MQTT-plus TLS", plus, "MqttPlus/lineEditClientKeyPassword", "lineEditClientKeyPassword", "btnSetTLSOption",
         {{"comboBoxTLSOption", "#2"}}, true},
    };
    // One store serves every row; clearing it per row leaves only that row's key with a value.
    auto settings = store();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        settings->clear();
        // A value in sealed form that the test expects the page not to be able to open.
        settings->setValue(row.key, "enc1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
        std::unique_ptr<QWidget> page = row.page(settings.get());
        requests.clear();
        messages.clear();
        // Chooses the encryption or TLS option that decides whether the Set carries the secret.
        for (const auto& [widget, value] : row.values)
            SetValue(page.get(), widget, value);
        Click(page.get(), row.button);
        // A refusal sends nothing and shows one message, parented to the page. Its text quotes the
        // field as the page's window title followed by " / ".
        if (row.refused) {
            EXPECT_TRUE(requests.empty());
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].parent, page.get());
            EXPECT_TRUE(messages[0].text.startsWith("The saved value of \"" + page->windowTitle() + " / "))
                << messages[0].text.toStdString();
        } else {
            // A Set that does not carry the secret goes out as one request with no message.
            EXPECT_EQ(requests.size(), 1u);
            EXPECT_TRUE(messages.empty());
        }
        requests.clear();
        messages.clear();
        // Once the secret is typed again, the same button sends exactly one request without a
        // message in every row.
        SetText(page.get(), row.edit, "typed");
        Click(page.get(), row.button);
        EXPECT_EQ(requests.size(), 1u);
        EXPECT_TRUE(messages.empty());
    }
}

// Opens a FIFO for writing now and then while the tool starts: that succeeds only
// while something has it open for reading, and it frees a reader stuck in its open,
// so the test fails instead of hanging when the settings file is opened.
class FifoWatch {
public:
    // The path is encoded once so the thread can pass it to open directly.
    explicit FifoWatch(const QString& path) : path(QFile::encodeName(path))
    {
        // At most 2000 tries 10 ms apart, about 20 seconds, ending sooner once stop is set.
        thread = std::thread([this] {
            for (int i = 0; i < 2000 && !stop; ++i) {
                // POSIX makes a non-blocking write-only open of a FIFO fail while no reader has it
                // open. O_CLOEXEC keeps the descriptor out of any child process.
                const int fd = ::open(this->path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    // Stops the polling and waits for the thread. The wait lasts at most about one sleep step.
    ~FifoWatch()
    {
        stop = true;
        thread.join();
    }
    // Written by the polling thread and read by the test's thread, hence atomic.
    std::atomic<bool> opened{false};

private:
    QByteArray path;
    std::atomic<bool> stop{false};
    std::thread thread;
};

// A settings file or folder that is not a real one of ours: the tool starts at once
// on its defaults, says why once, and writes nothing there or through it.
TEST_F(StoredSettingsTest, SettingsFileThatIsNotOursIsNeverReadOrWritten)
{
    // plant turns the settings path into something the tool must refuse. target is a real settings
    // file elsewhere for it to lead to.
    struct Row {
        const char* name;
        std::function<void(const QString& file, const QString& target)> plant;
        const char* reason;
    };
    const std::vector<Row> rows = {
        {"link to a file of the test's", [](const QString& file, const QString& target) {
             // The settings path becomes a link to the planted file.
             ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(file).constData()), 0);
         }, "it is a symbolic link"},
        {"FIFO", [](const QString& file, const QString&) {
             // Opening this FIFO for reading would block until a writer came.
             ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
         }, "it is not a regular file"},
        {"folder", [](const QString& file, const QString&) { ASSERT_TRUE(QDir().mkdir(file)); },
         "it is not a regular file"},
        {"folder writable by others", [](const QString& file, const QString& target) {
             // A real copy of the planted file, but in a folder that anyone may write to.
             WriteAll(file, ReadAll(target));
             ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), 0777), 0);
         }, "other users can write to its folder"},
        {"folder is a link", [](const QString& file, const QString& target) {
             // The folder is replaced by a link to elsewhere, so through it the settings path
             // reaches the planted file of the same name.
             const QString folder = QFileInfo(file).absolutePath();
             ASSERT_TRUE(QDir(folder).removeRecursively());
             ASSERT_EQ(::symlink(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                                 QFile::encodeName(folder).constData()), 0);
         }, "its folder is a symbolic link"},
        {"file of another owner", [](const QString& file, const QString& target) {
             // A real copy of the planted file, given to another uid.
             WriteAll(file, ReadAll(target));
             ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
         }, "it belongs to another user"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (std::string(row.name) == "file of another owner" && ::geteuid() != 0) {
            std::cout << "[  SKIPPED ] file of another owner: only root can give a file away\n";
            continue;
        }
        // A fresh folder per row, removed with it when the row ends.
        QTemporaryDir elsewhere;
        ASSERT_TRUE(elsewhere.isValid());
        // What the planted file leads to: settings a read would show, named like the real file.
        const QString target = elsewhere.filePath(QFileInfo(settingsFile()).fileName());
        // Here the planted port is com, while the defaults check rbUsb, so a read of it would
        // show.
        const QByteArray planted = "[PortForm]\ncheckedPort=com\n";
        WriteAll(target, planted);
        // A link left by the previous row is removed as a link. Removing recursively through it
        // would delete what it points to.
        const QString folder = QFileInfo(settingsFile()).absolutePath();
        if (QFileInfo(folder).isSymLink())
            QFile::remove(folder);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        // The folder is set to 0700 so the only thing wrong is what the row plants.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        row.plant(settingsFile(), target);
        // lstat describes the planted entry itself, not what it leads to.
        struct stat before {};
        ASSERT_EQ(::lstat(QFile::encodeName(settingsFile()).constData(), &before), 0);
        messages.clear();

        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<FifoWatch> watch;
        // Only the FIFO row needs the watch; it runs for the whole start.
        if (S_ISFIFO(before.st_mode))
            watch = std::make_unique<FifoWatch>(settingsFile());
        auto window = startWindow();
        // Start must not wait on the planted entry.
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_EQ(takeMessages().join('\n').toStdString(),
                  ("Warning: The settings file " + settingsFile() + " is not used: " + row.reason +
                   ". The tool starts with its default settings and does not save them.")
                      .toStdString());
        // The defaults, not what the planted file holds.
        EXPECT_TRUE(window->findChild<QRadioButton*>("rbUsb")->isChecked());
        // Choosing com gives the close something it would save.
        window->findChild<QRadioButton*>("rbCom")->click();
        window->close();
        window.reset();
        if (watch) {
            // The FIFO must never have been opened for reading.
            EXPECT_FALSE(watch->opened.load()) << "the FIFO was opened";
            watch.reset();
        }
        // The start's warning is not repeated at close.
        EXPECT_TRUE(takeMessages().isEmpty());

        EXPECT_EQ(ReadAll(target), planted);
        struct stat after {};
        ASSERT_EQ(::lstat(QFile::encodeName(settingsFile()).constData(), &after), 0);
        // The same inode and mode show the entry was not replaced, renamed over or changed.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // The folder must hold nothing else, such as a temporary or lock file.
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QFileInfo(settingsFile()).fileName()});
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
}

// A link planted while the tool runs is found when it closes: nothing is saved
// through it, and the user is told.
TEST_F(StoredSettingsTest, LinkPlantedWhileRunningIsNotWrittenThrough)
{
    // A clean start shows no warning.
    auto window = startWindow();
    EXPECT_TRUE(takeMessages().isEmpty());
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("victim");
    WriteAll(target, "untouched");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFile()).absolutePath()));
    QFile::remove(settingsFile());
    // The link is planted after start, so only the check at close can find it.
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(settingsFile()).constData()), 0);
    window->close();
    // At close the warning ends with the settings not being saved, not with the tool starting on
    // its defaults.
    EXPECT_EQ(takeMessages().join('\n').toStdString(),
              ("Warning: The settings file " + settingsFile() +
               " is not used: it is a symbolic link. The settings were not saved.")
                  .toStdString());
    window.reset();
    EXPECT_EQ(ReadAll(target), "untouched");
    // The planted link is left where it is.
    EXPECT_TRUE(QFileInfo(settingsFile()).isSymLink());

    // Where the folder is missing it is made for us alone, and the store written.
    QFile::remove(settingsFile());
    // Removing the whole folder checks that a missing folder is made again.
    ASSERT_TRUE(QDir(QFileInfo(settingsFile()).absolutePath()).removeRecursively());
    window = startWindow();
    window->close();
    window.reset();
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_TRUE(ReadAll(settingsFile()).contains("[PortForm]"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(settingsFile()).absolutePath()).constData(), &st), 0);
    // The folder is made with mode 0700, for the current user alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Each way the key file is refused, as the warning names it.
TEST_F(StoredSettingsTest, KeyFileStates)
{
    // The first sealing creates the key whose bytes the rows copy.
    ASSERT_TRUE(protectSecret("x").has_value());
    const QByteArray key = ReadAll(keyFile());
    struct Row {
        const char* name;
        std::function<void()> make;
        SecretKeyState state;
    };
    const QString path = keyFile();
    const std::vector<Row> rows = {
        {"ours", [&] { WriteAll(path, key); }, SecretKeyState::Usable},
        {"missing", [&] { QFile::remove(path); }, SecretKeyState::Missing},
        {"link to a good key", [&] {
             // The link points at a good key, and is still refused.
             WriteAll(path + ".real", key);
             ASSERT_EQ(::symlink(QFile::encodeName(path + ".real").constData(), QFile::encodeName(path).constData()), 0);
         }, SecretKeyState::Link},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         SecretKeyState::NotRegular},
        {"readable by the group", [&] { WriteAll(path, key, 0640); }, SecretKeyState::OpenToOthers},
        {"33 bytes", [&] { WriteAll(path, key + "x"); }, SecretKeyState::WrongSize},
        {"empty", [&] { WriteAll(path, QByteArray()); }, SecretKeyState::WrongSize},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both paths are cleared so each row starts from nothing.
        QFile::remove(path);
        QFile::remove(path + ".real");
        row.make();
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(secretKeyState(), row.state);
        // Sealing makes a key only where there was none.
        EXPECT_EQ(protectSecret("x").has_value(),
                  row.state == SecretKeyState::Usable || row.state == SecretKeyState::Missing);
        // The bound means a FIFO at the key path must not be waited on.
        EXPECT_LT(timer.elapsed(), 5000);
    }
}

// The warnings come in the tool's language.
TEST_F(StoredSettingsTest, WarningsAreTranslated)
{
    QTranslator translator;
    // The translation is loaded from the program's resources. The ASSERT stops the test if it is
    // not found.
    ASSERT_TRUE(translator.load(":/translations/zh_CN.qm"));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(SettingsWarnings::title().toStdString(), "警告");
    EXPECT_EQ(SettingsWarnings::secretNotOpened("GPRS / APN / APN Password").toStdString(),
              "无法打开“GPRS / APN / APN Password”已保存的值。请重新输入。");
    EXPECT_EQ(SettingsWarnings::notSaved("/h/c.conf", SettingsFileState::FolderOpenToOthers).toStdString(),
              "未使用设置文件/h/c.conf：其他用户可以写入它所在的文件夹。设置未保存。");
    EXPECT_EQ(SettingsWarnings::secretsNotStored(SecretKeyState::WrongSize, {"WiFi / STA / Password"}).toStdString(),
              "无法使用密钥文件" + keyFile().toStdString() +
                  "（它不是32字节的密钥），因此以下输入的机密信息未保存：\"WiFi / STA / Password\"。没有以明文写入任何内容。");
    // Removed at the end so later tests see the untranslated texts.
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
