// The basic page: widget values to exact printer bytes, through the real worker
// into a FILE port, defaults, stored keys, the margin rows and the translation.
#include "codepagelist.h"
#include "framebasic.h"
#include "pagefixture.h"
#include "settingsbinding.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

#include <memory>

namespace {

// The page's stored values as the program keeps them: key, widget, kind, default.
const SettingBindings kExpectedKeys = {
    {"FrameBasic/Language", "comboBoxLanguage", BindingKind::ComboText, "UTF - 8(253)"},
    {"FrameBasic/ComBaudrate", "comboBoxComBaudrate", BindingKind::ComboText, "9600"},
    {"FrameBasic/ComParity", "comboBoxComParity", BindingKind::ComboIndex, 0},
    {"FrameBasic/FontType", "comboBoxFontType", BindingKind::ComboIndex, 0},
    {"FrameBasic/Density", "comboBoxDensity", BindingKind::ComboIndex, 1},
    {"FrameBasic/CharsPerLine", "comboBoxCharsPerLine", BindingKind::ComboText, "48"},
    {"FrameBasic/Buzzer", "checkBoxBuzzer", BindingKind::Checked, true},
    {"FrameBasic/Drawer", "checkBoxDrawer", BindingKind::Checked, true},
    {"FrameBasic/Cutter", "checkBoxCutter", BindingKind::Checked, true},
    {"FrameBasic/comboBoxLineFeed", "comboBoxLineFeed", BindingKind::ComboIndex, 0},
    {"FrameBasic/lineEditIdleTime", "lineEditIdleTime", BindingKind::Text, "0"},
    {"FrameBasic/lineEditPowerOffTime", "lineEditPowerOffTime", BindingKind::Text, "0"},
    {"FrameBasic/lineEditMaxFeedLength", "lineEditMaxFeedLength", BindingKind::Text, "200"},
    {"FrameBasic/lineEditPageLength", "lineEditPageLength", BindingKind::Text, "200"},
    {"FrameBasic/comboBoxDPI", "comboBoxDPI", BindingKind::ComboText, "203"},
    {"FrameBasic/lineEditPrintWidth", "lineEditPrintWidth", BindingKind::Text, "48"},
    {"FrameBasic/comboBoxPaperRollAlignment", "comboBoxPaperRollAlignment", BindingKind::ComboIndex, 1},
    {"FrameBasic/lineEditLeftMargin", "lineEditLeftMargin", BindingKind::Text, "0"},
    {"FrameBasic/lineEditRightMargin", "lineEditRightMargin", BindingKind::Text, "0"},
};

// The request the basic button sends with every default in place. Code page 253 of the UTF-8 item
// appears as FD, and 9600 baud appears as 25 80, high byte first. Max feed and page length of 200
// appear as C8 00, low byte first. The file port test below expects these same bytes.
const char kDefaultBasicParameters[] =
    "1F 28 0F 0C 00 1F 73 01 00 00 00 00 01 FD 00 00 91 "
    "03 FF 60 00 00 00 00 00 10 00 8C 59 00 00 25 80 FD 01 00 00 00 00 00 00 C8 00 C8 00";

using FrameBasicTest = StoredPageTest<FrameBasic>;

// The code page list feeds both the language combo items and the code byte of the request.
// Positions and codes do not match: position 15 carries code 10 and position 16 carries code 15. A
// mix-up between the two therefore shows up in this test.
TEST(CodePageList, HoldsThePrintersNumbers)
{
    // The list has 51 entries, matching the 51 items of comboBoxLanguage checked in the next test.
    ASSERT_EQ(g_CodePageList.size(), 51);
    struct Row {
        int position;
        const char* name;
        int code;
    };
    // The rows cover both ends of the list and the places around the gaps, where position and code
    // move apart.
    for (const Row& row : std::vector<Row>{{0, "简体中文", 255},
                                           {2, "UTF - 8", 253},
                                           {4, "EUC - KR[Korean]", 251},
                                           {5, "CP437[U.S.A., Standard Europe]", 0},
                                           {15, "Iran", 10},
                                           {16, "CP862[Hebrew]", 15},
                                           {20, "CP858 Multilingual Latin I + Euro)", 19},
                                           {48, "Cp874", 47},
                                           {49, "Other(Vietnam)", 48},
                                           {50, "RK1048", 50}}) {
        EXPECT_EQ(g_CodePageList.at(row.position).name, QString::fromUtf8(row.name)) << row.position;
        EXPECT_EQ(g_CodePageList.at(row.position).code, row.code) << row.position;
    }
    QList<int> codes;
    for (const CodePageEntry& entry : g_CodePageList)
        codes << entry.code;
    // Codes 11 to 14 and 49 are left out of the list. That is why the codes after each gap no
    // longer equal their positions.
    for (int missing : {11, 12, 13, 14, 49})
        EXPECT_FALSE(codes.contains(missing)) << missing;
    // A set of the same size as the list proves that no code appears twice, so each code leads
    // back to one item.
    EXPECT_EQ(QSet<int>(codes.begin(), codes.end()).size(), 51);
}

TEST_F(FrameBasicTest, ComboBoxesHoldTheirItems)
{
    auto* language = Child<QComboBox>(page.get(), "comboBoxLanguage");
    ASSERT_EQ(language->count(), 51);
    // Each language item shows the list name followed by its code in brackets. The save test shows
    // this text is what gets stored, as "RK1048(50)".
    EXPECT_EQ(language->itemText(0), "简体中文(255)");
    EXPECT_EQ(language->itemText(5), "CP437[U.S.A., Standard Europe](0)");
    EXPECT_EQ(language->itemText(49), "Other(Vietnam)(48)");
    EXPECT_EQ(language->itemText(50), "RK1048(50)");
    auto items = [&](const char* name) {
        QStringList texts;
        auto* box = Child<QComboBox>(page.get(), name);
        for (int i = 0; box && i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    };
    // The baud items are not in rising order: 460800, 921600, 1200 and 2400 come last. Later tests
    // rely on this, using index 13 for 921600 and index 15 for 2400.
    EXPECT_EQ(items("comboBoxComBaudrate"),
              (QStringList{"4800", "9600", "19200", "38400", "57600", "115200", "230400", "256000", "500000",
                           "750000", "1125000", "1500000", "460800", "921600", "1200", "2400"}));
    EXPECT_EQ(items("comboBoxComParity"), (QStringList{"NONE", "ODD", "EVEN"}));
    EXPECT_EQ(items("comboBoxFontType"),
              (QStringList{"FONT-A (12x24)", "FONT-B (9x24)", "FONT-C (9x17)", "FONT-D (8x16)"}));
    EXPECT_EQ(items("comboBoxDensity"), (QStringList{"Light", "Normal", "Dark", "0", "1", "2", "3", "4", "5", "6",
                                                    "7", "8", "9", "10", "11", "12", "13", "14", "15"}));
    EXPECT_EQ(items("comboBoxCharsPerLine"), (QStringList{"48", "42"}));
    EXPECT_EQ(items("comboBoxLineFeed"), (QStringList{"LF (0x0A)", "CR (0x0D)"}));
    EXPECT_EQ(items("comboBoxDPI"), (QStringList{"203", "300"}));
    EXPECT_EQ(items("comboBoxPaperRollAlignment"), (QStringList{"Left", "Center", "Right"}));
    EXPECT_EQ(items("comboBoxBlankLineCompress"), (QStringList{"0%", "25%", "50%", "75%"}));
    // Every combo, the blank line one included, carries the same item height style sheet.
    for (QComboBox* box : page->findChildren<QComboBox*>())
        EXPECT_EQ(box->styleSheet(), "QAbstractItemView::item { min-height: 30px; } ") << box->objectName().toStdString();
}

TEST_F(FrameBasicTest, ConstructionPositionsBeforeRestore)
{
    // A page built without restoreSettings. The positions checked below are those set at
    // construction, not the stored defaults.
    FrameBasic fresh;
    EXPECT_EQ(fresh.objectName(), "FrameBasic");
    EXPECT_EQ(fresh.size(), QSize(587, 670));
    // Here language starts at 0 and alignment at 0 (Left). A restore from an empty store moves
    // them to 2 and 1, which the next test checks.
    const std::vector<std::pair<const char*, int>> initial = {
        {"comboBoxLanguage", 0}, {"comboBoxComBaudrate", 1}, {"comboBoxComParity", 0}, {"comboBoxDensity", 1},
        {"comboBoxPaperRollAlignment", 0}, {"comboBoxBlankLineCompress", 0}};
    for (const auto& [name, index] : initial)
        EXPECT_EQ(Child<QComboBox>(&fresh, name)->currentIndex(), index) << name;
    // Left until a restore applies the stored alignment.
    EXPECT_FALSE(Child<QWidget>(&fresh, "lineEditLeftMargin")->isHidden());
    // Only the right margin row starts hidden, which matches the Left alignment at position 0.
    EXPECT_TRUE(Child<QWidget>(&fresh, "lineEditRightMargin")->isHidden());
    // The label counts pin how many labels each group holds, so adding or removing a label in
    // either group fails here.
    const std::vector<std::pair<const char*, int>> grids = {{"groupBoxBasicParameters", 11}, {"groupBoxPrintWidth", 5}};
    for (const auto& [group, count] : grids) {
        const QList<QLabel*> labels = Child<QWidget>(&fresh, group)->findChildren<QLabel*>();
        EXPECT_EQ(labels.size(), count) << group;
        for (QLabel* label : labels)
            EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter)
                << label->objectName().toStdString();
    }
    for (QWidget* widget : fresh.findChildren<QWidget*>()) {
        // The blank line compress combo, and every button other than btnSetBasicParameters, are
        // left out of the 24-pixel minimum height check.
        const bool tall = (qobject_cast<QComboBox*>(widget) && widget->objectName() != "comboBoxBlankLineCompress") ||
                          qobject_cast<QLineEdit*>(widget) || qobject_cast<QCheckBox*>(widget) ||
                          widget->objectName() == "btnSetBasicParameters";
        if (tall) {
            EXPECT_EQ(widget->minimumHeight(), 24) << widget->objectName().toStdString();
        }
    }
    for (const char* name : {"checkBoxBuzzer", "checkBoxDrawer", "checkBoxCutter"}) {
        auto* box = Child<QCheckBox>(&fresh, name);
        EXPECT_TRUE(box->isChecked()) << name;
        // Right-to-left layout puts each check box's indicator after its text.
        EXPECT_EQ(box->layoutDirection(), Qt::RightToLeft) << name;
    }
}

TEST_F(FrameBasicTest, EmptyStoreGivesDefaultsAndSaveWritesExactlyTheKeys)
{
    // CheckStoredKeys compares the keys the page saves with kExpectedKeys. Any key added to or
    // dropped from the page must be added to or dropped from that table too.
    CheckStoredKeys<FrameBasic>(kExpectedKeys);
    EXPECT_EQ(Child<QComboBox>(page.get(), "comboBoxComBaudrate")->currentIndex(), 1);
    // Index 2 is the UTF - 8 item, whose stored default text is "UTF - 8(253)".
    EXPECT_EQ(Child<QComboBox>(page.get(), "comboBoxLanguage")->currentIndex(), 2);
    EXPECT_EQ(Child<QComboBox>(page.get(), "comboBoxPaperRollAlignment")->currentText(), "Center");
    // With Center chosen, neither margin row is shown.
    for (const char* name : {"labelLeftMargin", "lineEditLeftMargin", "labelRightMargin", "lineEditRightMargin"})
        EXPECT_TRUE(Child<QWidget>(page.get(), name)->isHidden()) << name;
}

TEST_F(FrameBasicTest, SaveThenRestoreKeepsEveryValue)
{
    // Each value is set away from its default. That lets the NE check below tell a restored value
    // from a fallback.
    FrameBasic* p = page.get();
    SetIndex(p, "comboBoxLanguage", 50);
    SetIndex(p, "comboBoxComBaudrate", 13);
    SetIndex(p, "comboBoxComParity", 2);
    SetIndex(p, "comboBoxFontType", 3);
    SetIndex(p, "comboBoxDensity", 18);
    SetIndex(p, "comboBoxCharsPerLine", 1);
    SetChecked(p, "checkBoxBuzzer", false);
    SetChecked(p, "checkBoxDrawer", false);
    SetChecked(p, "checkBoxCutter", false);
    SetIndex(p, "comboBoxLineFeed", 1);
    SetText(p, "lineEditIdleTime", "11");
    SetText(p, "lineEditPowerOffTime", "12");
    SetText(p, "lineEditMaxFeedLength", "13");
    SetText(p, "lineEditPageLength", "14");
    SetIndex(p, "comboBoxDPI", 1);
    SetText(p, "lineEditPrintWidth", "72");
    SetIndex(p, "comboBoxPaperRollAlignment", 2);
    SetText(p, "lineEditLeftMargin", "3");
    SetText(p, "lineEditRightMargin", "4");
    // Saving into the store and then restoring into a second page proves the round trip through
    // QSettings, not just through the widgets.
    auto settings = store();
    page->saveSettings(settings.get());

    FrameBasic again;
    again.restoreSettings(settings.get());
    for (const SettingBinding& binding : kExpectedKeys) {
        EXPECT_EQ(BoundValue(&again, binding), BoundValue(p, binding)) << binding.key;
        EXPECT_NE(BoundValue(&again, binding), ShownDefault(binding)) << binding.key;
    }
    // Combo text keys store the shown item text, code suffix included, rather than the index.
    EXPECT_EQ(settings->value("FrameBasic/Language").toString(), "RK1048(50)");
    // Baud index 13 is 921600 in the item order checked earlier.
    EXPECT_EQ(settings->value("FrameBasic/ComBaudrate").toString(), "921600");
}

// Stored values a page cannot show: an unknown text keeps the item, an index outside the list falls back.
TEST_F(FrameBasicTest, UnusableStoredValues)
{
    auto settings = store();
    // No item has this text, so the combo stays at index 0, where construction left it, rather
    // than moving to the UTF - 8 default.
    settings->setValue("FrameBasic/Language", "Klingon(99)");
    // Density 42 lies beyond the 19 items and falls back to its default of 1. Parity -1 falls back
    // to 0, and alignment 9 falls back to 1 (Center).
    settings->setValue("FrameBasic/Density", 42);
    settings->setValue("FrameBasic/ComParity", -1);
    settings->setValue("FrameBasic/comboBoxPaperRollAlignment", 9);
    FrameBasic stored;
    stored.restoreSettings(settings.get());
    EXPECT_EQ(Child<QComboBox>(&stored, "comboBoxLanguage")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(&stored, "comboBoxDensity")->currentIndex(), 1);
    EXPECT_EQ(Child<QComboBox>(&stored, "comboBoxComParity")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(&stored, "comboBoxPaperRollAlignment")->currentIndex(), 1);
    // The request uses what the combos show. Code 255 of item 0 replaces FD in both places. Two
    // other bytes move from 91 to 93 and from 59 to 5B, the same 02 by which FD and FF differ, as
    // an XOR check byte would.
    Click(&stored, "btnSetBasicParameters");
    // Code page 255 of the first item, density Normal, parity NONE: no FF for a lost position.
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 0F 0C 00 1F 73 01 00 00 00 00 01 FF 00 00 93 "
                                 "03 FF 60 00 00 00 00 00 10 00 8C 5B 00 00 25 80 FF 01 00 00 00 00 00 00 C8 00 C8 00");
}

// One row per click of the basic button: combo positions, check states, line edit texts exactly as
// typed, and the expected request in hex.
struct BasicRow {
    const char* name;
    int language, baudRate, parity, fontType, density, charsPerLine;
    bool buzzer, drawer, cutter;
    int lineFeed;
    const char *idle, *powerOff, *maxFeed, *pageLength;
    const char* bytes;
};

TEST_F(FrameBasicTest, BasicParametersBytes)
{
    // In the CP437 row, idle 30, power off 600, max feed 0 and page length 4464 appear low byte
    // first as 1E 00, 58 02, 00 00 and 70 11. In the same row, 2400 baud goes out high byte first
    // as 00 00 09 60. In the third row, texts with blanks and a plus sign are still read as 65535
    // (FF FF), and 1500000 baud needs three bytes, 16 E3 60.
    const std::vector<BasicRow> rows = {
        {"defaults", 2, 1, 0, 0, 1, 0, true, true, true, 0, "0", "0", "200", "200", kDefaultBasicParameters},
        {"CP437, 2400 baud, level 15", 5, 15, 2, 3, 18, 1, false, true, false, 1, "30", "600", "0", "4464",
         "1F 28 0F 0C 00 1F 73 0F 01 01 00 01 1F 00 02 03 7C "
         "03 FF 60 00 00 00 00 00 10 00 8C 51 00 00 09 60 00 1F 03 01 1E 00 58 02 00 00 70 11"},
        {"RK1048, 1500000 baud, Dark, blanks and a sign", 50, 11, 1, 1, 2, 0, true, false, true, 0, " 65535",
         "+65535 ", "0", "200",
         "1F 28 0F 0C 00 1F 73 0B 00 00 01 00 02 32 01 01 56 "
         "03 FF 60 00 00 00 00 00 10 00 8C 6C 00 16 E3 60 32 02 01 00 FF FF FF FF 00 00 C8 00"},
        {"simplified Chinese, 4800 baud, level 0", 0, 0, 0, 2, 3, 0, true, true, true, 0, "0", "0", "200", "200",
         "1F 28 0F 0C 00 1F 73 00 00 00 00 00 10 FF 00 02 81 "
         "03 FF 60 00 00 00 00 00 10 00 8C 3F 00 00 12 C0 FF 10 02 00 00 00 00 00 C8 00 C8 00"},
    };
    // One page serves every row, and each row sets every field, so no value carries over from one
    // row into the next.
    for (const BasicRow& row : rows) {
        SCOPED_TRACE(row.name);
        FrameBasic* p = page.get();
        SetIndex(p, "comboBoxLanguage", row.language);
        SetIndex(p, "comboBoxComBaudrate", row.baudRate);
        SetIndex(p, "comboBoxComParity", row.parity);
        SetIndex(p, "comboBoxFontType", row.fontType);
        SetIndex(p, "comboBoxDensity", row.density);
        SetIndex(p, "comboBoxCharsPerLine", row.charsPerLine);
        SetChecked(p, "checkBoxBuzzer", row.buzzer);
        SetChecked(p, "checkBoxDrawer", row.drawer);
        SetChecked(p, "checkBoxCutter", row.cutter);
        SetIndex(p, "comboBoxLineFeed", row.lineFeed);
        SetText(p, "lineEditIdleTime", row.idle);
        SetText(p, "lineEditPowerOffTime", row.powerOff);
        SetText(p, "lineEditMaxFeedLength", row.maxFeed);
        SetText(p, "lineEditPageLength", row.pageLength);
        Click(p, "btnSetBasicParameters");
        // One click per row, checked against the row's exact bytes.
        EXPECT_EQ(TakeOnlyRequest(), row.bytes);
    }
    // No row, not even the one with blanks and signs, leads to a message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameBasicTest, PrintWidthBytes)
{
    struct Row {
        const char* width;
        int dpi, align;
        const char *left, *right;
        const char* bytes;
    };
    // At dpi item 0, 48 mm gives 80 01, which is 384 dots low byte first. The right margin goes
    // out negative: 5 mm at dpi item 1 gives C5 FF, that is -59. With Center chosen, no margin is
    // read, and " +0 " is read as 0.
    const std::vector<Row> rows = {
        {"48", 0, 1, "5", "5", "1F 28 10 02 05 00 80 01 01 00 00"},
        {"48", 1, 1, "0", "0", "1F 28 10 02 05 00 38 02 01 00 00"},
        {"48", 1, 2, "0", "5", "1F 28 10 02 05 00 38 02 02 C5 FF"},
        {"48", 0, 0, "10", "3", "1F 28 10 02 05 00 80 01 00 50 00"},
        {"80", 0, 0, "0", "0", "1F 28 10 02 05 00 80 02 00 00 00"},
        {" +0 ", 0, 1, "0", "0", "1F 28 10 02 05 00 00 00 01 00 00"},
        // The margin of another alignment is not read.
        {"0", 1, 2, "x", "7", "1F 28 10 02 05 00 00 00 02 AD FF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.width) + " mm, dpi item " + std::to_string(row.dpi) + ", align " +
                     std::to_string(row.align));
        SetText(page.get(), "lineEditPrintWidth", row.width);
        SetIndex(page.get(), "comboBoxDPI", row.dpi);
        SetIndex(page.get(), "comboBoxPaperRollAlignment", row.align);
        SetText(page.get(), "lineEditLeftMargin", row.left);
        SetText(page.get(), "lineEditRightMargin", row.right);
        Click(page.get(), "btnSetPrintWidth");
        EXPECT_EQ(TakeOnlyRequest(), row.bytes);
    }
}

// A typed number that its field cannot carry, a text that is no number and an
// empty field refuse the whole request; the largest value that fits still goes out.
TEST_F(FrameBasicTest, NumbersTheirFieldCannotCarryAreRefused)
{
    // A bytes value of "" means exactly one request must be sent but its bytes are not compared. A
    // null value means the click must be refused.
    struct Row {
        const char* edit;
        const char* value;
        const char* button;
        int align; // paper roll alignment for the print width rows
        const char* bytes; // nullptr: refused
    };
    const char* basic = "btnSetBasicParameters";
    const char* width = "btnSetPrintWidth";
    // The 65535/65536 pairs pin each two-byte field at its limit. Texts with letters, a decimal
    // point, a lone sign, a 0x prefix, only blanks, or nothing at all are refused. Left margin
    // 4099 mm fits as F8 7F (32760) and 4100 does not. Right margin 4100 fits as 00 80 because the
    // negated value may reach -32768.
    const std::vector<Row> rows = {
        {"lineEditIdleTime", "65535", basic, 1, ""},
        {"lineEditIdleTime", "65536", basic, 1, nullptr},
        {"lineEditIdleTime", "70000", basic, 1, nullptr},
        {"lineEditIdleTime", "-1", basic, 1, nullptr},
        {"lineEditPowerOffTime", "65535", basic, 1, ""},
        {"lineEditPowerOffTime", "65536", basic, 1, nullptr},
        {"lineEditMaxFeedLength", "65535", basic, 1, ""},
        {"lineEditMaxFeedLength", "65536", basic, 1, nullptr},
        {"lineEditPageLength", "65535", basic, 1, ""},
        {"lineEditPageLength", "65536", basic, 1, nullptr},
        {"lineEditPageLength", "99999999999999999999", basic, 1, nullptr},
        {"lineEditMaxFeedLength", "2OO", basic, 1, nullptr},
        {"lineEditMaxFeedLength", "abc", basic, 1, nullptr},
        {"lineEditPowerOffTime", "12.5", basic, 1, nullptr},
        {"lineEditIdleTime", "", basic, 1, nullptr},
        {"lineEditPageLength", "  ", basic, 1, nullptr},
        {"lineEditPageLength", "-", basic, 1, nullptr},
        {"lineEditPageLength", "0x10", basic, 1, nullptr},
        // 8199 mm at 203 dpi are 65528 dots, 8200 mm would be 65536.
        {"lineEditPrintWidth", "8199", width, 1, "1F 28 10 02 05 00 F8 FF 01 00 00"},
        {"lineEditPrintWidth", "8200", width, 1, nullptr},
        {"lineEditPrintWidth", "-2", width, 1, nullptr},
        {"lineEditPrintWidth", "4.5", width, 1, nullptr},
        {"lineEditPrintWidth", "", width, 1, nullptr},
        {"lineEditLeftMargin", "x", width, 0, nullptr},
        {"lineEditRightMargin", "", width, 2, nullptr},
        {"lineEditLeftMargin", "4099", width, 0, "1F 28 10 02 05 00 80 01 00 F8 7F"},
        {"lineEditLeftMargin", "4100", width, 0, nullptr},
        {"lineEditRightMargin", "4100", width, 2, "1F 28 10 02 05 00 80 01 02 00 80"},
        {"lineEditRightMargin", "4101", width, 2, nullptr},
        // Only the margin of the chosen alignment is read.
        {"lineEditRightMargin", "4101", width, 0, "1F 28 10 02 05 00 80 01 00 00 00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.edit) + " = " + row.value);
        // Each row gets a fresh page restored from the empty store, so the one edited field is the
        // only value that differs from the defaults.
        FrameBasic fresh;
        auto settings = store();
        fresh.restoreSettings(settings.get());
        SetIndex(&fresh, "comboBoxPaperRollAlignment", row.align);
        SetText(&fresh, row.edit, row.value);
        Click(&fresh, row.button);
        if (row.bytes) {
            ASSERT_EQ(requests.size(), 1u);
            if (*row.bytes) {
                EXPECT_EQ(Hex(requests[0].data), row.bytes);
            }
            EXPECT_TRUE(messages.empty());
        } else {
            ExpectRefused(&fresh);
        }
        // The captured requests and messages are cleared by hand so that each row starts with
        // none.
        requests.clear();
        messages.clear();
    }
}

TEST_F(FrameBasicTest, FixedCommandBytes)
{
    // The last byte is the chosen percentage itself: 0, 25, 50 and 75 appear as 00, 19, 32 and 4B.
    const std::vector<std::pair<int, const char*>> compress = {{0, "1F 1B 1F 00 0A 01 00"},
                                                               {1, "1F 1B 1F 00 0A 01 19"},
                                                               {2, "1F 1B 1F 00 0A 01 32"},
                                                               {3, "1F 1B 1F 00 0A 01 4B"}};
    for (const auto& [position, bytes] : compress) {
        SetIndex(page.get(), "comboBoxBlankLineCompress", position);
        Click(page.get(), "btnSetBlankLineCompress");
        EXPECT_EQ(TakeOnlyRequest(), bytes) << position;
    }
    // The two paper-out buttons send the same command and differ only in the final byte: 81 for
    // discard, 80 for pause.
    Click(page.get(), "btnSetDiscardPrintWhenNoPaper");
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 11 02 00 0A 81");
    Click(page.get(), "btnSetPausePrintWhenNoPaper");
    EXPECT_EQ(TakeOnlyRequest(), "1F 28 11 02 00 0A 80");
    // Two clicks, two requests.
    Click(page.get(), "btnSetPausePrintWhenNoPaper");
    Click(page.get(), "btnSetPausePrintWhenNoPaper");
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(FrameBasicTest, AlignmentShowsItsMarginRow)
{
    struct Row {
        int align;
        bool left, right;
    };
    // Alignment 2 comes first and last, so the return from Center is checked too. This shows the
    // rows are shown and hidden on every change, not only once.
    for (const Row& row : std::vector<Row>{{2, false, true}, {0, true, false}, {1, false, false}, {2, false, true}}) {
        SetIndex(page.get(), "comboBoxPaperRollAlignment", row.align);
        for (const char* name : {"labelLeftMargin", "lineEditLeftMargin"})
            EXPECT_EQ(!Child<QWidget>(page.get(), name)->isHidden(), row.left) << name << " at " << row.align;
        for (const char* name : {"labelRightMargin", "lineEditRightMargin"})
            EXPECT_EQ(!Child<QWidget>(page.get(), name)->isHidden(), row.right) << name << " at " << row.align;
    }
}

// Through the real worker thread into a FILE port chosen on the real port form.
TEST_F(FrameBasicTest, ButtonsReachAFilePortThroughTheWorker)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The three clicks run inside the helper, and its result is the bytes found in the port's
    // file.
    const QByteArray written = WriteThroughFilePort(dir.filePath("basic.bin"), [&] {
        Click(page.get(), "btnSetBasicParameters");
        Click(page.get(), "btnSetPrintWidth");
        Click(page.get(), "btnSetDiscardPrintWhenNoPaper");
    });
    // The file holds the three requests back to back in click order. The worker therefore neither
    // reorders nor drops any of them.
    EXPECT_EQ(Hex(written), std::string(kDefaultBasicParameters) +
                                " 1F 28 10 02 05 00 80 01 01 00 00 1F 28 11 02 00 0A 81");
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameBasicTest, ShowsItsTexts)
{
    EXPECT_EQ(page->windowTitle(), "Basic");
    EXPECT_EQ(Child<QPushButton>(page.get(), "btnSetDiscardPrintWhenNoPaper")->text(), "Set Discard Print When No Paper");
    EXPECT_EQ(Child<QLabel>(page.get(), "labelIdleTime")->text(), "Idle time(s)");
    EXPECT_EQ(Child<QLabel>(page.get(), "labelLanguage")->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);

    // In the translated page, the line edit values and the DPI label stay as they were.
    // ExpectTexts checks them alongside the translated texts.
    const std::unique_ptr<FrameBasic> translated = TranslatedPage<FrameBasic>();
    EXPECT_EQ(translated->windowTitle(), "基础");
    ExpectTexts(translated.get(), {
                                      {"groupBoxBasicParameters", "基础参数"},
                                      {"labelIdleTime", "空间时间(s)"},
                                      {"checkBoxBuzzer", "蜂鸣器"},
                                      {"btnSetBasicParameters", "设置基础参数"},
                                      {"labelDPI", "DPI"},
                                      {"labelPaperRollAlignment", "纸卷放置位置"},
                                      {"groupBoxPaperSave", "省纸功能"},
                                      {"btnSetPausePrintWhenNoPaper", "设置为缺纸时暂停打印"},
                                      {"lineEditMaxFeedLength", "200"},
                                      {"lineEditPrintWidth", "48"},
                                  });
    auto* alignment = Child<QComboBox>(translated.get(), "comboBoxPaperRollAlignment");
    EXPECT_EQ(alignment->itemText(0), "靠左");
    EXPECT_EQ(alignment->itemText(1), "居中");
    EXPECT_EQ(alignment->itemText(2), "靠右");
    // Density item names stay in English even in the translated page, unlike the alignment items.
    EXPECT_EQ(Child<QComboBox>(translated.get(), "comboBoxDensity")->itemText(0), "Light");
}

TEST_F(FrameBasicTest, IsTheBasicTabOfTheTabHost)
{
    ParaForm host;
    auto settings = store();
    // The host is restored from the empty store first, so the print width it saves back is the
    // default "48".
    host.restoreSettings(settings.get());
    auto* tabs = host.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_GE(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Basic");
    EXPECT_NE(qobject_cast<FrameBasic*>(tabs->widget(0)), nullptr);
    // The tab carries "basic" as its TabName property, the same name given to CheckTabInView
    // below.
    EXPECT_EQ(tabs->widget(0)->property("TabName").toString(), "basic");
    host.saveSettings(settings.get());
    EXPECT_EQ(settings->value("FrameBasic/lineEditPrintWidth").toString(), "48");
}

// The basic tab is checked by the same "basic" name its TabName property holds.
TEST_F(FrameBasicTest, Screenshot) { CheckTabInView("basic", "framebasic.png"); }

} // namespace
