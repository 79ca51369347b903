// The GPRS page: each text to its exact frame, the request refused when a text
// cannot fit, the real worker into a FILE port, stored and sealed keys, the form
// and its texts.
#include "framegprs.h"
#include "pagefixture.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QSpacerItem>
#include <QTabWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <memory>

namespace {

// Sets each of the three APN edits and clicks its button, then checks the single recorded request
// against an exact hex frame. The frame is 1F 28 67, a two-byte little-endian length, the byte
// that names the field, and the text as UTF-8 with nothing trimmed. The length counts the naming
// byte plus the text, and a request holds at most 4096 bytes, so 4090 text bytes is the largest
// text that is sent. Later tests run the real worker into a FILE port and check stored and sealed
// keys, layout and slots, translated texts and the tab host.
const SettingBindings kExpectedKeys = {
    {"Gprs/APNName", "lineEditGprsApnName", BindingKind::Text, "CMNET"},
    {"Gprs/APNUsername", "lineEditGprsApnUsername", BindingKind::Text, ""},
    {"Gprs/APNPassword", "lineEditGprsApnPassword", BindingKind::SecretText, ""},
};

// Ties an edit to its set button and to the byte that names its value.
struct Field {
    const char* edit;
    const char* button;
    const char* letter; // the byte that names the value in the frame
};
const Field kName = {"lineEditGprsApnName", "btnGprsSetApnName", "4E"};
const Field kUsername = {"lineEditGprsApnUsername", "btnGprsSetApnUsername", "55"};
const Field kPassword = {"lineEditGprsApnPassword", "btnGprsSetApnPassword", "50"};

class FrameGprsTest : public StoredPageTest<FrameGprs> {
protected:
    // The text is set before the click, since each button sends whatever its edit holds at that
    // moment.
    void Press(const Field& field, const QString& text)
    {
        SetText(page.get(), field.edit, text);
        Click(page.get(), field.button);
    }
};

TEST_F(FrameGprsTest, EachTextGoesAsItsFrame)
{
    struct Row {
        const Field& field;
        QString text;
        const char* bytes;
    };
    // CMNET is 5 bytes plus the naming byte, hence 06 00. An empty text still sends the naming
    // byte, giving 01 00. The four Chinese characters are 12 UTF-8 bytes, hence 0D 00.
    const std::vector<Row> rows = {
        {kName, "CMNET", "1F 28 67 06 00 4E 43 4D 4E 45 54"},
        {kName, "", "1F 28 67 01 00 4E"},
        {kUsername, "", "1F 28 67 01 00 55"},
        {kPassword, "", "1F 28 67 01 00 50"},
        {kName, QString::fromUtf8("中国移动"), "1F 28 67 0D 00 4E E4 B8 AD E5 9B BD E7 A7 BB E5 8A A8"},
        // Blanks inside and at both ends go as typed.
        {kUsername, " a b ", "1F 28 67 06 00 55 20 61 20 62 20"},
        {kPassword, QString::fromUtf8(" pä ss "), "1F 28 67 09 00 50 20 70 C3 A4 20 73 73 20"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field.button) + " \"" + row.text.toStdString() + "\"");
        Press(row.field, row.text);
        // Each press must queue exactly one request.
        EXPECT_EQ(TakeOnlyRequest(), row.bytes);
    }
    EXPECT_TRUE(messages.empty());
}

// 4090 text bytes fill the request's 4096 bytes exactly; one more and nothing is sent.
TEST_F(FrameGprsTest, TextThatCannotFitIsRefused)
{
    // 1363 three-byte characters and one ASCII letter are 4090 bytes.
    const QString full = QString(1363, QChar(0x4E2D)) + "a";
    // This assert catches a miscount if the text is ever changed.
    ASSERT_EQ(full.toUtf8().size(), 4090);
    for (const Field* field : {&kName, &kUsername, &kPassword}) {
        SCOPED_TRACE(field->button);
        Press(*field, full);
        ASSERT_EQ(requests.size(), 1u);
        const QByteArray sent = requests[0].data;
        EXPECT_EQ(sent.size(), 4096);
        // 4091 is 0x0FFB, so the length goes as FB 0F. The 5 header bytes plus 4091 make 4096.
        EXPECT_EQ(Hex(sent.left(6)), std::string("1F 28 67 FB 0F ") + field->letter);
        EXPECT_EQ(sent.mid(6), full.toUtf8());
        requests.clear();

        // One more ASCII byte makes 4091 text bytes, and then nothing may be sent.
        Press(*field, full + "b");
        ExpectRefused(page.get(), "4091 bytes");
    }
}

TEST_F(FrameGprsTest, TwoPressesSendTwoRequestsInOrder)
{
    // Requests keep the order of the clicks.
    Press(kPassword, "x");
    Press(kName, "y");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Hex(requests[0].data), "1F 28 67 02 00 50 78");
    EXPECT_EQ(Hex(requests[1].data), "1F 28 67 02 00 4E 79");
}

// Through the real worker thread into a FILE port; the file it makes is the user's alone.
TEST_F(FrameGprsTest, ButtonsReachAFilePortThroughTheWorker)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("gprs.bin");
    const QByteArray written = WriteThroughFilePort(path, [&] {
        // No text is set here, so the form's default CMNET is sent.
        Click(page.get(), kName.button);
        Press(kUsername, "u");
        Press(kPassword, "secret");
    });
    EXPECT_EQ(Hex(written), "1F 28 67 06 00 4E 43 4D 4E 45 54 "
                            "1F 28 67 02 00 55 75 "
                            "1F 28 67 07 00 50 73 65 63 72 65 74");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Only the owner's read and write bits may be set on the port file.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameGprsTest, StoredKeys)
{
    CheckStoredKeys<FrameGprs>(kExpectedKeys);
    // The password key must be stored sealed rather than as plain text.
    CheckSealedSecrets<FrameGprs>({"Gprs/APNPassword"});
}

TEST_F(FrameGprsTest, FormAsDesigned)
{
    FrameGprs fresh;
    EXPECT_EQ(fresh.objectName(), "FrameGprs");
    EXPECT_EQ(fresh.size(), QSize(460, 420));
    // Before any restore the form shows its own texts; the password is masked by the form itself.
    EXPECT_EQ(Child<QLineEdit>(&fresh, kName.edit)->text(), "CMNET");
    EXPECT_EQ(Child<QLineEdit>(&fresh, kUsername.edit)->text(), "");
    EXPECT_EQ(Child<QLineEdit>(&fresh, kPassword.edit)->text(), "");
    EXPECT_EQ(Child<QLineEdit>(&fresh, kPassword.edit)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Child<QLineEdit>(&fresh, kName.edit)->echoMode(), QLineEdit::Normal);

    auto* page = Child<QVBoxLayout>(&fresh, "verticalLayout");
    ASSERT_NE(page, nullptr);
    // The page layout holds exactly the group and a spacer below it.
    ASSERT_EQ(page->count(), 2);
    auto* group = Child<QGroupBox>(&fresh, "groupBoxGprsApnSettings");
    EXPECT_EQ(page->itemAt(0)->widget(), group);
    QSpacerItem* spacer = page->itemAt(1)->spacerItem();
    ASSERT_NE(spacer, nullptr);
    EXPECT_EQ(spacer->sizeHint(), QSize(20, 40));
    EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    auto* grid = Child<QGridLayout>(&fresh, "gridLayout");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->parentWidget(), group);
    // Only the left and top margins are checked.
    int left, top, right, bottom;
    grid->getContentsMargins(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 7);
    EXPECT_EQ(top, 7);
    const char* labels[] = {"labelGprsApnName", "labelGprsApnUsername", "labelGprsApnPassword"};
    const Field* fields[] = {&kName, &kUsername, &kPassword};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        auto* label = Child<QLabel>(&fresh, labels[row]);
        EXPECT_EQ(grid->itemAtPosition(row, 0)->widget(), label);
        EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
        auto* edit = Child<QLineEdit>(&fresh, fields[row]->edit);
        EXPECT_EQ(grid->itemAtPosition(row, 1)->widget(), edit);
        EXPECT_EQ(edit->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        // 32767 is QLineEdit's default maximum, so the form adds no length limit. With no mask or
        // validator either, any text reaches the frame, and only its byte count is checked when
        // sending.
        EXPECT_EQ(edit->maxLength(), 32767);
        EXPECT_TRUE(edit->inputMask().isEmpty());
        EXPECT_EQ(edit->validator(), nullptr);
        EXPECT_EQ(grid->itemAtPosition(row, 2)->widget(), Child<QPushButton>(&fresh, fields[row]->button));
    }

    // The page has exactly these three slots, one per set button.
    EXPECT_EQ(SlotNames(&fresh), (QStringList{"on_btnGprsSetApnName_clicked", "on_btnGprsSetApnUsername_clicked",
                                  "on_btnGprsSetApnPassword_clicked"}));
}

TEST_F(FrameGprsTest, ShowsItsTexts)
{
    const std::unique_ptr<FrameGprs> translated = TranslatedPage<FrameGprs>();
    EXPECT_EQ(translated->windowTitle(), "GPRS");
    ExpectTexts(translated.get(), {
                                      {kName.button, "设置"},
                                      {kUsername.button, "设置"},
                                      {kPassword.button, "设置"},
                                      {"groupBoxGprsApnSettings", "APN"},
                                      {"labelGprsApnName", "APN Name"},
                                      {"labelGprsApnUsername", "APN Username"},
                                      {"labelGprsApnPassword", "APN Password"},
                                      {kName.edit, "CMNET"},
                                  });

    // The screenshot is saved with the Chinese texts.
    SaveScreenshot(translated.get(), "framegprs.png");
}

// The tab host makes the page under its key, titled "GPRS", at its place in the tab list.
TEST_F(FrameGprsTest, IsTheGprsTabOfTheTabHost)
{
    ParaForm host;
    auto settings = store();
    settings->setValue("Gprs/APNUsername", "stored");
    host.restoreSettings(settings.get());
    auto* tabs = host.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // kParaFormTabList is a comma-separated list of tab keys. Each tab's key must come later in it
    // than the previous tab's, and a key missing from it fails, since -1 is never greater than the
    // first value of previous.
    const QStringList order = QString::fromLatin1(kParaFormTabList).split(',');
    int gprs = -1, previous = -1;
    for (int i = 0; i < tabs->count(); ++i) {
        const int place = order.indexOf(tabs->widget(i)->property("TabName").toString());
        EXPECT_GT(place, previous) << i;
        previous = place;
        if (qobject_cast<FrameGprs*>(tabs->widget(i)))
            gprs = i;
    }
    ASSERT_GE(gprs, 0);
    EXPECT_EQ(tabs->tabText(gprs), "GPRS");
    EXPECT_EQ(tabs->widget(gprs)->property("TabName").toString(), "gprs");
    // The restored username appears on the page the host built, so the host passes its settings on
    // to the page.
    EXPECT_EQ(Child<QLineEdit>(tabs->widget(gprs), kUsername.edit)->text(), "stored");
    host.saveSettings(settings.get());
    // Saving through the host writes the name's default, CMNET, even though it was never stored.
    EXPECT_EQ(settings->value("Gprs/APNName").toString(), "CMNET");
}

} // namespace
