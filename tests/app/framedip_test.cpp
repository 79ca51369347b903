// The DIP-switch page: sixteen boxes to the two memory switches of GS ( E.
#include "framedip.h"
#include "pagefixture.h"

#include <QCheckBox>
#include <QGridLayout>

namespace {

class FrameDIPTest : public PageTest {};

// The sixteen boxes, each set as given ('1' on, '0' off), DIP1_1 first.
std::vector<std::pair<const char*, QString>> switches(const char* states)
{
    // The names are static and built once, so the const char pointers handed out below still point
    // into live byte arrays after the function returns.
    static const std::vector<QByteArray> names = [] {
        std::vector<QByteArray> all;
        for (int bank = 1; bank <= 2; ++bank)
            for (int k = 1; k <= 8; ++k)
                all.push_back(QString("checkBox_R7Q4_DIP%1_%2").arg(bank).arg(k).toLatin1());
        return all;
    }();
    // states needs at least sixteen characters, DIP1_1 to DIP2_8; any character other than '1'
    // turns a box off.
    std::vector<std::pair<const char*, QString>> values;
    for (size_t i = 0; i < names.size(); ++i)
        values.push_back({names[i].constData(), states[i] == '1' ? "on" : "off"});
    return values;
}

TEST_F(FrameDIPTest, Form)
{
    FrameDIP page;
    EXPECT_EQ(page.objectName(), "FrameDIP");
    EXPECT_EQ(page.size(), QSize(546, 340));
    EXPECT_EQ(page.frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(page.frameShadow(), QFrame::Raised);
    auto* grid = page.findChild<QGridLayout*>("gridLayout_17");
    ASSERT_NE(grid, nullptr);
    // Switch k of a bank in column k, bearing its number.
    for (int bank = 1; bank <= 2; ++bank) {
        EXPECT_EQ(grid->itemAtPosition(bank - 1, 0)->widget()->objectName(), QString("label_R7Q4_DIP%1").arg(bank));
        for (int k = 1; k <= 8; ++k) {
            QWidget* box = grid->itemAtPosition(bank - 1, k)->widget();
            EXPECT_EQ(box->objectName(), QString("checkBox_R7Q4_DIP%1_%2").arg(bank).arg(k));
            EXPECT_EQ(ShownText(box), QString::number(k));
            EXPECT_EQ(box->minimumWidth(), 40);
        }
    }
    // The set button sits in row 2, column 0, under both banks.
    EXPECT_EQ(grid->itemAtPosition(2, 0)->widget()->objectName(), "btnSetR7Q4DIPSwitch");
    EXPECT_FALSE(Child<QGroupBox>(&page, "groupBox_R7Q4_Switch")->isCheckable());
}

TEST_F(FrameDIPTest, SetSendsBothBanks)
{
    // The count 13 00 is 19 bytes: 03, 09, eight bank-1 bytes, 0A, eight bank-2 bytes. Each switch
    // goes out as 31 when on and 30 when off, switch 8 first, so DIP1_1 alone sets the last bank-1
    // byte and DIP2_8 alone the first bank-2 byte. Read from switch 8 down, the default 31 31 31
    // 30 31 31 31 30 has switches 1 and 5 off, matching StoredKeys.
    CheckButtonRows<FrameDIP>(
        "btnSetR7Q4DIPSwitch",
        {
            {"defaults", {}, "1D 28 45 13 00 03 09 31 31 31 30 31 31 31 30 0A 30 30 30 30 30 30 30 30"},
            {"DIP1_1 only", switches("1000000000000000"),
             "1D 28 45 13 00 03 09 30 30 30 30 30 30 30 31 0A 30 30 30 30 30 30 30 30"},
            {"DIP2_8 only", switches("0000000000000001"),
             "1D 28 45 13 00 03 09 30 30 30 30 30 30 30 30 0A 31 30 30 30 30 30 30 30"},
            {"all on", switches("1111111111111111"),
             "1D 28 45 13 00 03 09 31 31 31 31 31 31 31 31 0A 31 31 31 31 31 31 31 31"},
            {"all off", switches("0000000000000000"),
             "1D 28 45 13 00 03 09 30 30 30 30 30 30 30 30 0A 30 30 30 30 30 30 30 30"},
        });
}

TEST_F(FrameDIPTest, StoredKeys)
{
    // Bank 1 defaults to on except switches 1 and 5; every bank-2 switch defaults to off.
    CheckStoredKeys<FrameDIP>({
        {"FrameDIP/checkBox_R7Q4_DIP1_1", "checkBox_R7Q4_DIP1_1", BindingKind::Checked, false},
        {"FrameDIP/checkBox_R7Q4_DIP1_2", "checkBox_R7Q4_DIP1_2", BindingKind::Checked, true},
        {"FrameDIP/checkBox_R7Q4_DIP1_3", "checkBox_R7Q4_DIP1_3", BindingKind::Checked, true},
        {"FrameDIP/checkBox_R7Q4_DIP1_4", "checkBox_R7Q4_DIP1_4", BindingKind::Checked, true},
        {"FrameDIP/checkBox_R7Q4_DIP1_5", "checkBox_R7Q4_DIP1_5", BindingKind::Checked, false},
        {"FrameDIP/checkBox_R7Q4_DIP1_6", "checkBox_R7Q4_DIP1_6", BindingKind::Checked, true},
        {"FrameDIP/checkBox_R7Q4_DIP1_7", "checkBox_R7Q4_DIP1_7", BindingKind::Checked, true},
        {"FrameDIP/checkBox_R7Q4_DIP1_8", "checkBox_R7Q4_DIP1_8", BindingKind::Checked, true},
        {"FrameDIP/checkBox_R7Q4_DIP2_1", "checkBox_R7Q4_DIP2_1", BindingKind::Checked, false},
        {"FrameDIP/checkBox_R7Q4_DIP2_2", "checkBox_R7Q4_DIP2_2", BindingKind::Checked, false},
        {"FrameDIP/checkBox_R7Q4_DIP2_3", "checkBox_R7Q4_DIP2_3", BindingKind::Checked, false},
        {"FrameDIP/checkBox_R7Q4_DIP2_4", "checkBox_R7Q4_DIP2_4", BindingKind::Checked, false},
        {"FrameDIP/checkBox_R7Q4_DIP2_5", "checkBox_R7Q4_DIP2_5", BindingKind::Checked, false},
        {"FrameDIP/checkBox_R7Q4_DIP2_6", "checkBox_R7Q4_DIP2_6", BindingKind::Checked, false},
        {"FrameDIP/checkBox_R7Q4_DIP2_7", "checkBox_R7Q4_DIP2_7", BindingKind::Checked, false},
        {"FrameDIP/checkBox_R7Q4_DIP2_8", "checkBox_R7Q4_DIP2_8", BindingKind::Checked, false},
    });
}

TEST_F(FrameDIPTest, ShowsItsTexts)
{
    FrameDIP page;
    EXPECT_EQ(page.windowTitle(), "DIP");
    auto translated = TranslatedPage<FrameDIP>();
    EXPECT_EQ(translated->windowTitle(), "软拨码");
    // The bank label and the switch numbers stay the same after translation.
    ExpectTexts(translated.get(), {{"groupBox_R7Q4_Switch", "设置软拨码"},
                                   {"btnSetR7Q4DIPSwitch", "设置软拨码"},
                                   {"label_R7Q4_DIP1", "DIP-1"},
                                   {"checkBox_R7Q4_DIP2_8", "8"}});
}

TEST_F(FrameDIPTest, IsTheDIPTab) { CheckTab<FrameDIP>("dip", "DIP"); }

TEST_F(FrameDIPTest, Screenshot) { CheckTabInView("dip", "framedip.png"); }

} // namespace
