// The cutter page: step counts, cut feed-back and the automatic extra cut.
#include "framecutter.h"
#include "pagefixture.h"

namespace {

class FrameCutterTest : public PageTest {};

// The wait combo offers Disable plus four waits in half-second steps.
TEST_F(FrameCutterTest, Form)
{
    FrameCutter page;
    EXPECT_EQ(page.objectName(), "FrameCutter");
    EXPECT_EQ(page.size(), QSize(456, 469));
    EXPECT_EQ(page.frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(page.frameShadow(), QFrame::Raised);
    auto* waits = Child<QComboBox>(&page, "comboBoxAutoAppendCutFunctionMaxWaitSecs");
    QStringList items;
    for (int i = 0; i < waits->count(); ++i)
        items << waits->itemText(i);
    EXPECT_EQ(items, (QStringList{"Disable", "Max wait 0.5 seconds", "Max wait 1.0 seconds", "Max wait 1.5 seconds",
                                  "Max wait 2.0 seconds"}));
    // In the drop-down list, each item is at least 30 pixels high.
    EXPECT_EQ(waits->styleSheet(), "QAbstractItemView::item { min-height: 30px; } ");
    // Buttons and the combo must be at least 28 pixels high; the three count fields below, at
    // least 24.
    for (const char* name : {"btnSetCutterSteps", "btnDisableCutFeedBackFunction", "btnEnableCutFeedBackFunction",
                             "btnSetAutoAppendCutFunctionMaxWaitSecs", "comboBoxAutoAppendCutFunctionMaxWaitSecs"})
        EXPECT_EQ(Child<QWidget>(&page, name)->minimumHeight(), 28) << name;
    for (const char* name : {"lineEditHomeSteps", "lineEditFullCutSteps", "lineEditHalfCutSteps"})
        EXPECT_EQ(Child<QWidget>(&page, name)->minimumHeight(), 24) << name;
}

TEST_F(FrameCutterTest, StepCounts)
{
    // Builds the field list in sending order: home, full, half.
    const auto steps = [](const char* home, const char* full, const char* half) {
        return std::vector<std::pair<const char*, QString>>{
            {"lineEditHomeSteps", home}, {"lineEditFullCutSteps", full}, {"lineEditHalfCutSteps", half}};
    };
    // Three counts of three bytes each follow 09 00, high byte first: 100 is 00 00 64, 2000 is 00
    // 07 D0 and 1500 is 00 05 DC. A blank field counts as 0, and " +7 " as 7. FF FF FF, 16777215,
    // is the most three bytes hold, so 16777216 and up are refused, like negatives, decimals and
    // non-numbers in the rows with no bytes.
    CheckButtonRows<FrameCutter>(
        "btnSetCutterSteps",
        {
            // The fields start empty; empty is 0 steps.
            {"empty fields", {}, "1F 28 43 09 00 00 00 00 00 00 00 00 00 00"},
            {"full emptied", steps("100", " ", "1500"), "1F 28 43 09 00 00 00 64 00 00 00 00 05 DC"},
            {"100, 2000, 1500", steps("100", "2000", "1500"), "1F 28 43 09 00 00 00 64 00 07 D0 00 05 DC"},
            {"largest count, zero, blanks and a sign", steps("16777215", "0", " +7 "),
             "1F 28 43 09 00 FF FF FF 00 00 00 00 00 07"},
            {"full no number", steps("1", "abc", "1"), nullptr},
            {"home a decimal point", steps("1.5", "1", "1"), nullptr},
            {"half a sign alone", steps("1", "1", "-"), nullptr},
            {"home 16777216", steps("16777216", "1", "1"), nullptr},
            {"full 16777216", steps("1", "16777216", "1"), nullptr},
            {"half 16777217", steps("1", "1", "16777217"), nullptr},
            {"home -1", steps("-1", "1", "1"), nullptr},
            {"full -1", steps("1", "-1", "1"), nullptr},
            {"half -1", steps("1", "1", "-1"), nullptr},
        });
}

TEST_F(FrameCutterTest, CutFeedBackAndAutomaticCut)
{
    // Enabling feed-back sends 02 in the last byte, not 01.
    CheckButtonRows<FrameCutter>("btnDisableCutFeedBackFunction", {{"disable", {}, "1F 28 11 02 00 01 00"}});
    CheckButtonRows<FrameCutter>("btnEnableCutFeedBackFunction", {{"enable", {}, "1F 28 11 02 00 01 02"}});
    const char* waits = "comboBoxAutoAppendCutFunctionMaxWaitSecs";
    // A chosen wait sends 01, then the milliseconds low byte first: F4 01 is 500, E8 03 is 1000,
    // DC 05 is 1500 and D0 07 is 2000. Disable and a combo with no current item both send 00 00
    // 00.
    CheckButtonRows<FrameCutter>("btnSetAutoAppendCutFunctionMaxWaitSecs",
                                 {
                                     {"Disable", {{waits, "#0"}}, "1F 28 11 04 00 02 00 00 00"},
                                     {"0.5 s", {{waits, "#1"}}, "1F 28 11 04 00 02 01 F4 01"},
                                     {"1.0 s", {{waits, "#2"}}, "1F 28 11 04 00 02 01 E8 03"},
                                     {"1.5 s", {{waits, "#3"}}, "1F 28 11 04 00 02 01 DC 05"},
                                     {"2.0 s", {{waits, "#4"}}, "1F 28 11 04 00 02 01 D0 07"},
                                     {"no item", {{waits, "#-1"}}, "1F 28 11 04 00 02 00 00 00"},
                                 });
}

TEST_F(FrameCutterTest, StoredKeys)
{
    // The step fields default to empty, which StepCounts shows goes out as zero steps; the wait
    // defaults to index 0, Disable.
    CheckStoredKeys<FrameCutter>({
        {"FrameCutter/lineEditHomeSteps", "lineEditHomeSteps", BindingKind::Text, ""},
        {"FrameCutter/lineEditFullCutSteps", "lineEditFullCutSteps", BindingKind::Text, ""},
        {"FrameCutter/lineEditHalfCutSteps", "lineEditHalfCutSteps", BindingKind::Text, ""},
        {"FrameCutter/comboBoxAutoAppendCutFunctionMaxWaitSecs", "comboBoxAutoAppendCutFunctionMaxWaitSecs",
         BindingKind::ComboIndex, 0},
    });
}

TEST_F(FrameCutterTest, ShowsItsTexts)
{
    FrameCutter page;
    EXPECT_EQ(page.windowTitle(), "Cutter");
    auto translated = TranslatedPage<FrameCutter>();
    EXPECT_EQ(translated->windowTitle(), "切刀");
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"groupBoxSetCutterSteps", "设置切刀步数"}, {"btnSetCutterSteps", "设置切刀步数"},
        {"labelHalfCutSteps", "半切步数"},           {"groupBoxCutFeedBackFunction", "切纸后退纸功能"},
        {"btnDisableCutFeedBackFunction", "禁用"},   {"btnEnableCutFeedBackFunction", "启用"},
        {"btnSetAutoAppendCutFunctionMaxWaitSecs", "设置"},
    };
    ExpectTexts(translated.get(), texts);
    // Item 0 is Disable and item 3 the 1.5-second wait.
    auto* waits = Child<QComboBox>(translated.get(), "comboBoxAutoAppendCutFunctionMaxWaitSecs");
    EXPECT_EQ(waits->itemText(0), "禁用");
    EXPECT_EQ(waits->itemText(3), "最多等1.5秒未切则自动补刀");
}

TEST_F(FrameCutterTest, IsTheCutterTab) { CheckTab<FrameCutter>("cutter", "Cutter"); }

TEST_F(FrameCutterTest, Screenshot) { CheckTabInView("cutter", "framecutter.png"); }

} // namespace
