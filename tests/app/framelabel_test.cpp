// The label and black-mark pages: every button's exact bytes and request kind,
// the position and number rows, stored keys, texts, and the real worker into a FILE port.
#include "frameblackmarker.h"
#include "framelabel.h"
#include "pagefixture.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QMetaMethod>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Checks the label and black-mark pages: each button's request kind and exact bytes, how
// millimetres become the bytes sent, which typed numbers are refused, the stored keys with their
// fallbacks for unusable values, texts and the tab host. kLabelKeys and kBlackmarkerKeys pair each
// stored key with its widget, kind and default. Not every label key follows the class/widget
// pattern; FrameLabel/LabelCmdSet stores comboBoxLabelCmdSet. Density defaults to index 8, which a
// fresh page sends as 08. A last test sends clicks from both pages through the real worker into a
// file port and reads back what was written, in click order.
const SettingBindings kLabelKeys = {
    {"FrameLabel/LabelCmdSet", "comboBoxLabelCmdSet", BindingKind::ComboIndex, 0},
    {"FrameLabel/LabelPrintPositionAdjustment", "doubleSpinBoxLabelPrintPositionAdjustment", BindingKind::DoubleValue,
     0.0},
    {"FrameLabel/LabelTearPositionAdjustment", "doubleSpinBoxLabelTearPositionAdjustment", BindingKind::DoubleValue,
     0.0},
    {"FrameLabel/comboBoxLabelModeSensorSelection", "comboBoxLabelModeSensorSelection", BindingKind::ComboIndex, 0},
    {"FrameLabel/comboBoxLabelDensity", "comboBoxLabelDensity", BindingKind::ComboIndex, 8},
};

// The defaults 300, 35, 0 and 0 are the texts the Set buttons send from a restored page; the
// search distance 300 goes out as 60 09.
const SettingBindings kBlackmarkerKeys = {
    {"FrameBlackmarker/lineEditBlackMarkerSearchDistance", "lineEditBlackMarkerSearchDistance", BindingKind::Text,
     "300"},
    {"FrameBlackmarker/lineEditBlackMarkerWidth", "lineEditBlackMarkerWidth", BindingKind::Text, "35"},
    {"FrameBlackmarker/lineEditCutPositionOffsetToBlackMarker", "lineEditCutPositionOffsetToBlackMarker",
     BindingKind::Text, "0"},
    {"FrameBlackmarker/lineEditPrintPositionOffsetToBlackMarker", "lineEditPrintPositionOffsetToBlackMarker",
     BindingKind::Text, "0"},
};

// The bytes btnTestPrint sends whatever the edits hold.
const char kTestPrint[] = "1D 0C 1B 61 01 48 45 4C 4C 4F 20 57 4F 52 4C 44 21 0A 1B 61 00 0C";

// Fixture whose page is a FrameLabel from StoredPageTest, with a helper for the two position spin
// boxes.
class FrameLabelTest : public StoredPageTest<FrameLabel> {
protected:
    // The value goes through setValue, so the box's range and two decimals apply, and the 5 mm row
    // lands on the 4 mm limit.
    void SetSpin(const char* name, double value)
    {
        if (auto* spin = Child<QDoubleSpinBox>(page.get(), name))
            spin->setValue(value);
    }
};
using FrameBlackmarkerTest = StoredPageTest<FrameBlackmarker>;

// Clicks every button once from the defaults; only the two study buttons make a
// StudyLabelSensorStrength request, and every other button makes a plain write.
TEST_F(FrameLabelTest, EveryButtonFromTheDefaults)
{
    const PageRequest write = PageRequest::WriteData, study = PageRequest::StudyLabelSensorStrength;
    struct Row {
        const char* button;
        PageRequest kind;
        const char* bytes;
    };
    // After 1F 28 4C, two bytes count what follows, low byte first; in the 03 and 04 frames the
    // last byte is the XOR of the bytes before it, so 6C ^ FE gives 92 and 46 ^ 01 gives 47.
    const std::vector<Row> rows = {
        {"btnEnableLabelMode", write, "1F 28 4C 01 00 31"},
        {"btnDisableLabelMode", write, "1F 28 4C 01 00 00"},
        {"btnCalibrateLabel", write, "1F 63"},
        {"btnStudyLabelReflectSensor", study, "1F 28 4C 03 00 6C FE 92"},
        {"btnStudyLabelThroughSensor", study, "1F 28 4C 03 00 6C 00 6C"},
        {"btnSetUnPrintableWhenPaperNotTakedOut", write, "1F 28 4C 03 00 46 01 47"},
        {"btnSetPrintableWhenPaperNotTakedOut", write, "1F 28 4C 03 00 46 00 46"},
        {"btnEnablePowerOnFeedBack", write, "1F 28 4C 03 00 62 00 62"},
        {"btnDisablePowerOnFeedBack", write, "1F 28 4C 03 00 62 01 63"},
        {"btnEnableCoverCloseStudy", write, "1F 28 4C 03 00 63 01 62"},
        {"btnDisableCoverCloseStudy", write, "1F 28 4C 03 00 63 00 63"},
        {"btnSetLabelCmdSet", write, "1F 28 4C 03 00 43 54 17"},
        {"btnEnableSaveVariables", write, "1F 28 4C 03 00 45 01 44"},
        {"btnDisableSaveVariables", write, "1F 28 4C 03 00 45 00 45"},
        {"btnSetLabelPositionAdjustment", write, "1F 28 4C 04 00 53 00 00 53"},
        {"btnSetLabelModeSensorSelection", write, "1F 28 4C 03 00 53 00 53"},
        {"btnSetLabelDensity", write, "1F 28 11 02 00 0C 08"},
    };
    // The page has exactly these 17 buttons, so a new button needs its own row.
    EXPECT_EQ(page->findChildren<QPushButton*>().size(), int(rows.size()));
    // Eleven of them sit in the label mode group.
    EXPECT_EQ(Child<QWidget>(page.get(), "groupBoxLabelMode")->findChildren<QPushButton*>().size(), 11);
    for (const Row& row : rows) {
        const auto [kind, bytes] = ClickOnce(row.button);
        EXPECT_EQ(kind, row.kind) << row.button;
        EXPECT_EQ(bytes, row.bytes) << row.button;
    }
    // The slots stand in the page's meta-object in the order of the buttons above.
    const QMetaObject* meta = page->metaObject();
    int slot = 0;
    // Only the class's own methods come after methodOffset. Its slots must be exactly the
    // on_<button>_clicked slots in the rows' order, so an extra slot or a reordered declaration
    // fails here.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() != QMetaMethod::Slot)
            continue;
        // Stops before rows is indexed past its end when the class has more slots than rows.
        ASSERT_LT(slot, int(rows.size()));
        EXPECT_EQ(meta->method(i).name(), QByteArray("on_") + rows[slot].button + "_clicked");
        ++slot;
    }
    EXPECT_EQ(slot, int(rows.size()));
    EXPECT_TRUE(messages.empty());
}

// Positions go out in eighths of a millimetre, truncated toward zero, tear byte before print byte.
// Print 1.5 and tear -0.5 give FC then 0C, which is -4 then 12, and A3 = 53 ^ FC ^ 0C comes last.
// -0.13 mm is -1.04 eighths and sends FF, while 0.06 mm either way is under one eighth and sends
// 00.
TEST_F(FrameLabelTest, PositionTruncatesTowardZeroTearFirst)
{
    struct Row {
        double print, tear;
        const char* bytes;
    };
    const std::vector<Row> rows = {
        {1.5, -0.5, "1F 28 4C 04 00 53 FC 0C A3"},
        {-4, 0, "1F 28 4C 04 00 53 00 E0 B3"},
        {0.06, 0, "1F 28 4C 04 00 53 00 00 53"},
        {-0.13, 0, "1F 28 4C 04 00 53 00 FF AC"},
        {-0.06, 0, "1F 28 4C 04 00 53 00 00 53"},
        {4, -4, "1F 28 4C 04 00 53 E0 20 93"},
        // The box clamps to its range: 5 mm is 4 mm.
        {5, 0, "1F 28 4C 04 00 53 00 20 73"},
    };
    for (const Row& row : rows) {
        SetSpin("doubleSpinBoxLabelPrintPositionAdjustment", row.print);
        SetSpin("doubleSpinBoxLabelTearPositionAdjustment", row.tear);
        EXPECT_EQ(ClickOnce("btnSetLabelPositionAdjustment").second, row.bytes) << row.print << " / " << row.tear;
    }
    // The limits and two decimals that the rows above rely on.
    auto* spin = Child<QDoubleSpinBox>(page.get(), "doubleSpinBoxLabelPrintPositionAdjustment");
    EXPECT_EQ(spin->decimals(), 2);
    EXPECT_EQ(spin->singleStep(), 1.0);
    EXPECT_EQ(spin->minimum(), -4.0);
    EXPECT_EQ(spin->maximum(), 4.0);
}

TEST_F(FrameLabelTest, ComboBoxesChooseTheirBytes)
{
    // The item index picks the two bytes after 03 00 and the last byte is their XOR, so 43 ^ 54
    // gives 17.
    const char* letters[] = {"43 54 17", "43 45 06", "43 43 00", "43 4E 0D", "43 5A 19", "43 4A 09"};
    const QStringList sets = {"TSC/TSPL", "EPL", "CPCL", "ESC/POS", "ZPL", "JPL"};
    auto* box = Child<QComboBox>(page.get(), "comboBoxLabelCmdSet");
    ASSERT_EQ(box->count(), 6);
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(box->itemText(index), sets[index]);
        SetIndex(page.get(), "comboBoxLabelCmdSet", index);
        EXPECT_EQ(ClickOnce("btnSetLabelCmdSet").second, std::string("1F 28 4C 03 00 ") + letters[index]) << index;
    }
    // Sensor index 1 sends 01, and the density sends its index as the last byte, 15 as 0F.
    SetIndex(page.get(), "comboBoxLabelModeSensorSelection", 1);
    EXPECT_EQ(ClickOnce("btnSetLabelModeSensorSelection").second, "1F 28 4C 03 00 53 01 52");
    auto* density = Child<QComboBox>(page.get(), "comboBoxLabelDensity");
    ASSERT_EQ(density->count(), 16);
    EXPECT_EQ(density->itemText(15), "15");
    SetIndex(page.get(), "comboBoxLabelDensity", 15);
    EXPECT_EQ(ClickOnce("btnSetLabelDensity").second, "1F 28 11 02 00 0C 0F");
    // Every combo box uses the same taller popup items.
    for (QComboBox* each : page->findChildren<QComboBox*>())
        EXPECT_EQ(each->styleSheet(), "QAbstractItemView::item { min-height: 30px; } ");
}

// Stored values the boxes cannot show restore the keys' defaults, so no button sends
// an empty request, 01 or FF for a lost position.
TEST_F(FrameLabelTest, UnusableStoredValuesRestoreDefaults)
{
    auto settings = store();
    // No box can show these: 9 and 5 are past their items, 99 is past the 16 densities, and nan
    // and inf are no position.
    settings->setValue("FrameLabel/LabelCmdSet", 9);
    settings->setValue("FrameLabel/comboBoxLabelModeSensorSelection", 5);
    settings->setValue("FrameLabel/comboBoxLabelDensity", 99);
    settings->setValue("FrameLabel/LabelPrintPositionAdjustment", "nan");
    settings->setValue("FrameLabel/LabelTearPositionAdjustment", "inf");
    FrameLabel stored;
    stored.restoreSettings(settings.get());
    // Each widget falls back to its key's default: index 0, density index 8 and 0.0 mm.
    EXPECT_EQ(Child<QComboBox>(&stored, "comboBoxLabelCmdSet")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(&stored, "comboBoxLabelModeSensorSelection")->currentIndex(), 0);
    EXPECT_EQ(Child<QComboBox>(&stored, "comboBoxLabelDensity")->currentIndex(), 8);
    EXPECT_EQ(Child<QDoubleSpinBox>(&stored, "doubleSpinBoxLabelPrintPositionAdjustment")->value(), 0.0);
    EXPECT_EQ(Child<QDoubleSpinBox>(&stored, "doubleSpinBoxLabelTearPositionAdjustment")->value(), 0.0);
    const std::vector<std::pair<const char*, const char*>> rows = {
        {"btnSetLabelCmdSet", "1F 28 4C 03 00 43 54 17"},
        {"btnSetLabelModeSensorSelection", "1F 28 4C 03 00 53 00 53"},
        {"btnSetLabelDensity", "1F 28 11 02 00 0C 08"},
        {"btnSetLabelPositionAdjustment", "1F 28 4C 04 00 53 00 00 53"},
    };
    // From those defaults the buttons send the same bytes as a fresh page does.
    for (const auto& [button, bytes] : rows) {
        Click(&stored, button);
        EXPECT_EQ(TakeOnlyRequest(), bytes) << button;
    }
}

TEST_F(FrameLabelTest, StoredKeys)
{
    CheckStoredKeys<FrameLabel>(kLabelKeys);
    // A position keeps its decimals through the store.
    SetSpin("doubleSpinBoxLabelPrintPositionAdjustment", -1.25);
    SetSpin("doubleSpinBoxLabelTearPositionAdjustment", 3.5);
    auto settings = store();
    page->saveSettings(settings.get());
    // The stored value keeps its two decimals and is not rounded to the box's step of 1.
    EXPECT_EQ(settings->value("FrameLabel/LabelPrintPositionAdjustment").toDouble(), -1.25);
    FrameLabel again;
    again.restoreSettings(settings.get());
    EXPECT_EQ(Child<QDoubleSpinBox>(&again, "doubleSpinBoxLabelPrintPositionAdjustment")->value(), -1.25);
    EXPECT_EQ(Child<QDoubleSpinBox>(&again, "doubleSpinBoxLabelTearPositionAdjustment")->value(), 3.5);
    // A stored value past the range is clamped by the box.
    settings->setValue("FrameLabel/LabelTearPositionAdjustment", 12.0);
    again.restoreSettings(settings.get());
    EXPECT_EQ(Child<QDoubleSpinBox>(&again, "doubleSpinBoxLabelTearPositionAdjustment")->value(), 4.0);
}

TEST_F(FrameBlackmarkerTest, StoredKeys) { CheckStoredKeys<FrameBlackmarker>(kBlackmarkerKeys); }

// Each row types one text into one edit and clicks the matching Set button; a row with nullptr
// bytes expects the click to be refused.
TEST_F(FrameBlackmarkerTest, ButtonBytes)
{
    struct Row {
        const char* edit;
        const char* text;
        const char* button;
        const char* bytes; // nullptr: refused
    };
    const char* search = "lineEditBlackMarkerSearchDistance";
    const char* width = "lineEditBlackMarkerWidth";
    const char* cut = "lineEditCutPositionOffsetToBlackMarker";
    const char* print = "lineEditPrintPositionOffsetToBlackMarker";
    const char* setSearch = "btnSetBlackMarkerSearchDistance";
    const char* setWidth = "btnSetBlackMarkerWidth";
    const char* setCut = "btnSetCutPositionOffsetToBlackMarker";
    const char* setPrint = "btnSetPrintPositionOffsetToBlackMarker";
    // Millimetres go out as eight dots each: 300 mm is 2400 dots, 60 09 low byte first, and 35 mm
    // is 280 dots, 18 01. The offsets send a sign byte, 00 or 01, then the size, so -2 mm is 01 10
    // 00 for 16 dots. Up to 8191 mm fits, as F8 FF for 65528 dots; 8192 mm would need 65536 and is
    // refused.
    const std::vector<Row> rows = {
        {search, "300", setSearch, "1F 1B 1F 81 04 05 06 60 09"},
        {width, "35", setWidth, "1F 1B 1F 82 04 05 06 18 01"},
        {cut, "0", setCut, "1D 28 46 04 00 02 00 00 00"},
        {cut, "-2", setCut, "1D 28 46 04 00 02 01 10 00"},
        {print, "3", setPrint, "1D 28 46 04 00 01 00 18 00"},
        {print, "-3", setPrint, "1D 28 46 04 00 01 01 18 00"},
        {cut, "1250", setCut, "1D 28 46 04 00 02 00 10 27"},
        {cut, "-8191", setCut, "1D 28 46 04 00 02 01 F8 FF"},
        {print, "8191", setPrint, "1D 28 46 04 00 01 00 F8 FF"},
        {cut, "-8192", setCut, nullptr},
        {print, "8192", setPrint, nullptr},
        {cut, "-9000", setCut, nullptr},
        {print, "-268435456", setPrint, nullptr},
        {width, " 35 ", setWidth, "1F 1B 1F 82 04 05 06 18 01"},
        {print, "+3", setPrint, "1D 28 46 04 00 01 00 18 00"},
        // Whole millimetres only: other text and an empty field are no measure.
        {width, "35.5", setWidth, nullptr},
        {search, "", setSearch, nullptr},
        {cut, "12abc", setCut, nullptr},
        {print, "x", setPrint, nullptr},
        {print, " ", setPrint, nullptr},
        {search, "-1", setSearch, "1F 1B 1F 81 04 05 06 F8 FF"},
        {search, "4095", setSearch, "1F 1B 1F 81 04 05 06 F8 7F"},
        {width, "-4096", setWidth, "1F 1B 1F 82 04 05 06 00 80"},
        // The measures carry the low 16 bits of -32768 to 65535 dots.
        {search, "4096", setSearch, "1F 1B 1F 81 04 05 06 00 80"},
        {search, "5000", setSearch, "1F 1B 1F 81 04 05 06 40 9C"},
        {search, "8191", setSearch, "1F 1B 1F 81 04 05 06 F8 FF"},
        {width, "5000", setWidth, "1F 1B 1F 82 04 05 06 40 9C"},
        {width, "8191", setWidth, "1F 1B 1F 82 04 05 06 F8 FF"},
        {search, "-4097", setSearch, nullptr},
        {search, "8192", setSearch, nullptr},
        {search, "8193", setSearch, nullptr},
        {search, "-268435456", setSearch, nullptr},
        {width, "-4097", setWidth, nullptr},
        {width, "8192", setWidth, nullptr},
        {width, "8193", setWidth, nullptr},
        {width, "-268435456", setWidth, nullptr},
        {width, "99999999999", setWidth, nullptr},
    };
    // Search and width send the low 16 bits, so -1 mm and 8191 mm both send F8 FF, and 4096 and
    // -4096 both send 00 80. -4097 and 8192 fall outside -32768 to 65535 dots and are refused.
    // -268435456 mm is -2147483648 dots, whose low 16 bits are zero, and it is refused all the
    // same.
    for (const Row& row : rows) {
        const std::string what = std::string(row.edit) + " = \"" + row.text + "\"";
        SetText(page.get(), row.edit, row.text);
        if (row.bytes) {
            // A sent row must also raise no message.
            EXPECT_EQ(ClickOnce(row.button).second, row.bytes) << what;
            EXPECT_TRUE(messages.empty()) << what;
        } else {
            ExpectRefusedClick(row.button, what);
        }
    }
}

// The mode and test buttons send fixed bytes and read no edit.
TEST_F(FrameBlackmarkerTest, ModeAndTestsAreFixed)
{
    EXPECT_EQ(ClickOnce("btnEnableBlackMarkerMode").second, "1F 1B 1F 80 04 05 06 44");
    EXPECT_EQ(ClickOnce("btnDisableBlackMarkerMode").second, "1F 1B 1F 80 04 05 06 66");
    // Whatever the edits hold, also numbers a Set button would refuse.
    for (const char* text : {"12", "-268435456", "abc"}) {
        for (QLineEdit* edit : page->findChildren<QLineEdit*>())
            edit->setText(text);
        EXPECT_EQ(ClickOnce("btnTestCut").second, "1D 56 00") << text;
        EXPECT_EQ(ClickOnce("btnTestPrint").second, kTestPrint) << text;
    }
    EXPECT_TRUE(messages.empty());
}

// Titles, sizes, frame style, minimum heights and label alignment of both pages, then their
// translated texts.
TEST_F(FrameLabelTest, TabsShowTheirTranslatedTexts)
{
    EXPECT_EQ(page->windowTitle(), "Label");
    EXPECT_EQ(page->size(), QSize(528, 548));
    FrameBlackmarker marker;
    EXPECT_EQ(marker.windowTitle(), "BlackMarker");
    EXPECT_EQ(marker.frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(marker.frameShadow(), QFrame::Raised);
    EXPECT_EQ(marker.size(), QSize(501, 320));
    // The two study buttons are passed as exceptions to the 24-pixel minimum, and the next line
    // shows one of them keeps 0.
    EXPECT_EQ(WrongMinimumHeights(page.get(), {"QPushButton", "QComboBox", "QDoubleSpinBox"}, 24,
                                  {"btnStudyLabelReflectSensor", "btnStudyLabelThroughSensor"}),
              QStringList());
    EXPECT_EQ(Child<QWidget>(page.get(), "btnStudyLabelReflectSensor")->minimumHeight(), 0);
    EXPECT_EQ(WrongMinimumHeights(&marker, {"QPushButton", "QLineEdit"}, 24), QStringList());
    EXPECT_EQ(Child<QLabel>(&marker, "labelBlackMarkerWidth")->alignment(),
              Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    EXPECT_EQ(Child<QPushButton>(page.get(), "btnSetUnPrintableWhenPaperNotTakedOut")->text(),
              "Set unprintable when paper not taked out");

    const std::unique_ptr<FrameLabel> label = TranslatedPage<FrameLabel>();
    const std::unique_ptr<FrameBlackmarker> blackmarker = TranslatedPage<FrameBlackmarker>();
    EXPECT_EQ(label->windowTitle(), "标签");
    EXPECT_EQ(blackmarker->windowTitle(), "黑标");
    ExpectTexts(label.get(), {
                                 {"btnEnableLabelMode", "启用标签模式"},
                                 {"btnSetPrintableWhenPaperNotTakedOut", "设置纸未取走仍可打印"},
                                 {"btnDisablePowerOnFeedBack", "禁用开机（扣盖）退纸功能"},
                                 {"groupBoxLabelPositionAdjustment", "标签位置微调"},
                                 {"labelLabelPrintPositionAdjustmentUnit", "mm"},
                                 {"btnSetLabelDensity", "设置"},
                             });
    auto* sensor = Child<QComboBox>(label.get(), "comboBoxLabelModeSensorSelection");
    EXPECT_EQ(sensor->itemText(0), "默认光耦（缝标识别）");
    EXPECT_EQ(sensor->itemText(1), "额外光耦（黑标识别）");
    // The command set names stay untranslated.
    EXPECT_EQ(Child<QComboBox>(label.get(), "comboBoxLabelCmdSet")->itemText(0), "TSC/TSPL");
    ExpectTexts(blackmarker.get(), {
                                       {"btnEnableBlackMarkerMode", "设置黑标模式"},
                                       {"labelCutPositionOffsetToBlackMarker", "切纸位置与黑标距离(mm)"},
                                       {"btnTestPrint", "测试打印"},
                                   });
}

TEST_F(FrameLabelTest, AreTabsOfTheTabHost)
{
    // The host restores from the store first. Both pages are then found by their TabName property
    // rather than by tab position, so their order among the tabs is free.
    ParaForm host;
    auto settings = store();
    host.restoreSettings(settings.get());
    auto* tabs = host.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QStringList keys;
    for (int i = 0; i < tabs->count(); ++i)
        keys << tabs->widget(i)->property("TabName").toString();
    const int label = keys.indexOf("label");
    const int marker = keys.indexOf("blackmarker");
    ASSERT_GE(label, 0);
    ASSERT_GE(marker, 0);
    EXPECT_EQ(tabs->tabText(label), "Label");
    EXPECT_EQ(tabs->tabText(marker), "BlackMarker");
    // qobject_cast checks that the tab widgets are the page classes themselves.
    EXPECT_NE(qobject_cast<FrameLabel*>(tabs->widget(label)), nullptr);
    EXPECT_NE(qobject_cast<FrameBlackmarker*>(tabs->widget(marker)), nullptr);
}

// Through the real worker thread into a FILE port: the study is written and nothing
// is read, since a file cannot answer.
TEST_F(FrameLabelTest, ButtonsReachAFilePortThroughTheWorker)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    FrameBlackmarker marker;
    auto settings = store();
    marker.restoreSettings(settings.get());
    const QByteArray written = WriteThroughFilePort(dir.filePath("label.bin"), [&] {
        Click(page.get(), "btnStudyLabelReflectSensor");
        Click(page.get(), "btnSetLabelDensity");
        Click(&marker, "btnSetBlackMarkerSearchDistance");
    });
    // The three frames are written back to back in click order: the reflect study, density index
    // 8, then the 300 mm search distance.
    EXPECT_EQ(Hex(written), "1F 28 4C 03 00 6C FE 92 1F 28 11 02 00 0C 08 1F 1B 1F 81 04 05 06 60 09");
    EXPECT_TRUE(messages.empty());
}

TEST_F(FrameLabelTest, Screenshots)
{
    // Compares each tab, as shown in the view, with its stored picture.
    CheckTabInView("label", "framelabel.png");
    CheckTabInView("blackmarker", "frameblackmarker.png");
}

} // namespace
