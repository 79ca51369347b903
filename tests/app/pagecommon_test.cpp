// The pieces every settings page shares: the road to the worker with its refusal,
// the settings table with the index fallback, the combo style and the conversions.
#include "framebasic.h"
#include "pagefiles.h"
#include "pagefixture.h"
#include "pagewidgets.h"
#include "secretsetting.h"
#include "settingsbinding.h"
#include "tempdir.h"
#include "workcontroller.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QSpinBox>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using PageCommonTest = PageTest;

// Builds one request from three kinds of command (a package result, raw bytes and an option frame)
// and expects a single captured write holding them back to back, with no warning shown.
TEST_F(PageCommonTest, CompleteRequestCarriesEveryCommandInOrder)
{
    // The page only serves as the parent a warning would get; none is expected here.
    QWidget page;
    CommandRequest request;
    EXPECT_TRUE(request.add(request.package().SetBasicParameters(253, 1, 0, 0, 1, 2, 0, 1, 0)));
    EXPECT_TRUE(request.add(QByteArray("\x1B\x40", 2)));
    EXPECT_TRUE(request.add(OptionFrame(0x0A, CommandFrame().Byte(0x80))));
    EXPECT_TRUE(request.send(&page));
    // SetUp installs a sink that records requests instead of passing them to the worker, so one
    // send gives one entry, not one per added command.
    ASSERT_EQ(requests.size(), 1u);
    // The raw bytes 1B 40 appear unchanged between the package's bytes and the frame's bytes, so
    // the request joins its commands in the order they were added, with nothing in between.
    EXPECT_EQ(Hex(requests[0].data), "1F 28 0F 0C 00 1F 73 01 01 01 00 02 01 FD 00 00 93 "
                                     "1B 40 1F 28 11 02 00 0A 80");
    EXPECT_TRUE(messages.empty());
}

// Each way a command can fail to be built refuses the whole request, over the page
// and titled with its title: for the reason the page gave, or else in the worker's
// words that nothing was written.
TEST_F(PageCommonTest, RequestWithAFailedCommandIsNotSent)
{
    // capacity is handed to the CommandRequest constructor, build adds the commands for one way of
    // failing, and shown is the text the warning must carry.
    struct Case {
        const char* name;
        unsigned capacity;
        std::function<void(CommandRequest&)> build;
        const char* shown;
    };
    // The cases cover a package or raw bytes too big for the room left, a frame marked failed, an
    // input the encoder rejects, a page's own reason given with add or refuse, several reasons at
    // once, an empty request and a zero capacity.
    const std::vector<Case> cases = {
        {"second command does not fit", 20,
         [](CommandRequest& r) {
             r.add(r.package().SetBasicParameters(253, 1, 0, 0, 1, 0, 1, 1, 1));
             r.add(r.package().SetBasicParametersPacket(9600, 253, 1, 0, 0, 0, 0, 200, 200));
         },
         "Write Failed"},
        {"raw bytes do not fit", 4, [](CommandRequest& r) { r.add(QByteArray(5, '\x1B')); }, "Write Failed"},
        {"frame failed", 4096,
         [](CommandRequest& r) {
             CommandFrame frame;
             frame.Byte(0x1F).Fail();
             r.add(frame);
         },
         "Write Failed"},
        {"encoder refused its input", 4096, [](CommandRequest& r) { r.add(r.package().SetLabelCmdSet(6)); },
         "Write Failed"},
        {"a text the page knows too long", 4,
         [](CommandRequest& r) { r.add(QByteArray(5, 'x'), "Name is too long"); }, "Name is too long"},
        {"input refused by the page", 4096,
         [](CommandRequest& r) {
             r.add(QByteArray("\x1B\x40", 2));
             r.refuse("Speed takes 0 to 255");
         },
         "Speed takes 0 to 255"},
        {"the first reason is shown", 4096,
         [](CommandRequest& r) {
             // add(false) records a failure with no reason of its own; the later refuse still
             // supplies the text, and of two refusals the first one is the one shown.
             r.add(false);
             r.refuse("first");
             r.refuse("second");
         },
         "first"},
        {"nothing written", 4096, [](CommandRequest&) {}, "Write Failed"},
        {"no buffer", 0, [](CommandRequest& r) { r.add(QByteArray("\x1B\x40", 2)); }, "Write Failed"},
    };
    // Captures are cleared for each case so the counts below belong to that case alone; a fresh
    // page titled "Basic" lets the warning's title be checked against the page's title.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        messages.clear();
        QWidget page;
        page.setWindowTitle("Basic");
        CommandRequest request(c.capacity);
        c.build(request);
        // A refused send returns false and nothing reaches the sink, not even the commands that
        // fitted before the failure.
        EXPECT_FALSE(request.send(&page));
        EXPECT_TRUE(requests.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, PageMessageKind::Warning);
        EXPECT_EQ(messages[0].parent, &page);
        EXPECT_EQ(messages[0].title, "Basic");
        EXPECT_EQ(messages[0].text, c.shown);
    }
}

// Without the capture the road goes to the real controller: a refused request never reaches it.
TEST_F(PageCommonTest, RefusedRequestNeverReachesTheWorker)
{
    // Clearing the sink routes send to g_WorkController; the fake message box from SetUp stays, so
    // the refusal is still captured.
    setPageRequestSinkForTest({});
    WorkController controller;
    // The global must point at a live controller while sending and be reset before the controller
    // goes out of scope, or later tests would see a dangling pointer.
    g_WorkController = &controller;
    QSignalSpy writes(&controller, &WorkController::doWriteData);
    QWidget page;
    {
        // A capacity of 10 is too small for this package, so this request must be refused.
        CommandRequest request(10);
        request.add(request.package().SetBasicParameters(253, 1, 0, 0, 1, 0, 1, 1, 1));
        EXPECT_FALSE(request.send(&page));
    }
    // No doWriteData signal at all: the refusal happens before anything is handed to the
    // controller.
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(messages.size(), 1u);
    {
        CommandRequest request;
        request.add(QByteArray("\x1B\x40", 2));
        EXPECT_TRUE(request.send(&page));
    }
    g_WorkController = nullptr;
    // Exactly one emission, from the second request, which fits in the default capacity.
    ASSERT_EQ(writes.count(), 1);
    // The bytes travel as the signal's second argument.
    EXPECT_EQ(writes.at(0).at(1).toByteArray(), QByteArray("\x1B\x40", 2));
}

// Five request kinds each emit their own controller signal once. Since every count is 1, no kind
// reaches another kind's signal.
TEST_F(PageCommonTest, EveryRequestKindReachesItsSignal)
{
    setPageRequestSinkForTest({});
    WorkController controller;
    g_WorkController = &controller;
    QSignalSpy write(&controller, &WorkController::doWriteData);
    QSignalSpy study(&controller, &WorkController::doStudyLabelSensorStrength);
    QSignalSpy font(&controller, &WorkController::doWritePrinterFontFileData);
    QSignalSpy list(&controller, &WorkController::doReadPrinterFontFileList);
    QSignalSpy families(&controller, &WorkController::doReadPrinterFontFamilies);
    QWidget page;
    // The three data-carrying kinds go through CommandRequest::send with an explicit kind; its
    // return value is not checked here.
    for (PageRequest kind :
         {PageRequest::WriteData, PageRequest::StudyLabelSensorStrength, PageRequest::WritePrinterFontFileData}) {
        CommandRequest request;
        request.add(QByteArray("\x01", 1));
        request.send(&page, kind);
    }
    // sendPortRequest carries a kind but no bytes, and is used for the two read requests.
    sendPortRequest(PageRequest::ReadPrinterFontFileList);
    sendPortRequest(PageRequest::ReadPrinterFontFamilies);
    g_WorkController = nullptr;
    EXPECT_EQ(write.count(), 1);
    EXPECT_EQ(study.count(), 1);
    EXPECT_EQ(font.count(), 1);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(families.count(), 1);
}

// The port configuration is read when the request leaves, not when the page was made.
TEST_F(PageCommonTest, RequestCarriesThePortOfItsMoment)
{
    // The port form is made the global one, so send reads its widgets at the moment each request
    // leaves.
    PortForm portForm;
    g_PortForm = &portForm;
    // Checking the file radio button makes the captured port a FILE port.
    Child<QAbstractButton>(&portForm, "rbFile")->setChecked(true);
    QWidget page;
    // The file name changes between sends, so each request must carry the path the form showed at
    // its own send.
    for (const char* path : {"/tmp/first.bin", "/tmp/second.bin"}) {
        SetText(&portForm, "lineEditFileName", path);
        CommandRequest request;
        request.add(QByteArray("\x1B\x40", 2));
        request.send(&page);
    }
    g_PortForm = nullptr;
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].port.IsType(PortType::FILE));
    EXPECT_STREQ(requests[0].port.filePath, "/tmp/first.bin");
    EXPECT_STREQ(requests[1].port.filePath, "/tmp/second.bin");
}

// A page of every bound kind, with a combo box of three items.
struct BoundPage {
    // Every widget is parented to page and deleted with it. page is declared first, so it exists
    // when the member initializers below take its address.
    QWidget page;
    QLineEdit* edit = new QLineEdit(&page);
    QComboBox* byText = new QComboBox(&page);
    QComboBox* byIndex = new QComboBox(&page);
    QCheckBox* check = new QCheckBox(&page);
    QRadioButton* radio = new QRadioButton(&page);
    QGroupBox* group = new QGroupBox(&page);
    QSpinBox* spin = new QSpinBox(&page);

    // Object names match the binding table's widget names. The group box is made checkable because
    // bindingProblems reports a GroupChecked binding on a non-checkable group.
    BoundPage()
    {
        edit->setObjectName("edit");
        byText->setObjectName("byText");
        byIndex->setObjectName("byIndex");
        check->setObjectName("check");
        radio->setObjectName("radio");
        group->setObjectName("group");
        group->setCheckable(true);
        spin->setObjectName("spin");
        // QSpinBox starts with a range of 0 to 99, which would clamp the default 250 to 99. The
        // wider range lets the default show as given.
        spin->setRange(0, 1000);
        // Three items each, so the index default 1 and the text default "b" both name real items.
        byText->addItems({"a", "b", "c"});
        byIndex->addItems({"x", "y", "z"});
    }
};

// Defaults are given in mixed forms: strings "1" for an index and a check, bools and an int.
// Restore must convert each to its widget's type, so "1" checks the check box.
const SettingBindings kBound = {
    {"Group/edit", "edit", BindingKind::Text, "text"},
    {"Group/byText", "byText", BindingKind::ComboText, "b"},
    {"Group/byIndex", "byIndex", BindingKind::ComboIndex, "1"},
    {"Group/check", "check", BindingKind::Checked, "1"},
    {"Group/radio", "radio", BindingKind::Checked, true},
    {"Group/group", "group", BindingKind::GroupChecked, false},
    {"Group/spin", "spin", BindingKind::SpinValue, 250},
};

// An empty store shows every default; after every widget is changed, a save writes exactly the
// seven keys and a fresh page restores the changed values.
TEST_F(PageCommonTest, BindingsRestoreDefaultsAndRoundTrip)
{
    auto settings = store();
    BoundPage fresh;
    restoreBindings(&fresh.page, settings.get(), kBound);
    EXPECT_EQ(fresh.edit->text(), "text");
    EXPECT_EQ(fresh.byText->currentText(), "b");
    EXPECT_EQ(fresh.byIndex->currentIndex(), 1);
    EXPECT_TRUE(fresh.check->isChecked());
    EXPECT_TRUE(fresh.radio->isChecked());
    EXPECT_FALSE(fresh.group->isChecked());
    EXPECT_EQ(fresh.spin->value(), 250);

    fresh.edit->setText("other");
    fresh.byText->setCurrentIndex(2);
    fresh.byIndex->setCurrentIndex(0);
    fresh.check->setChecked(false);
    fresh.radio->setChecked(false);
    fresh.group->setChecked(true);
    fresh.spin->setValue(7);
    saveBindings(&fresh.page, settings.get(), kBound);
    // allKeys is sorted so the comparison does not depend on the store's key order.
    QStringList keys = settings->allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Group/byIndex", "Group/byText", "Group/check", "Group/edit", "Group/group",
                                 "Group/radio", "Group/spin"}));

    BoundPage again;
    restoreBindings(&again.page, settings.get(), kBound);
    EXPECT_EQ(again.edit->text(), "other");
    // The byText key was saved as the text of index 2, "c", not as a position.
    EXPECT_EQ(again.byText->currentText(), "c");
    EXPECT_EQ(again.byIndex->currentIndex(), 0);
    EXPECT_FALSE(again.check->isChecked());
    EXPECT_FALSE(again.radio->isChecked());
    EXPECT_TRUE(again.group->isChecked());
    EXPECT_EQ(again.spin->value(), 7);
}

// A stored position outside the list would send -1; the key's default is used instead.
TEST_F(PageCommonTest, StoredIndexOutsideTheListRestoresTheDefault)
{
    // Traced through the rows: 2 lies in 0..2 and is kept; 3 and -1 fall outside and give the
    // default 1; 1000000 gives the text default "2" read as 2. "junk" reads as 0, which is in the
    // list, so 0 is kept. 7 with an out-of-range default 9 gives 0, and -5 with no default gives
    // 0.
    struct Case {
        QVariant stored;
        QVariant preset;
        int expected;
    };
    const std::vector<Case> cases = {
        {2, 1, 2}, {3, 1, 1}, {-1, 1, 1}, {1000000, "2", 2}, {"junk", 1, 0}, {7, 9, 0}, {-5, QVariant(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        auto settings = store();
        // Cleared so the only key present is the one this case stores.
        settings->clear();
        settings->setValue("Group/byIndex", c.stored);
        BoundPage bound;
        restoreBindings(&bound.page, settings.get(), {{"Group/byIndex", "byIndex", BindingKind::ComboIndex, c.preset}});
        EXPECT_EQ(bound.byIndex->currentIndex(), c.expected);
    }
}

// The stored "B" differs from item "b" only by case and matches no item. The box keeps its current
// "c", and the key's default "a" is not used either, unlike the index fallback.
TEST_F(PageCommonTest, StoredTextMatchingNoItemKeepsTheCurrentItem)
{
    auto settings = store();
    settings->setValue("Group/byText", "B");
    BoundPage bound;
    bound.byText->setCurrentIndex(2);
    restoreBindings(&bound.page, settings.get(), {{"Group/byText", "byText", BindingKind::ComboText, "a"}});
    EXPECT_EQ(bound.byText->currentText(), "c");
}

// The same line edit, bound as a secret with a plain default.
const SettingBindings kSecret = {{"Group/edit", "edit", BindingKind::SecretText, "built-in"}};

TEST_F(PageCommonTest, SecretsAreStoredSealedAndComeBack)
{
    // Non-ASCII characters check that sealing and opening keep the text's UTF-8 intact.
    const QString secret = QString::fromUtf8("p@ss wörd 密码");
    auto settings = store();
    BoundPage first;
    // With no stored value the default shows as plain text, yet the field is switched to password
    // echo.
    restoreBindings(&first.page, settings.get(), kSecret);
    EXPECT_EQ(first.edit->text(), "built-in");
    EXPECT_EQ(first.edit->echoMode(), QLineEdit::Password);

    first.edit->setText(secret);
    saveBindings(&first.page, settings.get(), kSecret);
    const QString stored = settings->value("Group/edit").toString();
    // A sealed value is the prefix "enc1:" followed by base64, as the decoding in the next test
    // shows.
    EXPECT_TRUE(stored.startsWith("enc1:")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("p@ss"));
    // A fresh nonce every time: the same secret never looks the same twice.
    saveBindings(&first.page, settings.get(), kSecret);
    EXPECT_NE(settings->value("Group/edit").toString(), stored);

    BoundPage second;
    restoreBindings(&second.page, settings.get(), kSecret);
    EXPECT_EQ(second.edit->text(), secret);

    // The first seal created a 32-byte key file under the store folder. Masking with 0777 drops
    // the file-type bits, so 0600 means only the owner may read and write it.
    const QString keyFile = storeDir.filePath("keys/settings.key");
    EXPECT_EQ(QFileInfo(keyFile).size(), 32);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PageCommonTest, SecretValuesThatDoNotOpen)
{
    auto settings = store();
    BoundPage page;
    page.edit->setText("first");
    saveBindings(&page.page, settings.get(), kSecret);
    const QString sealed = settings->value("Group/edit").toString();
    // mid(5) skips the five characters of "enc1:" before decoding the base64.
    QByteArray raw = QByteArray::fromBase64(sealed.mid(5).toLatin1());
    // Flipping one bit of byte 14 yields a value that still decodes but no longer opens.
    raw[14] = char(raw[14] ^ 1);

    // A value that does not open shows empty, never the default, and stays stored as
    // it is until a new value is typed; the field is refused to the printer till then.
    struct Case {
        const char* name;
        QString stored;
        QString shown;
    };
    // Only the plain value opens, and it shows as is. A changed, truncated or non-base64 sealed
    // value shows empty.
    const std::vector<Case> cases = {
        {"plain value of an earlier version", "old plain", "old plain"},
        {"changed ciphertext", "enc1:" + QString::fromLatin1(raw.toBase64()), ""},
        {"cut short", sealed.left(20), ""},
        {"not base64 at all", "enc1:%%%%", ""},
    };
    // Empties the process-wide list of unopened fields, so the first case sees only its own entry.
    takeUnopenedSecretFields();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setValue("Group/edit", c.stored);
        BoundPage restored;
        restored.page.setWindowTitle("Page");
        restoreBindings(&restored.page, settings.get(), kSecret);
        EXPECT_EQ(restored.edit->text(), c.shown);
        // In these cases only a value that opened has non-empty expected text, so emptiness tells
        // the two outcomes apart.
        const bool opens = !c.shown.isEmpty();
        // The name recorded is the page's title and the edit's object name joined by " / ". Taking
        // it also clears it for the next case.
        EXPECT_EQ(takeUnopenedSecretFields(), opens ? QStringList() : QStringList{"Page / edit"});
        // Given the page's secret edits, this returns true and shows one warning over the page
        // when any of them did not open.
        EXPECT_EQ(refuseUnopenedSecrets(&restored.page, {restored.edit}), !opens);
        ASSERT_EQ(messages.size(), opens ? 0u : 1u);
        if (!opens) {
            EXPECT_EQ(messages[0].text, "The saved value of \"Page / edit\" could not be opened. Type it again.");
            EXPECT_EQ(messages[0].parent, &restored.page);
        }
        messages.clear();

        // Saving without typing must leave the unopened value in the store exactly as it was.
        saveBindings(&restored.page, settings.get(), kSecret);
        if (!opens) {
            EXPECT_EQ(settings->value("Group/edit").toString(), c.stored);
            // Typed again, even as empty text by hand, it replaces the stored value.
            restored.edit->setModified(true);
            EXPECT_FALSE(refuseUnopenedSecrets(&restored.page, {restored.edit}));
            saveBindings(&restored.page, settings.get(), kSecret);
        }
        // For the plain case, the save just made has sealed "old plain", and it opens back to the
        // same text.
        EXPECT_EQ(revealSecret(settings->value("Group/edit").toString()), c.shown);
    }
    // Every save in this test had a usable key, so no field was recorded as unstored.
    EXPECT_TRUE(takeUnstoredSecretFields().isEmpty());
}

// A key file others can read is no key: nothing is written rather than plain text.
TEST_F(PageCommonTest, SecretIsNotWrittenWithoutAUsableKey)
{
    const QString keyFile = storeDir.filePath("keys/settings.key");
    // The first seal creates the key file with owner-only permissions.
    ASSERT_TRUE(protectSecret("x").has_value());
    // Making the key file readable by group and others makes protectSecret return no value.
    ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), 0644), 0);
    EXPECT_FALSE(protectSecret("x").has_value());

    auto settings = store();
    // A plain "before" is stored first. The save of "after" with an unusable key must leave it as
    // it was, instead of writing anything.
    settings->setValue("Group/edit", "before");
    BoundPage page;
    page.edit->setText("after");
    saveBindings(&page.page, settings.get(), kSecret);
    EXPECT_EQ(settings->value("Group/edit").toString(), "before");

    // Pointing the key file at the keys folder, a directory, gives no usable key either.
    setSecretKeyFileForTest(storeDir.filePath("keys"));
    EXPECT_FALSE(protectSecret("x").has_value());
}

TEST_F(PageCommonTest, BindingProblemsNameMissingAndMistypedWidgets)
{
    BoundPage bound;
    // The test page matches kBound without problems, so every problem below comes from the bad
    // table.
    EXPECT_TRUE(bindingProblems(&bound.page, kBound).isEmpty());
    bound.group->setCheckable(false);
    // Problems come in table order: a name with no widget, a check box bound as text, a line edit
    // bound as a combo index, and a group box that is no longer checkable. The second identical
    // G/e row is reported once as a duplicate; the first G/e row is valid.
    const QStringList problems = bindingProblems(
        &bound.page, {{"G/a", "nothing", BindingKind::Text, {}},
                      {"G/b", "check", BindingKind::Text, {}},
                      {"G/c", "edit", BindingKind::ComboIndex, {}},
                      {"G/d", "group", BindingKind::GroupChecked, {}},
                      {"G/e", "spin", BindingKind::SpinValue, {}},
                      {"G/e", "spin", BindingKind::SpinValue, {}}});
    EXPECT_EQ(problems, (QStringList{"G/a: no widget nothing", "G/b: check is not of the bound kind",
                                     "G/c: edit is not of the bound kind", "G/d: group is not of the bound kind",
                                     "G/e: key given twice"}));
}

// Each combo box gets the 30-pixel item height in its own style sheet and a list view of its own,
// not one shared between boxes.
TEST_F(PageCommonTest, ComboStyleGivesEveryBoxItsOwnListView)
{
    BoundPage bound;
    applyComboItemStyleToAll(&bound.page);
    for (QComboBox* box : {bound.byText, bound.byIndex}) {
        EXPECT_EQ(box->styleSheet(), "QAbstractItemView::item { min-height: 30px; } ");
        EXPECT_NE(qobject_cast<QListView*>(box->view()), nullptr);
    }
    EXPECT_NE(bound.byText->view(), bound.byIndex->view());
}

TEST(PageNumbers, ConversionsClampAndKeepValuesInRange)
{
    struct TextCase {
        const char* text;
        int number;
    };
    // Only whole decimal numbers, with optional sign and surrounding spaces, are read. Fractions,
    // hex, letters, empty text and one past INT_MAX all give 0 rather than a clamped value.
    for (const TextCase& c : std::vector<TextCase>{{"48", 48},
                                                   {" 12 ", 12},
                                                   {"-7", -7},
                                                   {"12.5", 0},
                                                   {"abc", 0},
                                                   {"", 0},
                                                   {"0x10", 0},
                                                   {"2147483647", INT_MAX},
                                                   {"2147483648", 0}})
        EXPECT_EQ(numberFromText(QString::fromLatin1(c.text)), c.number) << c.text;

    struct Case {
        int (*convert)(int);
        int in;
        int out;
    };
    // millimetresToDots multiplies by 8: 268435455 gives 2147483640, while 268435456 would be 2^31
    // and is clamped to INT_MAX. secondsToMilliseconds multiplies by 1000: 2147484 would be
    // 2147484000 and is clamped. evenDots rounds odd values up, 383 to 384 and -3 to -2, but
    // INT_MAX stays INT_MAX.
    const std::vector<Case> cases = {
        {millimetresToDots, 10, 80},          {millimetresToDots, -3, -24},
        {millimetresToDots, 268435455, 2147483640}, {millimetresToDots, 268435456, INT_MAX},
        {millimetresToDots, INT_MIN, INT_MIN}, {secondsToMilliseconds, 5, 5000},
        {secondsToMilliseconds, 2147483, 2147483000}, {secondsToMilliseconds, 2147484, INT_MAX},
        {secondsToMilliseconds, -2147484, INT_MIN}, {evenDots, 383, 384},
        {evenDots, 384, 384},                 {evenDots, -3, -2},
        {evenDots, INT_MAX, INT_MAX},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].convert(cases[i].in), cases[i].out) << "row " << i;

    struct DpiCase {
        int mm, dpi, dots;
    };
    // Rounding to the nearest dot: 48 mm at 203 dpi is 383.6 dots, giving 384; 48 at 300 is 566.9,
    // giving 567; 5 at 300 is 59.06, giving 59. Negative values round symmetrically, and the
    // extremes clamp.
    for (const DpiCase& c : std::vector<DpiCase>{{48, 203, 384},
                                                 {48, 300, 567},
                                                 {5, 300, 59},
                                                 {-5, 300, -59},
                                                 {127, 1, 5},
                                                 {-127, 1, -5},
                                                 {0, 203, 0},
                                                 {INT_MAX, 300, INT_MAX},
                                                 {INT_MIN, 300, INT_MIN}})
        EXPECT_EQ(millimetresToDotsAtDpi(c.mm, c.dpi), c.dots) << c.mm << " mm at " << c.dpi;
}

TEST(PageNumbers, TypedNumbersFitTheirFieldOrNot)
{
    struct Case {
        const char* text;
        qint64 min, max;
        int base;
        qint64 value;
        bool fits;
    };
    const qint64 i32min = INT32_MIN, i32max = INT32_MAX;
    // value is the number as read even when it does not fit, so "256" reads 256 with fits false.
    // Text that is no number reads 0, not fitting. Base 16 takes an optional 0x or 0X prefix and a
    // sign. A decimal beyond 64 bits saturates at INT64_MAX or INT64_MIN and never fits, even
    // though the saturated value equals the bound.
    const std::vector<Case> cases = {
        {"255", 0, 255, 10, 255, true},
        {"256", 0, 255, 10, 256, false},
        {"-1", 0, 255, 10, -1, false},
        {"65535", 0, 65535, 10, 65535, true},
        {"65536", 0, 65535, 10, 65536, false},
        {"-32768", -32768, 32767, 10, -32768, true},
        {"-32769", -32768, 32767, 10, -32769, false},
        {"16777215", 0, 16777215, 10, 16777215, true},
        {"16777216", 0, 16777215, 10, 16777216, false},
        {"2147483647", i32min, i32max, 10, 2147483647, true},
        {"2147483648", i32min, i32max, 10, 2147483648LL, false},
        {"3000000000", i32min, i32max, 10, 3000000000LL, false},
        // No number, and nothing: 0, not fitting.
        {"abc", 1, 255, 10, 0, false},
        {"abc", 0, 255, 10, 0, false},
        {"", 0, 255, 10, 0, false},
        {" \t ", 0, 255, 10, 0, false},
        {"12.5", 0, 255, 10, 0, false},
        {"12abc", 0, 255, 10, 0, false},
        {"2OO", 0, 255, 10, 0, false},
        {"1 2", 0, 255, 10, 0, false},
        {"-", 0, 255, 10, 0, false},
        {"+", 0, 255, 10, 0, false},
        {"--1", 0, 255, 10, 0, false},
        {"0x10", 0, 255, 10, 0, false},
        {"ff", 0, 255, 10, 0, false},
        {" 7 ", 0, 255, 10, 7, true},
        {"+7", 0, 255, 10, 7, true},
        {"-0", 0, 255, 10, 0, true},
        {"ff", 0, 255, 16, 255, true},
        {"0x1F", 0, 255, 16, 31, true},
        {"0xFF", 0, 255, 16, 255, true},
        {"1ff", 0, 255, 16, 511, false},
        {"100", 0, 255, 16, 256, false},
        {"-1", 0, 255, 16, -1, false},
        {"7FFFFFFF", 0, 255, 16, 0x7FFFFFFF, false},
        {"FFFFFFFF", 0, 255, 16, 0xFFFFFFFFLL, false},
        {" -0X0 ", 0, 255, 16, 0, true},
        {"x", 0, 255, 16, 0, false},
        {"0x", 0, 255, 16, 0, false},
        {"ZZ", 0, 255, 16, 0, false},
        {"1g", 0, 255, 16, 0, false},
        {"0xx1", 0, 255, 16, 0, false},
        {"", 0, 255, 16, 0, false},
        {"99999999999999999999", INT64_MIN, INT64_MAX, 10, INT64_MAX, false},
        {"-99999999999999999999", INT64_MIN, INT64_MAX, 10, INT64_MIN, false},
        {"9223372036854775807", INT64_MIN, INT64_MAX, 10, INT64_MAX, true},
        {"9223372036854775808", INT64_MIN, INT64_MAX, 10, INT64_MAX, false},
        {"-9223372036854775808", INT64_MIN, INT64_MAX, 10, INT64_MIN, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const NumberReading r = readNumber(QString::fromLatin1(c.text), c.min, c.max, c.base);
        EXPECT_EQ(r.value, c.value) << "row " << i << " \"" << c.text << "\"";
        EXPECT_EQ(r.fits, c.fits) << "row " << i << " \"" << c.text << "\"";
    }

    // A field whose empty text means "not set" reads it as 0, which must lie in its
    // range; any other text is read as before.
    const std::vector<Case> unset = {
        {"", 0, 255, 10, 0, true},     {"  ", -5, 5, 16, 0, true},   {"", 1, 255, 10, 0, false},
        {"", -9, -1, 10, 0, false},    {"abc", 0, 255, 10, 0, false}, {"0x", 0, 255, 16, 0, false},
        {" 12 ", 0, 255, 10, 12, true}, {"256", 0, 255, 10, 256, false},
    };
    for (size_t i = 0; i < unset.size(); ++i) {
        const Case& c = unset[i];
        // EmptyNumber::Zero reads blank text as 0, which fits only if 0 lies in the range: "" fits
        // 0..255 but not 1..255 or -9..-1.
        const NumberReading r = readNumber(QString::fromLatin1(c.text), c.min, c.max, c.base, EmptyNumber::Zero);
        EXPECT_EQ(r.value, c.value) << "unset row " << i << " \"" << c.text << "\"";
        EXPECT_EQ(r.fits, c.fits) << "unset row " << i << " \"" << c.text << "\"";
    }
}

TEST(PageNumbers, TypedSecondsInMilliseconds)
{
    struct Case {
        const char* text;
        qint64 value;
        bool fits;
    };
    // Seconds may have decimals or an exponent. Fractional milliseconds are dropped toward zero:
    // 1.9999 s is 1999.9 ms, giving 1999, and -0.0015 gives -1. A value fits only within signed 32
    // bits, while huge values and infinities saturate to the 64-bit limits.
    const std::vector<Case> cases = {
        {"5", 5000, true},
        {"0.1", 100, true},
        {"0.0015", 1, true},
        {"1.9999", 1999, true},
        {"-0.0015", -1, true},
        {"1e3", 1000000, true},
        {"-1", -1000, true},
        {" 2.5 ", 2500, true},
        // Half a millisecond inside the signed 32-bit limits, then past them.
        {"2147483.6475", 2147483647, true},
        {"-2147483.6485", -2147483648LL, true},
        {"2147483.6485", 2147483648LL, false},
        {"-2147483.6495", -2147483649LL, false},
        {"2147484", 2147484000LL, false},
        {"-3000000", -3000000000LL, false},
        {"1e10", 10000000000000LL, false},
        {"1e300", INT64_MAX, false},
        {"inf", INT64_MAX, false},
        {"-inf", INT64_MIN, false},
        // No number, and nothing: 0, not fitting.
        {"nan", 0, false},
        {"1,5", 0, false},
        {"", 0, false},
        {" ", 0, false},
        {"abc", 0, false},
        {"12abc", 0, false},
        {"0x10", 0, false},
        {".", 0, false},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const NumberReading r = readSecondsAsMilliseconds(QString::fromLatin1(c.text));
        EXPECT_EQ(r.value, c.value) << "row " << i << " \"" << c.text << "\"";
        EXPECT_EQ(r.fits, c.fits) << "row " << i << " \"" << c.text << "\"";
    }
}

// A typed number outside its field, a text that is no number and an empty field
// refuse the request, naming the field by its label (without a colon or a number
// prefix) and what it takes, in the field's base.
TEST_F(PageCommonTest, NumberThatDoesNotFitRefusesTheRequestNamingItsField)
{
    QWidget page;
    // The labels end in a colon, in a "0x" prefix and in a full-width colon; each must be stripped
    // from the field's name in the message.
    QLabel idle("Idle Time(s):"), vid("Usb VID: 0x"), wide(QString::fromUtf8("打印宽度(mm)："));
    const QString format = "%1 takes %2 to %3";
    CommandRequest fits;
    // A number that fits is returned as read. The braces build a NumberField from the label and
    // the message format.
    EXPECT_EQ(fits.number("255", 0, 255, {&idle, format}), 255);
    EXPECT_EQ(fits.number("ffff", 0, 0xFFFF, {&vid, format}, 16), 0xFFFF);
    // With emptyMeansZero a blank field reads 0, which lies in 0..255, so the request is not
    // refused.
    EXPECT_EQ(fits.number(" ", 0, 255, NumberField(&idle, format).emptyMeansZero()), 0);
    // After three numbers that fit, the request still sends its one frame.
    fits.add(CommandFrame().Byte(0x1B));
    EXPECT_TRUE(fits.send(&page));
    EXPECT_EQ(requests.size(), 1u);

    const struct {
        const char* text;
        const QLabel* label;
        qint64 min, max;
        int base;
        const char* shown;
    } rows[] = {
        {"256", &idle, 0, 255, 10, "Idle Time(s) takes 0 to 255"},
        {"-1", &idle, 0, 255, 10, "Idle Time(s) takes 0 to 255"},
        {"99999999999999999999", &idle, -4096, 8191, 10, "Idle Time(s) takes -4096 to 8191"},
        {"10000", &vid, 0, 0xFFFF, 16, "Usb VID takes 0 to FFFF"},
        {"8200", &wide, 0, 8199, 10, "打印宽度(mm) takes 0 to 8199"},
        {"abc", &idle, 0, 255, 10, "Idle Time(s) takes 0 to 255"},
        {"4.5", &wide, 0, 8199, 10, "打印宽度(mm) takes 0 to 8199"},
        {"", &idle, 0, 255, 10, "Idle Time(s) takes 0 to 255"},
        {"ZZ", &vid, 0, 0xFFFF, 16, "Usb VID takes 0 to FFFF"},
    };
    for (const auto& row : rows) {
        messages.clear();
        CommandRequest request;
        // A number that does not fit, or is no number, returns 0 and marks the request refused, so
        // the send fails even though a frame was added.
        EXPECT_EQ(request.number(row.text, row.min, row.max, {row.label, format}, row.base), 0) << row.text;
        request.add(CommandFrame().Byte(0x1B));
        EXPECT_FALSE(request.send(&page)) << row.text;
        ASSERT_EQ(messages.size(), 1u) << row.text;
        // The range is written in the field's base without a prefix, so 0xFFFF shows as "FFFF".
        // For the 20-digit text only the range is shown, not the saturated value.
        EXPECT_EQ(messages[0].text.toStdString(), row.shown);
    }
    // Only the request from the fitting numbers was ever captured.
    EXPECT_EQ(requests.size(), 1u);
}

TEST(PageText, Utf8PrefixNeverSplitsACharacter)
{
    // "a" (1 byte), "é" (2), "中" (3), "😀" (4).
    const QString text = QString::fromUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    // The longest prefix of whole characters within max bytes. With max 2, "a" plus half of "é"
    // would split a character, so only 61 is kept. With 5, the 3 bytes of "a" and "é" fit but "中"
    // would need 6. With -1 the result is empty.
    const std::vector<std::pair<int, const char*>> cuts = {
        {0, ""},
        {1, "61"},
        {2, "61"},
        {3, "61 C3 A9"},
        {4, "61 C3 A9"},
        {5, "61 C3 A9"},
        {6, "61 C3 A9 E4 B8 AD"},
        {9, "61 C3 A9 E4 B8 AD"},
        {10, "61 C3 A9 E4 B8 AD F0 9F 98 80"},
        {99, "61 C3 A9 E4 B8 AD F0 9F 98 80"},
        {-1, ""},
    };
    for (const auto& [max, hex] : cuts)
        EXPECT_EQ(Hex(utf8Prefix(text, max)), hex) << max;
}

TEST(PageFiles, WholeFileReaderTellsItsResultsApart)
{
    TempDir dir;
    // Writes the file and returns its path; dir / name builds the path as a std::string.
    auto write = [&](const std::string& name, const std::string& content) {
        QFile file(QString::fromStdString(dir / name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), qint64(content.size()));
        return QString::fromStdString(dir / name);
    };
    const QString ten = write("ten.bin", "0123456789");
    const QString empty = write("empty.bin", "");
    const QString fifo = QString::fromStdString(dir / "fifo");
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Case {
        QString path;
        qint64 max;
        FileReadResult result;
        int size;
    };
    // A file exactly the size of the limit reads whole, and one byte over is TooLarge. An empty
    // file is reported apart from an unreadable one. A missing path, a directory, a fifo,
    // /dev/zero and an empty path are all Unreadable.
    const std::vector<Case> cases = {
        {ten, 10, FileReadResult::Ok, 10},
        {ten, 9, FileReadResult::TooLarge, 0},
        {ten, 1 << 20, FileReadResult::Ok, 10},
        {empty, 10, FileReadResult::Empty, 0},
        {QString::fromStdString(dir / "missing"), 10, FileReadResult::Unreadable, 0},
        {QString::fromStdString(dir.Path()), 10, FileReadResult::Unreadable, 0},
        {fifo, 10, FileReadResult::Unreadable, 0},
        {"/dev/zero", 10, FileReadResult::Unreadable, 0},
        {"", 10, FileReadResult::Unreadable, 0},
    };
    for (const Case& c : cases) {
        // The buffer starts non-empty, so a size of 0 after a failure shows that the reader
        // emptied it.
        QByteArray bytes("stale");
        EXPECT_EQ(readWholeFile(c.path, c.max, &bytes), c.result) << c.path.toStdString();
        EXPECT_EQ(bytes.size(), c.size) << c.path.toStdString();
    }
    QByteArray bytes;
    ASSERT_EQ(readWholeFile(ten, 10, &bytes), FileReadResult::Ok);
    EXPECT_EQ(bytes, QByteArray("0123456789"));
}

TEST_F(PageCommonTest, FileChoiceFillsTheEditOrKeepsIt)
{
    QWidget page;
    QLineEdit edit(&page);
    edit.setText("/start/ca.crt");
    // The fake returns this list by reference, so clearing it later makes the next dialog behave
    // as cancelled.
    QStringList answer{"/chosen/a.crt"};
    QString caption, start, filter;
    setPageFileDialogForTest([&](PageFileDialogKind kind, QWidget* parent, const QString& c, const QString& s,
                                 const QString& f) {
        EXPECT_EQ(kind, PageFileDialogKind::OpenFile);
        EXPECT_EQ(parent, &page);
        caption = c;
        start = s;
        filter = f;
        return answer;
    });
    // The dialog gets the page as parent, the caption "Select File", the edit's current text as
    // its starting point and the filter. The first chosen path fills the edit.
    chooseFileInto(&page, &edit, kCrtFileFilter);
    EXPECT_EQ(caption, "Select File");
    EXPECT_EQ(start, "/start/ca.crt");
    EXPECT_EQ(filter, "crt file(*.crt *.CRT);;All File(*)");
    EXPECT_EQ(edit.text(), "/chosen/a.crt");
    answer.clear();
    // An empty answer, as from a cancelled dialog, leaves the edit's text unchanged.
    chooseFileInto(&page, &edit, kKeyFileFilter);
    EXPECT_EQ(edit.text(), "/chosen/a.crt");
    setPageFileDialogForTest({});
}

// The wheel over an unfocused box of a real page scrolls the page and leaves the
// value alone; a bound spin box follows the same rule.
TEST_F(PageCommonTest, WheelOverAnUnfocusedBoxScrollsThePage)
{
    QScrollArea area;
    // The scroll area takes ownership of the page through setWidget.
    auto* page = new FrameBasic();
    area.setWidget(page);
    // 200 pixels is less than the page needs, so the view can scroll, as the assertion below
    // confirms.
    area.resize(400, 200);
    area.show();
    auto* box = Child<QComboBox>(page, "comboBoxDensity");
    ASSERT_EQ(box->currentIndex(), 1);
    // StrongFocus leaves out wheel focus, so the wheel over the box neither focuses it nor changes
    // its value.
    EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(box->hasFocus());
    ASSERT_GT(area.verticalScrollBar()->maximum(), 0);
    auto wheelOver = [&](QWidget* widget) {
        const QPoint at = widget->rect().center();
        // An angle delta of -120 is one notch downward, which raises the scroll bar's value.
        QWheelEvent wheel(QPointF(at), QPointF(widget->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // As from the window system: Qt hands only such wheel events on to the parents.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // Delivers the event straight to the widget, as the event loop would.
        QApplication::instance()->notify(widget, &wheel);
    };
    const int before = area.verticalScrollBar()->value();
    wheelOver(box);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_GT(area.verticalScrollBar()->value(), before);

    BoundPage bound;
    auto settings = store();
    // QSpinBox starts with Qt::WheelFocus, so the StrongFocus checked below must come from
    // restoring the bindings.
    restoreBindings(&bound.page, settings.get(), kBound);
    bound.page.show();
    // 5 lies inside the range set by BoundPage, so the later check sees an unchanged value, not a
    // clamped one.
    bound.spin->setValue(5);
    EXPECT_EQ(bound.spin->focusPolicy(), Qt::StrongFocus);
    wheelOver(bound.spin);
    EXPECT_EQ(bound.spin->value(), 5);
}

} // namespace
