/*
 * Drives a PortForm widget through the AppTest fixture, whose fake port lists (ports) and fake
 * network search (search) answer in place of the machine, and checks what the form shows, stores
 * and packs into a VQIOPortConfiguration record. Most tests call start, which builds the form,
 * restores it from the fixture's store and waits until the start-up search has ended; TearDown
 * stops any search before the form is destroyed. Record checks compare against a ZeroRecord filled
 * only with the expected fields, so any stray byte shows up in RecordDiff. The text-copy and combo
 * helpers are tested on their own, without a form.
 */
#include "appfixture.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include "cupsserver.h"
#include "sysfstree.h"

namespace {

// Records a non-fatal failure that names the widget when no child has that object name, so a
// renamed widget is reported by name.
template <class W>
W* child(QWidget& form, const char* name)
{
    W* widget = form.findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

class PortFormTest : public AppTest {
protected:
    // Held here so TearDown and the record loop can stop discovery and destroy the form at a
    // chosen point.
    std::unique_ptr<PortForm> form;
    // Lives as long as the form, so saveSettings writes into the same QSettings the form was
    // restored from.
    std::unique_ptr<QSettings> settings;

    // The wait comes after construction and restore, so each test begins with the start-up search
    // finished and the search button enabled again; on timeout ASSERT_TRUE returns from start and
    // fails the test.
    void start()
    {
        settings = store();
        form = std::make_unique<PortForm>();
        form->restoreSettings(settings.get());
        ASSERT_TRUE(searchIdle());
    }

    // The start's search has ended and the form has seen it end.
    bool searchIdle()
    {
        // The search button is disabled while a search runs, so its being enabled again is the
        // signal that the search ended and the form has handled the end.
        return ProcessEventsUntil([&] { return child<QPushButton>(*form, "btnSearchNetPrinter")->isEnabled(); });
    }

    // Shorthands that look widgets up on the current form by object name.
    QComboBox* combo(const char* name) { return child<QComboBox>(*form, name); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(*form, name); }
    QRadioButton* radio(const char* name) { return child<QRadioButton>(*form, name); }

    // Discovery is stopped before the form is destroyed so no search outlives the widget it
    // reports to; form is null when a test never started one or already reset it.
    void TearDown() override
    {
        if (form)
            form->stopNetPrinterDiscovery();
        form.reset();
        AppTest::TearDown();
    }
};

TEST_F(PortFormTest, EmptyStoreGivesTheDefaults)
{
    start();
    // With nothing stored, USB is the only checked radio.
    EXPECT_TRUE(radio("rbUsb")->isChecked());
    for (const char* name : {"rbDriver", "rbCom", "rbNet", "rbLpt", "rbFile"})
        EXPECT_FALSE(radio(name)->isChecked()) << name;
    EXPECT_EQ(combo("cbxComBaudrate")->currentText(), "9600");
    EXPECT_EQ(combo("cbxComParity")->currentText(), "NOPARITY");
    EXPECT_EQ(combo("cbxComFlowControl")->currentText(), "No FlowControl");
    EXPECT_EQ(edit("lineEditNetPort")->text(), "9100");
    // The serial lists carry a fixed number of choices: 14 baud rates, 5 parities, 3 flow
    // controls.
    EXPECT_EQ(combo("cbxComBaudrate")->count(), 14);
    EXPECT_EQ(combo("cbxComParity")->count(), 5);
    EXPECT_EQ(combo("cbxComFlowControl")->count(), 3);

    // Expected default file: the desktop folder when it exists, else the home folder, with
    // data.bin appended.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!QDir(folder).exists())
        folder = QDir::homePath();
    EXPECT_EQ(edit("lineEditFileName")->text(), folder + "/data.bin");

    // Every start searches the network once, for 3000 ms.
    EXPECT_EQ(search.calls.load(), 1);
    EXPECT_EQ(search.timeoutSeen.load(), 3000u);

    // These names come from the fixture's fake enumerators, not from the machine's devices.
    EXPECT_EQ(combo("cbxDriverPort")->currentText(), "q1");
    EXPECT_EQ(combo("cbxComPort")->count(), 2);
    EXPECT_EQ(combo("cbxComPort")->currentText(), "/dev/ttyS0");
    EXPECT_EQ(combo("cbxUsbPort")->count(), 2);
    EXPECT_EQ(combo("cbxUsbPort")->itemText(1), "/dev/usb/lp0");
    EXPECT_EQ(combo("cbxLptPort")->currentText(), "/dev/lp0");
}

TEST_F(PortFormTest, HomeFolderWhenThereIsNoDesktopFolder)
{
    // HOME and XDG_CONFIG_HOME point into an empty temporary folder, so no desktop folder exists
    // under it; the environment is put back before the assertion so a failure cannot leave it
    // changed for later tests.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldDesktop = qgetenv("XDG_DESKTOP_DIR"),
                     oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    // Unset so the desktop location is worked out from HOME alone.
    qunsetenv("XDG_DESKTOP_DIR");
    start();
    const QString path = edit("lineEditFileName")->text();
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
    // An empty old value is taken as unset and left unset.
    if (!oldDesktop.isEmpty())
        qputenv("XDG_DESKTOP_DIR", oldDesktop);
    EXPECT_EQ(path, home.path() + "/data.bin");
}

// One record case: the key stored as PortForm/checkedPort before start, the widget edits made
// after start, and the fields to set in a zeroed record.
struct RecordCase {
    const char* name;
    const char* storedRadio;
    std::function<void(PortFormTest&)> choose;
    std::function<void(VQIOPortConfiguration&)> expect;
};

// Code in a derived class may not call protected members through a PortFormTest&, so the case
// lambdas cast to this type, where combo and edit are public.
class PortFormRecordTest : public PortFormTest {
public:
    using PortFormTest::combo;
    using PortFormTest::edit;
};

TEST_F(PortFormRecordTest, RecordsHoldExactlyTheChosenPort)
{
    const RecordCase cases[] = {
        {"net typed", "net",
         [](PortFormTest& t) {
             static_cast<PortFormRecordTest&>(t).combo("cbxNetAddress")->setEditText("192.168.1.50");
         },
         [](VQIOPortConfiguration& r) {
             // A typed address is both netAddress and description; netTcpPort takes the port
             // field's default 9100.
             r.portType = 2;
             SetField(r.netAddress, "192.168.1.50");
             r.netTcpPort = 9100;
             SetField(r.description, "192.168.1.50");
         }},
        {"net port not a number", "net",
         [](PortFormTest& t) {
             auto& f = static_cast<PortFormRecordTest&>(t);
             f.combo("cbxNetAddress")->setEditText("printer.local");
             f.edit("lineEditNetPort")->setText("91x");
         },
         [](VQIOPortConfiguration& r) {
             // A port text that is not a number leaves netTcpPort at zero rather than at the
             // default 9100.
             r.portType = 2;
             SetField(r.netAddress, "printer.local");
             SetField(r.description, "printer.local");
         }},
        {"com", "com",
         [](PortFormTest& t) {
             auto& f = static_cast<PortFormRecordTest&>(t);
             f.combo("cbxComPort")->setCurrentText("/dev/ttyUSB0");
             f.combo("cbxComBaudrate")->setCurrentText("115200");
             // Indexes 2 of parity and flow control come through as comParity 2 and comFlowControl
             // 2.
             f.combo("cbxComParity")->setCurrentIndex(2);
             f.combo("cbxComFlowControl")->setCurrentIndex(2);
         },
         [](VQIOPortConfiguration& r) {
             r.portType = 1;
             SetField(r.comName, "/dev/ttyUSB0");
             r.comBaudrate = 115200;
             r.comParity = 2;
             r.comFlowControl = 2;
             SetField(r.description, "/dev/ttyUSB0");
         }},
        {"com defaults", "com", [](PortFormTest&) {},
         [](VQIOPortConfiguration& r) {
             // Untouched lists give index 0 for parity and flow control, so those fields stay
             // zero.
             r.portType = 1;
             SetField(r.comName, "/dev/ttyS0");
             r.comBaudrate = 9600;
             SetField(r.description, "/dev/ttyS0");
         }},
        {"usb", "usb",
         [](PortFormTest& t) { static_cast<PortFormRecordTest&>(t).combo("cbxUsbPort")->setCurrentIndex(1); },
         [](VQIOPortConfiguration& r) {
             r.portType = 4;
             SetField(r.usbName, "/dev/usb/lp0");
             SetField(r.description, "/dev/usb/lp0");
         }},
        {"lpt", "lpt", [](PortFormTest&) {},
         [](VQIOPortConfiguration& r) {
             r.portType = 8;
             SetField(r.lptName, "/dev/lp0");
             SetField(r.description, "/dev/lp0");
         }},
        {"driver", "drv", [](PortFormTest&) {},
         [](VQIOPortConfiguration& r) {
             r.portType = 0x40;
             SetField(r.driverPrinterName, "q1");
             SetField(r.description, "q1");
         }},
        {"file", "file",
         [](PortFormTest& t) {
             static_cast<PortFormRecordTest&>(t).edit("lineEditFileName")->setText("/tmp/out/data.bin");
         },
         [](VQIOPortConfiguration& r) {
             r.portType = 0x80;
             SetField(r.filePath, "/tmp/out/data.bin");
             SetField(r.description, "/tmp/out/data.bin");
         }},
        {"unknown stored radio", "serial", [](PortFormTest&) {}, [](VQIOPortConfiguration&) {}},
        {"empty stored radio", "", [](PortFormTest&) {}, [](VQIOPortConfiguration&) {}},
        {"keys are case-sensitive", "USB", [](PortFormTest&) {}, [](VQIOPortConfiguration&) {}},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored before start, so restoreSettings reads the case's radio key.
        store()->setValue("PortForm/checkedPort", c.storedRadio);
        start();
        c.choose(*this);
        // Starting from ZeroRecord means every field the case does not name, and any padding, must
        // be zero in what the form returns.
        VQIOPortConfiguration expected = ZeroRecord();
        c.expect(expected);
        const VQIOPortConfiguration got = form->portConfiguration();
        EXPECT_EQ(RecordDiff(got, expected), "");
        // Built anew each time, the same choice gives the same bytes.
        EXPECT_EQ(RecordDiff(form->portConfiguration(), got), "");
        // Each case builds its own form, so the previous one is stopped and dropped before the
        // next start.
        form->stopNetPrinterDiscovery();
        form.reset();
    }
}

TEST_F(PortFormTest, NamesThatDoNotFitLeaveTheFieldEmpty)
{
    store()->setValue("PortForm/checkedPort", "file");
    start();
    // 299 bytes fit with the closing zero.
    const QString fits = "/" + QString(298, 'a');
    edit("lineEditFileName")->setText(fits);
    VQIOPortConfiguration record = form->portConfiguration();
    EXPECT_EQ(std::string(record.filePath), fits.toStdString());
    EXPECT_EQ(std::string(record.description), fits.toStdString());

    // 300 bytes do not: no cut path reaches the worker, whose open then fails.
    const QString tooLong = "/" + QString(299, 'a');
    edit("lineEditFileName")->setText(tooLong);
    record = form->portConfiguration();
    // The port type is still set, so only the empty path shows that the name did not fit.
    EXPECT_EQ(record.portType, 0x80);
    EXPECT_EQ(std::string(record.filePath), "");
    // The description is filled by the cutting copy instead: the first 299 bytes of the text.
    EXPECT_EQ(std::string(record.description), tooLong.left(299).toStdString());

    // A description is cut before a character that would not fit whole: 100 three-byte
    // characters keep 99 of them (297 bytes), not 299 bytes ending in half a character.
    const QString wide(100, QChar(0x6587));
    edit("lineEditFileName")->setText(wide);
    record = form->portConfiguration();
    EXPECT_EQ(std::string(record.filePath), "");
    EXPECT_EQ(std::string(record.description), wide.left(99).toStdString());
    EXPECT_EQ(std::strlen(record.description), 297u);
    // Every byte after the cut, up to the end of the field, is zero.
    for (size_t i = 297; i < sizeof record.description; ++i)
        ASSERT_EQ(record.description[i], 0) << i;
}

// Both copy helpers on small fields: copyStringToField writes all of the UTF-8 text or nothing and
// reports which, and copyTextToFieldCut keeps as many whole characters as fit before the zero.
TEST(PortFormText, CopyToFieldsTable)
{
    // size is the field's whole capacity, closing zero included; fits is the strict copy's result;
    // field and cut are the expected contents after each copy.
    struct Row {
        const char* name;
        QString text;
        size_t size;
        bool fits;
        std::string field;
        std::string cut;
    };
    const QString euro = QString(QChar(0x20AC));  // three bytes
    const Row rows[] = {
        {"empty", "", 4, true, "", ""},
        {"exact", "abc", 4, true, "abc", "abc"},
        {"one over", "abcd", 4, false, "", "abc"},
        {"two-byte char across the end", "ab" + QString(QChar(0xE9)), 4, false, "", "ab"},
        {"three-byte char at the end fits", euro, 4, true, "\xE2\x82\xAC", "\xE2\x82\xAC"},
        {"three-byte char across the end", "a" + euro, 4, false, "", "a"},
        {"only a wide char too big", euro, 3, false, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Four 'x' bytes past size act as a guard: any write beyond the field shows up at
        // field[row.size].
        std::vector<char> field(row.size + 4, 'x');
        EXPECT_EQ(copyStringToField(row.text, field.data(), row.size), row.fits);
        EXPECT_EQ(std::string(field.data()), row.field);
        // The field is zero-filled up to size, not just terminated after the text.
        for (size_t i = row.field.size(); i < row.size; ++i)
            EXPECT_EQ(field[i], 0) << i;
        EXPECT_EQ(field[row.size], 'x');  // nothing written past the field

        std::vector<char> cut(row.size + 4, 'x');
        copyTextToFieldCut(row.text, cut.data(), row.size);
        EXPECT_EQ(std::string(cut.data()), row.cut);
        EXPECT_EQ(cut[row.size], 'x');
    }
}

TEST_F(PortFormTest, PressingAListRefillsItAndKeepsTheCurrentText)
{
    start();
    QComboBox* box = combo("cbxComPort");
    box->setCurrentText("/dev/ttyUSB0");
    // comCalls counts the runs of the fake COM enumerator; each press must add exactly one.
    const int before = ports.comCalls;

    // A left press is what refills the list; the popup QComboBox opens on a press is closed again
    // so the next press starts from a closed list.
    auto press = [&] {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &event);
        box->hidePopup();
    };

    // A new port appears in front: the chosen one stays chosen.
    ports.com = {"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyUSB0"};
    press();
    // One press, one enumeration: the list is refilled from the fake on each press, not cached.
    EXPECT_EQ(ports.comCalls, before + 1);
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText(), "/dev/ttyUSB0");

    // The chosen port is gone: the first entry is chosen.
    ports.com = {"/dev/ttyACM0", "/dev/ttyS0"};
    press();
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), "/dev/ttyACM0");

    // Nothing left: an empty list and an empty name.
    ports.com = {};
    press();
    EXPECT_EQ(box->count(), 0);
    // An emptied list leaves currentIndex at -1, QComboBox's value for no selection.
    EXPECT_EQ(box->currentIndex(), -1);

    // Presses on other lists refill only those.
    const int comCalls = ports.comCalls;
    ports.lpt = {"/dev/lp0", "/dev/lp1"};
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(combo("cbxLptPort"), &event);
    combo("cbxLptPort")->hidePopup();
    EXPECT_EQ(combo("cbxLptPort")->count(), 2);
    // The LPT press refilled the LPT list only; the COM enumerator count is unchanged.
    EXPECT_EQ(ports.comCalls, comCalls);
}

TEST_F(PortFormTest, ListsNeverReadPastTheBuffer)
{
    // An enumerator that fills the whole buffer without the closing zeros.
    PortEnumerators e = ports.enumerators();
    // Fills all size bytes with 'A' and reports one port, with no zero anywhere in the buffer.
    e.com = [](char* buffer, unsigned size, unsigned*) {
        std::memset(buffer, 'A', size);
        return 1;
    };
    PortForm::setEnumeratorsForTest(e);
    start();
    ASSERT_EQ(combo("cbxComPort")->count(), 1);
    // The one item stops at 4096 characters: the parse ended at the buffer's edge instead of
    // running on to look for a zero.
    EXPECT_EQ(combo("cbxComPort")->itemText(0).size(), 4096);
}

TEST_F(PortFormTest, FoundPrintersAreListedByAddressAndName)
{
    search.answers = {
        {"192.0.2.1", "00-11-22-33-44-55", "192.0.2.10", "Kitchen"},
        {"192.0.2.1", "00-11-22-33-44-56", "192.0.2.11", "Kitchen"},
        {"192.0.2.1", "00-11-22-33-44-57", "192.0.2.12", "192.0.2.12"},
        {"192.0.2.1", "00-11-22-33-44-55", "192.0.2.10", "Kitchen"},
        {"192.0.2.1", "00-11-22-33-44-58", "192.0.2.13", "Bar counter"},
    };
    store()->setValue("PortForm/checkedPort", "net");
    start();
    QComboBox* box = combo("cbxNetAddress");
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    EXPECT_EQ(items, QStringList({"192.0.2.10", "Kitchen", "192.0.2.11", "192.0.2.12", "192.0.2.13", "Bar counter"}));

    // Choosing a name connects to the address that answered under it, never to the name as a host.
    const std::pair<const char*, const char*> choices[] = {
        {"Kitchen", "192.0.2.10"}, {"Bar counter", "192.0.2.13"}, {"192.0.2.11", "192.0.2.11"}};
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.first);
        // A name shared by two addresses stays bound to the first one that answered under it:
        // Kitchen gives 192.0.2.10.
        box->setCurrentIndex(box->findText(choice.first));
        VQIOPortConfiguration record = form->portConfiguration();
        EXPECT_EQ(std::string(record.netAddress), choice.second);
        EXPECT_EQ(std::string(record.description), choice.second);
        // The port is the default 9100 from the port field, whichever entry is chosen.
        EXPECT_EQ(record.netTcpPort, 9100);
    }
    // Typed by hand, the name means the same printer.
    box->setEditText("Bar counter");
    EXPECT_EQ(std::string(form->portConfiguration().netAddress), "192.0.2.13");
    // Text that matches no found name is taken as the address itself.
    box->setEditText("192.0.2.99");
    EXPECT_EQ(std::string(form->portConfiguration().netAddress), "192.0.2.99");
}

TEST_F(PortFormTest, SearchRunsOnceAtATimeAndStopsEarly)
{
    // The fake search blocks until it sees the cancel flag, so it stays running for the checks
    // below.
    search.waitForCancel = true;
    settings = store();
    // Built by hand instead of through start, whose wait for the search to end would never return
    // here.
    form = std::make_unique<PortForm>();
    form->restoreSettings(settings.get());
    QPushButton* button = child<QPushButton>(*form, "btnSearchNetPrinter");
    ASSERT_TRUE(ProcessEventsUntil([&] { return search.calls.load() == 1; }));
    // The button stays disabled while the search runs.
    EXPECT_FALSE(button->isEnabled());

    // A second start while one runs is refused.
    form->on_btnSearchNetPrinter_clicked();
    // Gives a wrongly started second search time to reach the fake before the count is read.
    QThread::msleep(20);
    EXPECT_EQ(search.calls.load(), 1);

    // Closing ends it through the cancel flag, before its time is up.
    form->stopNetPrinterDiscovery();
    EXPECT_EQ(search.sawCancel.load(), 1);
    ASSERT_TRUE(searchIdle());

    // A new search clears the list and runs again.
    search.waitForCancel = false;
    search.answers = {{"192.0.2.1", "00-11-22-33-44-55", "192.0.2.10", "A"}};
    // A stale entry the new search must clear: afterwards the list holds just the answer's address
    // and name, two items.
    combo("cbxNetAddress")->addItem("stale");
    button->click();
    // Two calls in all, and the button enabled again once the second search ends on its own.
    ASSERT_TRUE(ProcessEventsUntil([&] { return search.calls.load() == 2 && button->isEnabled(); }));
    ASSERT_TRUE(ProcessEventsUntil([&] { return combo("cbxNetAddress")->count() == 2; }));
    EXPECT_EQ(combo("cbxNetAddress")->itemText(0), "192.0.2.10");
}

TEST_F(PortFormTest, SaveStoresTheRadioAndTheFile)
{
    // Each radio's object name paired with the key it is stored under as PortForm/checkedPort.
    const std::pair<const char*, const char*> radios[] = {{"rbDriver", "drv"}, {"rbCom", "com"}, {"rbNet", "net"},
                                                          {"rbUsb", "usb"},    {"rbLpt", "lpt"}, {"rbFile", "file"}};
    start();
    for (const auto& r : radios) {
        SCOPED_TRACE(r.first);
        radio(r.first)->click();
        edit("lineEditFileName")->setText(QString("/tmp/") + r.second + ".bin");
        // Saved after every click, so each pass checks the key of the radio just clicked.
        form->saveSettings(settings.get());
        EXPECT_EQ(settings->value("PortForm/checkedPort").toString(), r.second);
        EXPECT_EQ(settings->value("PortForm/filePortSelectedFile").toString(), QString("/tmp/") + r.second + ".bin");
    }
    // Only these two keys are written, whichever radio is checked.
    EXPECT_EQ(settings->allKeys(), QStringList({"PortForm/checkedPort", "PortForm/filePortSelectedFile"}));
}

TEST_F(PortFormTest, FileChoiceTakesOnlyAnAnswer)
{
    QString caption, startPath, filter, answer = "/tmp/chosen.bin";
    // The hook replaces the save dialog: it records what the form passes and returns answer, which
    // the test changes between clicks.
    PortForm::setSaveFileChooserForTest(
        [&](QWidget* parent, const QString& c, const QString& s, const QString& f, QFileDialog::Options options) {
            EXPECT_EQ(parent, form.get());
            // The port appends: the dialog must not ask whether to replace the file.
            EXPECT_EQ(options, QFileDialog::Options(QFileDialog::DontConfirmOverwrite));
            caption = c;
            startPath = s;
            filter = f;
            return answer;
        });
    start();
    edit("lineEditFileName")->setText("/tmp/start.bin");
    child<QPushButton>(*form, "btnSelectFile")->click();
    EXPECT_EQ(caption, "Select File");
    EXPECT_EQ(startPath, "/tmp/start.bin");
    EXPECT_EQ(filter, "Bin File(*.bin)");
    // The chosen path replaces the field's text.
    EXPECT_EQ(edit("lineEditFileName")->text(), "/tmp/chosen.bin");

    // An empty answer is how a cancelled dialog reports; the field keeps its previous text.
    answer = "";  // cancelled
    child<QPushButton>(*form, "btnSelectFile")->click();
    EXPECT_EQ(edit("lineEditFileName")->text(), "/tmp/chosen.bin");
}

TEST(PortFormCombo, AddItemOnce)
{
    // Only new texts are added: the comparison is exact in case and spaces, so "A" and " a" are
    // added while the second "a" is not; the empty and all-space texts are never added.
    QComboBox box;
    for (const char* text : {"a", " ", "", "a", "A", " a", "b"})
        addComboItemIfAbsent(&box, text);
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    EXPECT_EQ(items, QStringList({"a", "A", " a", "b"}));
}

} // namespace

namespace {

// The form's own lists, from the machine's devices and queues (a fixture sysfs
// tree and a private CUPS server stand in for them).
TEST_F(PortFormTest, ListsShowLinuxDevicesAndCupsQueues)
{
    // Skips instead of failing on machines without cupsd.
    if (!CupsServer::Installed())
        GTEST_SKIP() << "cupsd is not installed";
    CupsServer cups;
    std::string error;
    ASSERT_TRUE(cups.Start(&error)) << error;
    ASSERT_TRUE(cups.AddRawQueue("kitchen", &error)) << error;
    ASSERT_TRUE(cups.AddRawQueue("bar", &error)) << error;
    SysfsTree tree;
    tree.AddStandardDevices();
    // An empty PortEnumerators drops the fixture's fakes, so the lists come from the sysfs tree
    // and the CUPS server set up above.
    PortForm::setEnumeratorsForTest({});

    store()->setValue("PortForm/checkedPort", "drv");
    start();
    auto items = [&](const char* name) {
        QStringList texts;
        for (int i = 0; i < combo(name)->count(); ++i)
            texts << combo(name)->itemText(i);
        return texts;
    };
    const QString dev = QString::fromStdString(tree.DevPath(""));
    // The queues are listed in name order, not in the order they were added.
    EXPECT_EQ(items("cbxDriverPort"), QStringList({"bar", "kitchen"}));
    EXPECT_TRUE(items("cbxComPort").contains(dev + "ttyS0")) << items("cbxComPort").join(",").toStdString();
    EXPECT_TRUE(items("cbxComPort").contains(dev + "ttyUSB0"));
    EXPECT_FALSE(items("cbxComPort").contains(dev + "ttyS1"));  // no UART behind it
    // The USB list names a device by its vendor and product ids as well as by device path.
    EXPECT_TRUE(items("cbxUsbPort").contains("VID:0x1A2B,PID:0x3C4D")) << items("cbxUsbPort").join(",").toStdString();
    EXPECT_TRUE(items("cbxUsbPort").contains(dev + "usb/lp0"));

    // The chosen queue is what the record names.
    combo("cbxDriverPort")->setCurrentText("kitchen");
    EXPECT_EQ(std::string(form->portConfiguration().driverPrinterName), "kitchen");
}

} // namespace
