// The hardware page: widget values to the exact 1F 53 frame, numbers the frame
// cannot carry, stored keys, items and texts.
#include "framecutter.h"
#include "framedip.h"
#include "framehardware.h"
#include "pagefixture.h"

#include <QCheckBox>
#include <QHBoxLayout>

namespace {

// Drives the hardware page through its Set button and checks the single 31-byte frame it sends,
// starting from kDefaults, the frame the untouched page produces. The stored defaults show in it:
// 80 heat dots as 0A, heat times 1100 and 100 as 04 4C and 00 64, and an all-zero mask because no
// box starts ticked. Every other expected frame differs from kDefaults only where its row changes
// something, so a shifted field or a wrong mask bit shows up as a byte mismatch. Further tests
// check the form's items and sizes, refused numbers, the 30 stored keys, restoring unlisted values
// and translated texts. The last test writes this frame and the cutter and DIP pages' frames
// through the worker into a file port.
const char kDefaults[] = "1F 53 00 00 00 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 00 00 00 00 00 00 6B";

// Every option row's checkbox, in the order used by the all-ticked row and the stored keys;
// ticking all 14 sets the mask bytes to 3F FF, which is 6 plus 8 bits, one bit per box.
const std::vector<const char*> kCheckBoxes = {
    "chkBluetoothFunction", "chkCutterFunction", "chkPaperEndingFunction", "chkMaxHeatDot", "chkHeatOnTime",
    "chkHeatOffTime",       "chkUsbFunction",    "chkCutBeep",             "chkPrintSpeed", "chkPrintMode",
    "chkCutMode",           "chkCoverLockMode",  "chkFontMaxEnlargement",  "chkMotorStepDetection"};

class FrameHardwareTest : public PageTest {};

TEST_F(FrameHardwareTest, FormAndItems)
{
    FrameHardware page;
    EXPECT_EQ(page.objectName(), "FrameHardware");
    EXPECT_EQ(page.size(), QSize(456, 514));
    // The frames in SetSendsTheHardwareFrame pick items by index, as the #n rows do, so reordering
    // any of these lists changes the bytes sent.
    const std::vector<std::pair<const char*, QStringList>> items = {
        {"cbxBluetoothFunction",
         {"Enable Bluetooth 2.0+4.0", "Enable Bluetooth 4.0", "Enable Bluetooth 2.0", "Disable Bluetooth"}},
        {"cbxCutterFunction", {"Enable Cutter", "Disable Cutter", "Auto Cut On Cover Closed"}},
        {"cbxPaperEndingFunction",
         {"Disable Paper Near End Function", "Enable Paper Near End Sensor1", "Enable Paper Near End Sensor2",
          "Enable Paper Near End Sensor1+2"}},
        {"cbxUsbFunction", {"USB Printing Support", "USB Serial Port", "USB Rndis Port"}},
        {"cbxPrintSpeed", {"300", "250", "220", "200", "180", "150", "120", "260", "270", "280", "290"}},
        {"cbxPrintMode", {"Mode 0", "Mode 1", "Mode 2"}},
        {"cbxCutMode",
         {"Both support full cut and half cut", "Only support half cut", "Only support full cut",
          "Reverse full cut and half cut"}},
        {"cbxCoverLockMode", {"Cover lock mode", "Drawer mode"}},
        {"cbxFontMaxEnlargement", {"2", "8"}},
        {"cbxMotorStepDetection", {"Disable", "Enable"}},
    };
    for (const auto& [name, texts] : items) {
        auto* box = Child<QComboBox>(&page, name);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        EXPECT_EQ(shown, texts) << name;
        EXPECT_EQ(box->styleSheet(), "QAbstractItemView::item { min-height: 30px; } ") << name;
        // Only the speed box is editable, so a speed that is not listed can be typed; every other
        // box takes only its items.
        EXPECT_EQ(box->isEditable(), std::string(name) == "cbxPrintSpeed") << name;
        EXPECT_EQ(box->minimumHeight(), 24) << name;
    }
    // Ten combo boxes against 14 checkboxes: heat dots, heat on and off times and the cut beep are
    // line edits with a checkbox but no combo box.
    EXPECT_EQ(page.findChildren<QComboBox*>().size(), 10);
    EXPECT_EQ(page.findChildren<QCheckBox*>().size(), 14);
    for (QLineEdit* edit : page.findChildren<QLineEdit*>()) {
        // The editable speed box owns a line edit of its own, which is not one of the page's
        // fields and is skipped.
        if (edit->parent() == Child<QComboBox>(&page, "cbxPrintSpeed"))
            continue;
        EXPECT_EQ(edit->minimumHeight(), 24) << edit->objectName().toStdString();
        // No validator, so any text can be typed; the number checks happen when Set is pressed, as
        // NumbersTheFrameCannotCarryAreRefused shows.
        EXPECT_EQ(edit->validator(), nullptr);
    }
    EXPECT_EQ(Child<QWidget>(&page, "btnSet")->minimumHeight(), 24);

    // The cut beep row: count, then on time and off time in milliseconds.
    auto* beep = page.findChild<QHBoxLayout*>("horizontalLayout");
    ASSERT_NE(beep, nullptr);
    QStringList row;
    // itemAt(i)->widget() is dereferenced for every item, so this row must hold only widgets and
    // no spacer.
    for (int i = 0; i < beep->count(); ++i)
        row << beep->itemAt(i)->widget()->objectName();
    EXPECT_EQ(row, (QStringList{"lineEditBeepCount", "labelBeepCount", "labelBeep", "lineEditBeepOnTime", "label_4",
                                "labelOff", "lineEditBeepOffTime", "label_6"}));
    EXPECT_EQ(ShownText(Child<QWidget>(&page, "label_6")), "ms");
}

// Each row starts from the page's defaults, applies its widget values, presses btnSet and expects
// the whole frame. Counting from 0, bytes 4 and 5 are the mask of ticked boxes, and the choices
// and numbers follow: bluetooth and cutter indices in bytes 11 and 12, heat dots in 13, heat on
// and off times high byte first in 14 to 17, and speed in 24. A choice is sent even with its box
// unticked: the last-item row leaves paper ending unticked, yet byte 18 carries its 03.
TEST_F(FrameHardwareTest, SetSendsTheHardwareFrame)
{
    // Built from kCheckBoxes, so a checkbox added to that list is ticked in this row too.
    std::vector<std::pair<const char*, QString>> allTicked;
    for (const char* box : kCheckBoxes)
        allTicked.push_back({box, "on"});
    // A #n value picks the item at index n, and other text is typed into the editable speed box.
    // Speeds up to 255 go out as themselves, 250 as FA and a typed 255 as FF, while the listed
    // speeds above 255 go out as codes: 260 as 07, 290 as 0A, and 300, even typed with blanks, as
    // 00. Cut modes 1 to 3 send 68, 66 and 72 rather than their index. Zero written with a sign,
    // blanks or a second 0 is read as 0.
    CheckButtonRows<FrameHardware>(
        "btnSet",
        {
            {"defaults", {}, kDefaults},
            {"every box ticked", allTicked,
             "1F 53 00 00 3F FF 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 00 00 00 00 00 00 6B"},
            {"cover lock: drawer mode", {{"chkCoverLockMode", "on"}, {"cbxCoverLockMode", "#1"}},
             "1F 53 00 00 08 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 00 00 00 01 00 00 6A"},
            {"font enlargement 8", {{"chkFontMaxEnlargement", "on"}, {"cbxFontMaxEnlargement", "#1"}},
             "1F 53 00 00 10 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 00 00 00 00 01 00 6A"},
            // The third row of the page is bit 5 of the mask.
            {"paper near ending", {{"chkPaperEndingFunction", "on"}},
             "1F 53 00 00 00 20 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 00 00 00 00 00 00 6B"},
            {"last item of each choice",
             {{"chkBluetoothFunction", "on"}, {"cbxBluetoothFunction", "#3"}, {"chkCutterFunction", "on"},
              {"cbxCutterFunction", "#2"}, {"cbxPaperEndingFunction", "#3"}, {"chkUsbFunction", "on"},
              {"cbxUsbFunction", "#2"}, {"chkPrintMode", "on"}, {"cbxPrintMode", "#2"},
              {"chkMotorStepDetection", "on"}, {"cbxMotorStepDetection", "#1"}},
             "1F 53 00 00 22 43 00 00 00 00 13 03 02 0A 04 4C 00 64 03 02 06 3E 81 F4 00 02 00 00 00 01 68"},
            {"speed 250", {{"chkPrintSpeed", "on"}, {"cbxPrintSpeed", "#1"}},
             "1F 53 00 00 01 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 FA 00 00 00 00 00 91"},
            {"speed 260", {{"chkPrintSpeed", "on"}, {"cbxPrintSpeed", "#7"}},
             "1F 53 00 00 01 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 07 00 00 00 00 00 6C"},
            {"speed 290", {{"chkPrintSpeed", "on"}, {"cbxPrintSpeed", "#10"}},
             "1F 53 00 00 01 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 0A 00 00 00 00 00 61"},
            {"typed speed 255", {{"chkPrintSpeed", "on"}, {"cbxPrintSpeed", "255"}},
             "1F 53 00 00 01 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 FF 00 00 00 00 00 94"},
            {"typed speed 300 with blanks", {{"chkPrintSpeed", "on"}, {"cbxPrintSpeed", " 300 "}},
             "1F 53 00 00 01 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 00 00 00 00 00 00 6B"},
            {"only half cut", {{"chkCutMode", "on"}, {"cbxCutMode", "#1"}},
             "1F 53 00 00 04 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 00 00 68 00 00 00 03"},
            {"only full cut", {{"chkCutMode", "on"}, {"cbxCutMode", "#2"}},
             "1F 53 00 00 04 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 00 00 66 00 00 00 0D"},
            {"reversed cuts", {{"chkCutMode", "on"}, {"cbxCutMode", "#3"}},
             "1F 53 00 00 04 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 00 00 72 00 00 00 19"},
            {"beep 3 x 200 ms, 100 ms off",
             {{"chkCutBeep", "on"}, {"lineEditBeepCount", "3"}, {"lineEditBeepOnTime", "200"},
              {"lineEditBeepOffTime", "100"}},
             "1F 53 00 00 00 80 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 0C 80 64 00 00 00 00 00 00 C8"},
            {"zero fields",
             {{"lineEditMaxHeatDot", "0"}, {"lineEditHeatOnTime", "+0"}, {"lineEditHeatOffTime", " 0"},
              {"lineEditBeepCount", "0 "}, {"lineEditBeepOnTime", "-0"}, {"lineEditBeepOffTime", "00"}},
             "1F 53 00 00 00 00 00 00 00 00 13 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        });
}

// Each typed number at the limit of the field that carries it is sent; one past it
// refuses the whole request.
TEST_F(FrameHardwareTest, NumbersTheFrameCannotCarryAreRefused)
{
    // Heat dots go out divided by 8 toward zero in one byte: 80 gives 0A, 2047 gives FF and -7
    // gives 00, so 2048 and -8, which would need 256 and -1, are refused. Heat times fill two
    // bytes up to 65535, the beep count stops at 127 and beep times stop at 4095. A nullptr frame
    // marks a refused click, and refusal comes whether or not the row's box is ticked. Typed
    // speeds above 255 that are not listed, numbers past 64 bits, decimals, other text and empty
    // fields are refused too.
    CheckButtonRows<FrameHardware>(
        "btnSet",
        {
            {"heat dots 2047", {{"chkMaxHeatDot", "on"}, {"lineEditMaxHeatDot", "2047"}},
             "1F 53 00 00 00 04 00 00 00 00 13 00 00 FF 04 4C 00 64 00 00 06 3E 81 F4 00 00 00 00 00 00 9E"},
            {"heat dots -7", {{"chkMaxHeatDot", "on"}, {"lineEditMaxHeatDot", "-7"}},
             "1F 53 00 00 00 04 00 00 00 00 13 00 00 00 04 4C 00 64 00 00 06 3E 81 F4 00 00 00 00 00 00 61"},
            {"heat dots 2048", {{"lineEditMaxHeatDot", "2048"}}, nullptr},
            {"heat dots -8", {{"lineEditMaxHeatDot", "-8"}}, nullptr},
            {"heat dots -9", {{"lineEditMaxHeatDot", "-9"}}, nullptr},
            {"heat on 65535", {{"chkHeatOnTime", "on"}, {"lineEditHeatOnTime", "65535"}},
             "1F 53 00 00 00 08 00 00 00 00 13 00 00 0A FF FF 00 64 00 00 06 3E 81 F4 00 00 00 00 00 00 23"},
            {"heat off 65535", {{"chkHeatOffTime", "on"}, {"lineEditHeatOffTime", "65535"}},
             "1F 53 00 00 00 10 00 00 00 00 13 00 00 0A 04 4C FF FF 00 00 06 3E 81 F4 00 00 00 00 00 00 0F"},
            {"heat on 65536", {{"lineEditHeatOnTime", "65536"}}, nullptr},
            {"heat on 70000", {{"lineEditHeatOnTime", "70000"}}, nullptr},
            {"heat on -1", {{"lineEditHeatOnTime", "-1"}}, nullptr},
            {"heat off 65536", {{"lineEditHeatOffTime", "65536"}}, nullptr},
            {"heat off -1", {{"lineEditHeatOffTime", "-1"}}, nullptr},
            {"beep 127 x 4095 ms, 4095 ms off",
             {{"chkCutBeep", "on"}, {"lineEditBeepCount", "127"}, {"lineEditBeepOnTime", "4095"},
              {"lineEditBeepOffTime", "4095"}},
             "1F 53 00 00 00 80 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 FE FF FF FF 00 00 00 00 00 00 27"},
            {"beep count 128", {{"lineEditBeepCount", "128"}}, nullptr},
            {"beep on 4096", {{"lineEditBeepOnTime", "4096"}}, nullptr},
            {"beep off 4096", {{"lineEditBeepOffTime", "4096"}}, nullptr},
            {"beep off -1", {{"lineEditBeepOffTime", "-1"}}, nullptr},
            // Refused whether or not the option's box is ticked.
            {"typed speed 256", {{"chkPrintSpeed", "on"}, {"cbxPrintSpeed", "256"}}, nullptr},
            {"typed speed 275", {{"cbxPrintSpeed", "275"}}, nullptr},
            {"typed speed 400", {{"cbxPrintSpeed", "400"}}, nullptr},
            {"typed speed -1", {{"cbxPrintSpeed", "-1"}}, nullptr},
            {"heat on 99999999999999999999", {{"lineEditHeatOnTime", "99999999999999999999"}}, nullptr},
            // Text that is no number, and an empty field, whether or not the box is ticked.
            {"heat dots empty", {{"chkMaxHeatDot", "on"}, {"lineEditMaxHeatDot", ""}}, nullptr},
            {"heat dots x", {{"lineEditMaxHeatDot", "x"}}, nullptr},
            {"heat on abc", {{"lineEditHeatOnTime", "abc"}}, nullptr},
            {"heat off 12.5", {{"lineEditHeatOffTime", "12.5"}}, nullptr},
            {"beep count empty", {{"lineEditBeepCount", ""}}, nullptr},
            {"beep on x", {{"chkCutBeep", "on"}, {"lineEditBeepOnTime", "x"}}, nullptr},
            {"beep off 1,5", {{"lineEditBeepOffTime", "1,5"}}, nullptr},
            {"typed speed abc", {{"chkPrintSpeed", "on"}, {"cbxPrintSpeed", "abc"}}, nullptr},
            {"typed speed empty", {{"cbxPrintSpeed", ""}}, nullptr},
        });
}

// Builds the 30 expected bindings: the 14 checkboxes stored unticked, then each field with its
// default, the same values kDefaults carries (80 heat dots, 1100 and 100 heat times, beep 3 times
// 1000 ms with 500 ms off, speed 300).
TEST_F(FrameHardwareTest, StoredKeys)
{
    SettingBindings keys;
    for (const char* box : kCheckBoxes)
        keys.push_back({nullptr, box, BindingKind::Checked, false});
    // Speed is stored as the box's text rather than its index, so a typed speed the list lacks
    // survives a save and restore.
    const SettingBindings values = {
        {nullptr, "cbxBluetoothFunction", BindingKind::ComboIndex, 0},
        {nullptr, "cbxCutterFunction", BindingKind::ComboIndex, 0},
        {nullptr, "cbxPaperEndingFunction", BindingKind::ComboIndex, 0},
        {nullptr, "lineEditMaxHeatDot", BindingKind::Text, "80"},
        {nullptr, "lineEditHeatOnTime", BindingKind::Text, "1100"},
        {nullptr, "lineEditHeatOffTime", BindingKind::Text, "100"},
        {nullptr, "cbxUsbFunction", BindingKind::ComboIndex, 0},
        {nullptr, "lineEditBeepCount", BindingKind::Text, "3"},
        {nullptr, "lineEditBeepOnTime", BindingKind::Text, "1000"},
        {nullptr, "lineEditBeepOffTime", BindingKind::Text, "500"},
        {nullptr, "cbxPrintSpeed", BindingKind::ComboText, "300"},
        {nullptr, "cbxPrintMode", BindingKind::ComboIndex, 0},
        {nullptr, "cbxCutMode", BindingKind::ComboIndex, 0},
        {nullptr, "cbxCoverLockMode", BindingKind::ComboIndex, 0},
        {nullptr, "cbxFontMaxEnlargement", BindingKind::ComboIndex, 0},
        {nullptr, "cbxMotorStepDetection", BindingKind::ComboIndex, 0},
    };
    keys.insert(keys.end(), values.begin(), values.end());
    // Every key is the class name and the widget's name.
    std::vector<QByteArray> names;
    // Every name is built before any pointer is taken, so no push_back runs after a key points
    // into names; names lives past the CheckStoredKeys call below.
    for (const SettingBinding& key : keys)
        names.push_back("FrameHardware/" + QByteArray(key.widget));
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].key = names[i].constData();
    // 14 checkboxes plus 16 fields.
    ASSERT_EQ(keys.size(), 30u);
    CheckStoredKeys<FrameHardware>(keys);
}

// The editable speed box keeps an unlisted 100 as its text, while cut mode index 7, past its four
// items, falls back to index 0.
TEST_F(FrameHardwareTest, StoredValuesTheBoxesDoNotList)
{
    auto settings = store();
    settings->setValue("FrameHardware/cbxPrintSpeed", "100");
    settings->setValue("FrameHardware/cbxCutMode", 7);
    {
        FrameHardware page;
        page.restoreSettings(settings.get());
        EXPECT_EQ(Child<QComboBox>(&page, "cbxPrintSpeed")->currentText(), "100");
        EXPECT_EQ(Child<QComboBox>(&page, "cbxCutMode")->currentIndex(), 0);
        // Saving writes the typed text back unchanged, so an unlisted speed is not lost.
        page.saveSettings(settings.get());
        EXPECT_EQ(settings->value("FrameHardware/cbxPrintSpeed").toString(), "100");
        Click(&page, "btnSet");
        // Speed 100 is 64; cut mode index 0 sends 00 in byte 26.
        EXPECT_EQ(TakeOnlyRequest(),
                  "1F 53 00 00 00 00 00 00 00 00 13 00 00 0A 04 4C 00 64 00 00 06 3E 81 F4 64 00 00 00 00 00 0F");
    }
    // 275 also restores into the box's text, but Set refuses it, since it is above 255 and is no
    // listed speed.
    settings->setValue("FrameHardware/cbxPrintSpeed", "275");
    FrameHardware page;
    page.restoreSettings(settings.get());
    EXPECT_EQ(Child<QComboBox>(&page, "cbxPrintSpeed")->currentText(), "275");
    Click(&page, "btnSet");
    ExpectRefused();
}

TEST_F(FrameHardwareTest, ShowsItsTexts)
{
    FrameHardware page;
    EXPECT_EQ(page.windowTitle(), "Hardware");
    EXPECT_EQ(ShownText(Child<QWidget>(&page, "chkCoverLockMode")), "Cover Lock Mode");
    EXPECT_EQ(ShownText(Child<QWidget>(&page, "btnSet")), "Set");

    auto translated = TranslatedPage<FrameHardware>();
    EXPECT_EQ(translated->windowTitle(), "硬件");
    // The heat on time keeps its 1100 under the translation; field values are not translated
    // texts.
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"chkBluetoothFunction", "蓝牙功能选择"}, {"chkCoverLockMode", "开盖锁模式"},
        {"chkMotorStepDetection", "马达失步侦测"}, {"labelBeepCount", "次"},
        {"labelOff", "关闭"},                     {"label_4", "ms"},
        {"btnSet", "设置"},                       {"lineEditHeatOnTime", "1100"},
    };
    ExpectTexts(translated.get(), texts);
    // Item texts by index; Mode 1 and the speed 260 stay as they are in the translated page.
    const std::vector<std::tuple<const char*, int, const char*>> items = {
        {"cbxBluetoothFunction", 3, "蓝牙全禁用"}, {"cbxCutMode", 2, "仅全切"},
        {"cbxCoverLockMode", 0, "开盖锁模式"},     {"cbxMotorStepDetection", 1, "启用"},
        {"cbxPrintMode", 1, "Mode 1"},             {"cbxPrintSpeed", 7, "260"},
    };
    for (const auto& [name, index, text] : items)
        EXPECT_EQ(Child<QComboBox>(translated.get(), name)->itemText(index), QString::fromUtf8(text)) << name;
}

// The Set buttons of the hardware, cutter and DIP pages through the worker, in order.
TEST_F(FrameHardwareTest, SetButtonsReachAFilePortThroughTheWorker)
{
    // The directory and the hardware.bin file the port writes into are removed when the test ends.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto settings = store();
    FrameHardware hardware;
    FrameCutter cutter;
    FrameDIP dip;
    // All three pages restore from the store before any click, so the hardware page sends exactly
    // kDefaults.
    hardware.restoreSettings(settings.get());
    cutter.restoreSettings(settings.get());
    dip.restoreSettings(settings.get());
    // These show in the cutter frame written below, three bytes each high byte first: 100, 2000
    // and 1500 as 00 00 64, 00 07 D0 and 00 05 DC.
    SetText(&cutter, "lineEditHomeSteps", "100");
    SetText(&cutter, "lineEditFullCutSteps", "2000");
    SetText(&cutter, "lineEditHalfCutSteps", "1500");
    SetIndex(&cutter, "comboBoxAutoAppendCutFunctionMaxWaitSecs", 3);
    // The clicks run inside WriteThroughFilePort, which returns what reached the file; the frames
    // appear back to back in click order, so the worker keeps the order of requests.
    const QByteArray written = WriteThroughFilePort(dir.filePath("hardware.bin"), [&] {
        Click(&hardware, "btnSet");
        Click(&cutter, "btnSetCutterSteps");
        Click(&cutter, "btnEnableCutFeedBackFunction");
        Click(&cutter, "btnSetAutoAppendCutFunctionMaxWaitSecs");
        Click(&dip, "btnSetR7Q4DIPSwitch");
    });
    EXPECT_EQ(Hex(written), std::string(kDefaults) +
                                " 1F 28 43 09 00 00 00 64 00 07 D0 00 05 DC"
                                " 1F 28 11 02 00 01 02"
                                " 1F 28 11 04 00 02 01 DC 05"
                                " 1D 28 45 13 00 03 09 31 31 31 30 31 31 31 30 0A 30 30 30 30 30 30 30 30");
    // No click raised a message, so none was refused.
    EXPECT_TRUE(messages.empty());
}

// The page is the tab with key hardware and title Hardware.
TEST_F(FrameHardwareTest, IsTheHardwareTab) { CheckTab<FrameHardware>("hardware", "Hardware"); }

// Compares the hardware tab, as shown in the view, with framehardware.png.
TEST_F(FrameHardwareTest, Screenshot) { CheckTabInView("hardware", "framehardware.png"); }

} // namespace
