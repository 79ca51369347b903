// The pieces every settings page shares: the road to the worker with its refusal,
// the settings table with the index fallback, the combo style and the conversions.
#include "pagefixture.h"
#include "pagewidgets.h"
#include "secretsetting.h"
#include "settingsbinding.h"
#include "workcontroller.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QListView>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

#include <sys/stat.h>

namespace {

using PageCommonTest = PageTest;

TEST_F(PageCommonTest, CompleteRequestCarriesEveryCommandInOrder)
{
    QWidget page;
    CommandRequest request;
    EXPECT_TRUE(request.add(request.package().SetBasicParameters(253, 1, 0, 0, 1, 2, 0, 1, 0)));
    EXPECT_TRUE(request.add(QByteArray("\x1B\x40", 2)));
    EXPECT_TRUE(request.add(OptionFrame(0x0A, CommandFrame().Byte(0x80))));
    EXPECT_TRUE(request.send(&page));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Hex(requests[0].data), "1F 28 0F 0C 00 1F 73 01 01 01 00 02 01 FD 00 00 93 "
                                     "1B 40 1F 28 11 02 00 0A 80");
    EXPECT_TRUE(messages.empty());
}

// Each way a command can fail to be built refuses the whole request.
TEST_F(PageCommonTest, RequestWithAFailedCommandIsNotSent)
{
    struct Case {
        const char* name;
        unsigned capacity;
        std::function<void(CommandRequest&)> build;
    };
    const std::vector<Case> cases = {
        {"second command does not fit", 20,
         [](CommandRequest& r) {
             r.add(r.package().SetBasicParameters(253, 1, 0, 0, 1, 0, 1, 1, 1));
             r.add(r.package().SetBasicParametersPacket(9600, 253, 1, 0, 0, 0, 0, 200, 200));
         }},
        {"raw bytes do not fit", 4, [](CommandRequest& r) { r.add(QByteArray(5, '\x1B')); }},
        {"frame failed", 4096,
         [](CommandRequest& r) {
             CommandFrame frame;
             frame.Byte(0x1F).Fail();
             r.add(frame);
         }},
        {"encoder refused its input", 4096, [](CommandRequest& r) { r.add(r.package().SetLabelCmdSet(6)); }},
        {"input refused by the page", 4096,
         [](CommandRequest& r) {
             r.add(QByteArray("\x1B\x40", 2));
             r.refuse();
         }},
        {"nothing written", 4096, [](CommandRequest&) {}},
        {"no buffer", 0, [](CommandRequest& r) { r.add(QByteArray("\x1B\x40", 2)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        messages.clear();
        QWidget page;
        CommandRequest request(c.capacity);
        c.build(request);
        EXPECT_FALSE(request.send(&page));
        EXPECT_TRUE(requests.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, PageMessageKind::Warning);
        EXPECT_EQ(messages[0].parent, &page);
        EXPECT_EQ(messages[0].title, "Warning");
        EXPECT_EQ(messages[0].text, "Write failed");
    }
}

// Without the capture the road goes to the real controller: a refused request never reaches it.
TEST_F(PageCommonTest, RefusedRequestNeverReachesTheWorker)
{
    setPageRequestSinkForTest({});
    WorkController controller;
    g_WorkController = &controller;
    QSignalSpy writes(&controller, &WorkController::doWriteData);
    QWidget page;
    {
        CommandRequest request(10);
        request.add(request.package().SetBasicParameters(253, 1, 0, 0, 1, 0, 1, 1, 1));
        EXPECT_FALSE(request.send(&page));
    }
    EXPECT_EQ(writes.count(), 0);
    EXPECT_EQ(messages.size(), 1u);
    {
        CommandRequest request;
        request.add(QByteArray("\x1B\x40", 2));
        EXPECT_TRUE(request.send(&page));
    }
    g_WorkController = nullptr;
    ASSERT_EQ(writes.count(), 1);
    EXPECT_EQ(writes.at(0).at(1).toByteArray(), QByteArray("\x1B\x40", 2));
}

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
    for (PageRequest kind :
         {PageRequest::WriteData, PageRequest::StudyLabelSensorStrength, PageRequest::WritePrinterFontFileData}) {
        CommandRequest request;
        request.add(QByteArray("\x01", 1));
        request.send(&page, kind);
    }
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
    PortForm portForm;
    g_PortForm = &portForm;
    Child<QAbstractButton>(&portForm, "rbFile")->setChecked(true);
    QWidget page;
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
    QWidget page;
    QLineEdit* edit = new QLineEdit(&page);
    QComboBox* byText = new QComboBox(&page);
    QComboBox* byIndex = new QComboBox(&page);
    QCheckBox* check = new QCheckBox(&page);
    QRadioButton* radio = new QRadioButton(&page);
    QGroupBox* group = new QGroupBox(&page);
    QSpinBox* spin = new QSpinBox(&page);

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
        spin->setRange(0, 1000);
        byText->addItems({"a", "b", "c"});
        byIndex->addItems({"x", "y", "z"});
    }
};

const SettingBindings kBound = {
    {"Group/edit", "edit", BindingKind::Text, "text"},
    {"Group/byText", "byText", BindingKind::ComboText, "b"},
    {"Group/byIndex", "byIndex", BindingKind::ComboIndex, "1"},
    {"Group/check", "check", BindingKind::Checked, "1"},
    {"Group/radio", "radio", BindingKind::Checked, true},
    {"Group/group", "group", BindingKind::GroupChecked, false},
    {"Group/spin", "spin", BindingKind::SpinValue, 250},
};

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
    QStringList keys = settings->allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"Group/byIndex", "Group/byText", "Group/check", "Group/edit", "Group/group",
                                 "Group/radio", "Group/spin"}));

    BoundPage again;
    restoreBindings(&again.page, settings.get(), kBound);
    EXPECT_EQ(again.edit->text(), "other");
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
        settings->clear();
        settings->setValue("Group/byIndex", c.stored);
        BoundPage bound;
        restoreBindings(&bound.page, settings.get(), {{"Group/byIndex", "byIndex", BindingKind::ComboIndex, c.preset}});
        EXPECT_EQ(bound.byIndex->currentIndex(), c.expected);
    }
}

TEST_F(PageCommonTest, StoredTextMatchingNoItemKeepsTheCurrentItem)
{
    auto settings = store();
    settings->setValue("Group/byText", "B");
    BoundPage bound;
    bound.byText->setCurrentIndex(2);
    restoreBindings(&bound.page, settings.get(), {{"Group/byText", "byText", BindingKind::ComboText, "a"}});
    EXPECT_EQ(bound.byText->currentText(), "c");
}

const SettingBindings kSecret = {{"Group/edit", "edit", BindingKind::SecretText, "built-in"}};

TEST_F(PageCommonTest, SecretsAreStoredSealedAndComeBack)
{
    const QString secret = QString::fromUtf8("p@ss wörd 密码");
    auto settings = store();
    BoundPage first;
    restoreBindings(&first.page, settings.get(), kSecret);
    EXPECT_EQ(first.edit->text(), "built-in");
    EXPECT_EQ(first.edit->echoMode(), QLineEdit::Password);

    first.edit->setText(secret);
    saveBindings(&first.page, settings.get(), kSecret);
    const QString stored = settings->value("Group/edit").toString();
    EXPECT_TRUE(stored.startsWith("enc1:")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("p@ss"));
    // A fresh nonce every time: the same secret never looks the same twice.
    saveBindings(&first.page, settings.get(), kSecret);
    EXPECT_NE(settings->value("Group/edit").toString(), stored);

    BoundPage second;
    restoreBindings(&second.page, settings.get(), kSecret);
    EXPECT_EQ(second.edit->text(), secret);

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
    QByteArray raw = QByteArray::fromBase64(sealed.mid(5).toLatin1());
    raw[14] = char(raw[14] ^ 1);

    struct Case {
        const char* name;
        QString stored;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"plain value of an earlier version", "old plain", "old plain"},
        {"changed ciphertext", "enc1:" + QString::fromLatin1(raw.toBase64()), "built-in"},
        {"cut short", sealed.left(20), "built-in"},
        {"not base64 at all", "enc1:%%%%", "built-in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->setValue("Group/edit", c.stored);
        BoundPage restored;
        restoreBindings(&restored.page, settings.get(), kSecret);
        EXPECT_EQ(restored.edit->text(), c.shown);
    }
}

// A key file others can read is no key: nothing is written rather than plain text.
TEST_F(PageCommonTest, SecretIsNotWrittenWithoutAUsableKey)
{
    const QString keyFile = storeDir.filePath("keys/settings.key");
    ASSERT_TRUE(protectSecret("x").has_value());
    ASSERT_EQ(::chmod(QFile::encodeName(keyFile).constData(), 0644), 0);
    EXPECT_FALSE(protectSecret("x").has_value());

    auto settings = store();
    settings->setValue("Group/edit", "before");
    BoundPage page;
    page.edit->setText("after");
    saveBindings(&page.page, settings.get(), kSecret);
    EXPECT_EQ(settings->value("Group/edit").toString(), "before");

    setSecretKeyFileForTest(storeDir.filePath("keys"));
    EXPECT_FALSE(protectSecret("x").has_value());
}

TEST_F(PageCommonTest, BindingProblemsNameMissingAndMistypedWidgets)
{
    BoundPage bound;
    EXPECT_TRUE(bindingProblems(&bound.page, kBound).isEmpty());
    bound.group->setCheckable(false);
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

} // namespace
