#pragma once
// What the GUI tests share: a settings store in a temporary folder, fake port
// lists, a fake network search and helpers to look at records.
#include "mainform.h"
#include "netprinterdiscoverthread.h"
#include "paraform.h"
#include "portform.h"
#include "secretsetting.h"
#include "settingsfile.h"
#include "vqioportconfiguration.h"

#include "hexbytes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A port list in the library's format, as an enumerator would fill it.
inline int FillPortList(const std::vector<std::string>& entries, char* buffer, unsigned size)
{
    unsigned used = 0;
    int count = 0;
    for (const std::string& entry : entries) {
        if (size - used <= entry.size() + 1)
            continue;
        std::memcpy(buffer + used, entry.c_str(), entry.size() + 1);
        used += static_cast<unsigned>(entry.size()) + 1;
        ++count;
    }
    if (used < size)
        buffer[used] = '\0';
    return count;
}

// Enumerators whose lists the test sets and changes.
struct FakePorts {
    std::vector<std::string> driver{"q1"}, com{"/dev/ttyS0", "/dev/ttyUSB0"}, usb{"VID:0x1A2B,PID:0x3C4D", "/dev/usb/lp0"},
        lpt{"/dev/lp0"};
    int comCalls = 0;

    PortEnumerators enumerators()
    {
        auto list = [](std::vector<std::string>* entries, int* calls) {
            return [entries, calls](char* buffer, unsigned size, unsigned*) {
                if (calls)
                    ++*calls;
                return FillPortList(*entries, buffer, size);
            };
        };
        return {list(&driver, nullptr), list(&com, &comCalls), list(&usb, nullptr), list(&lpt, nullptr)};
    }
};

struct FakeAnswer {
    std::string localIp, mac, ip, name;
};

// Stands in for the library's broadcast search: reports the given answers from a
// thread of its own (as the library's receive threads do), then, when asked to,
// waits for the cancel flag (bounded by the timeout it was given).
class FakeSearch {
public:
    std::vector<FakeAnswer> answers;
    bool waitForCancel = false;
    std::atomic<int> calls{0};
    std::atomic<int> sawCancel{0};
    std::atomic<unsigned> timeoutSeen{0};

    NetPrinterSearch function()
    {
        return [this](unsigned timeout, int* cancel, NetPrinterDiscoveredCallback callback, void* user) {
            ++calls;
            timeoutSeen = timeout;
            std::unique_ptr<QThread> reporter(QThread::create([&] {
                for (const FakeAnswer& a : answers)
                    callback(a.localIp.c_str(), a.mac.c_str(), a.ip.c_str(), a.name.c_str(), user);
            }));
            reporter->start();
            reporter->wait();
            if (waitForCancel) {
                QElapsedTimer timer;
                timer.start();
                while (__atomic_load_n(cancel, __ATOMIC_SEQ_CST) == 0 && timer.elapsed() < timeout)
                    QThread::msleep(5);
                sawCancel = __atomic_load_n(cancel, __ATOMIC_SEQ_CST);
            }
            return 0;
        };
    }
};

// Fresh store, fake ports and a fake search for each test; everything is put back after.
class AppTest : public ::testing::Test {
protected:
    QTemporaryDir storeDir;
    FakePorts ports;
    FakeSearch search;

    void SetUp() override
    {
        ASSERT_TRUE(storeDir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, storeDir.path());
        setSettingsFolderForTest(storeDir.path());
        // Protected settings get their key from the test's folder, never from the user's.
        setSecretKeyFileForTest(storeDir.filePath("keys/settings.key"));
        PortForm::setEnumeratorsForTest(ports.enumerators());
        NetPrinterDiscoverThread::setDefaultSearchForTest(search.function());
        PortForm::setSaveFileChooserForTest([](QWidget*, const QString&, const QString&, const QString&, QFileDialog::Options) {
            return QString();
        });
    }

    void TearDown() override
    {
        PortForm::setEnumeratorsForTest({});
        setSecretKeyFileForTest(QString());
        setSettingsFolderForTest(QString());
        PortForm::setSaveFileChooserForTest({});
        NetPrinterDiscoverThread::setDefaultSearchForTest(
            [](unsigned, int*, NetPrinterDiscoveredCallback, void*) { return 0; });
        ParaForm::setPageTypesForTest({});
    }

    // A store at the same place the program uses.
    std::unique_ptr<QSettings> store()
    {
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, kSettingsOrganization,
                                           kSettingsApplication);
    }
};

// Runs the event loop until done() holds or the limit passes.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// "" when both records hold the same bytes, else where they part, in hex.
inline std::string RecordDiff(const VQIOPortConfiguration& got, const VQIOPortConfiguration& expected)
{
    auto a = reinterpret_cast<const unsigned char*>(&got);
    auto b = reinterpret_cast<const unsigned char*>(&expected);
    for (size_t i = 0; i < sizeof got; ++i) {
        if (a[i] != b[i]) {
            const size_t from = i & ~size_t(15);
            const size_t n = std::min<size_t>(32, sizeof got - from);
            return "first difference at byte " + std::to_string(i) + "\n     got " + ToHex(a + from, n) +
                   "\nexpected " + ToHex(b + from, n);
        }
    }
    return "";
}

inline VQIOPortConfiguration ZeroRecord()
{
    VQIOPortConfiguration record;
    record.Clear();
    return record;
}

inline void SetField(char* field, const std::string& text)
{
    std::memcpy(field, text.c_str(), text.size() + 1);
}
